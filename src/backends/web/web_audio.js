// The page's sound (linked into horizon.js before the program): Web Audio fed
// from the game's mixer. Browsers let a page make sound only after the player
// touched it, so the AudioContext is made on the first touch, click or key,
// and resumed on later ones if the browser held it. The main thread sends each
// frame's samples to an AudioWorklet, which plays them from a short queue: it
// waits for a cushion before it starts and after it ran dry, and drops the
// oldest samples when the queue grows past a bound. Hiding the page suspends
// the context and drops what was queued. With no Web Audio (or no worklet, as
// on a page that is not on a secure origin) the game plays silently and the
// console gets one line saying so.
//
// For tests, window.ehAudio() returns {state ("none" before the first touch,
// "unavailable", or the context's state), rate, sentFrames, audibleFrames and
// peak (of what the mixer sent), playedFrames, underruns and queued (reported
// by the worklet)}; window.ehAudio(true) also starts a new peak.
var ehWebAudio = (function () {
  var TARGET = 2400;  // frames queued before playing starts (50 ms at 48 kHz)
  var HIGH = 9600;    // frames the queue holds at most (200 ms)

  // The worklet's side, sent to it as source text; it sees nothing of this file.
  function workletMain(target, high) {
    class Feed extends AudioWorkletProcessor {
      constructor() {
        super();
        this.chunks = [];
        this.offset = 0;  // frames of chunks[0] already played
        this.queued = 0;
        this.filling = true;
        this.played = 0;
        this.underruns = 0;
        this.sinceReport = 0;
        this.port.onmessage = (e) => {
          if (e.data === "clear") {
            this.chunks = [];
            this.offset = 0;
            this.queued = 0;
            this.filling = true;
            return;
          }
          this.chunks.push(e.data);
          this.queued += e.data.length / 2;
          while (this.queued > high && this.chunks.length > 1) {
            this.queued -= this.chunks[0].length / 2 - this.offset;
            this.chunks.shift();
            this.offset = 0;
          }
        };
      }
      process(inputs, outputs) {
        const left = outputs[0][0], right = outputs[0][1] || outputs[0][0];
        const n = left.length;
        let i = 0;
        if (this.filling && this.queued >= target) this.filling = false;
        while (!this.filling && i < n) {
          const c = this.chunks[0];
          if (!c) {
            this.filling = true;
            this.underruns++;
            break;
          }
          const take = Math.min(n - i, c.length / 2 - this.offset);
          for (let k = 0; k < take; k++) {
            left[i + k] = c[2 * (this.offset + k)];
            right[i + k] = c[2 * (this.offset + k) + 1];
          }
          i += take;
          this.offset += take;
          this.queued -= take;
          if (this.offset * 2 >= c.length) {
            this.chunks.shift();
            this.offset = 0;
          }
        }
        for (; i < n; i++) left[i] = right[i] = 0;
        this.played += n;
        this.sinceReport += n;
        if (this.sinceReport >= 4800) {
          this.sinceReport = 0;
          this.port.postMessage({played: this.played, underruns: this.underruns, queued: this.queued});
        }
        return true;
      }
    }
    registerProcessor("eh-feed", Feed);
  }

  var ctx = null, node = null, said = false, hidden = false;
  var stats = {sentFrames: 0, audibleFrames: 0, peak: 0, playedFrames: 0, underruns: 0, queued: 0};

  function sayNoAudio(why) {
    if (said) return;
    said = true;
    console.warn("web: no audio output (" + why + "); playing without sound");
  }

  function start() {
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) {
      sayNoAudio("this browser has no Web Audio");
      return;
    }
    try {
      try {
        ctx = new Context({sampleRate: 48000, latencyHint: "interactive"});
      } catch (e) {
        ctx = new Context();  // no choice of rate: the mixer follows the context's
      }
    } catch (e) {
      ctx = null;
      sayNoAudio(String(e && e.message || e));
      return;
    }
    if (!ctx.audioWorklet) {
      sayNoAudio("no AudioWorklet: the page is not on a secure origin");
      ctx.close();
      ctx = null;
      return;
    }
    var source = "(" + workletMain.toString() + ")(" + TARGET + ", " + HIGH + ");";
    var url = URL.createObjectURL(new Blob([source], {type: "application/javascript"}));
    var made = ctx;
    ctx.audioWorklet.addModule(url).then(function () {
      if (ctx !== made) return;
      node = new AudioWorkletNode(ctx, "eh-feed", {numberOfInputs: 0, outputChannelCount: [2]});
      node.port.onmessage = function (e) {
        stats.playedFrames = e.data.played;
        stats.underruns = e.data.underruns;
        stats.queued = e.data.queued;
      };
      node.connect(ctx.destination);
      if (hidden) ctx.suspend();
    }, function (e) {
      sayNoAudio("the audio worklet did not load: " + String(e && e.message || e));
      ctx.close();
      ctx = null;
    });
  }

  // A touch, click or key: the browser now lets the page make sound.
  function onGesture() {
    if (hidden || said) return;
    if (!ctx) {
      start();
    } else if (ctx.state === "suspended") {
      ctx.resume();
    }
  }

  function report(newPeak) {
    var out = Object.assign({state: ctx ? ctx.state : (said ? "unavailable" : "none"),
                             rate: ctx ? ctx.sampleRate : 0}, stats);
    if (newPeak) stats.peak = 0;
    return out;
  }

  return {
    install: function () {
      window.ehAudio = report;
      if (!window.AudioContext && !window.webkitAudioContext) sayNoAudio("this browser has no Web Audio");
      ["pointerdown", "pointerup", "touchend", "mousedown", "keydown", "click"].forEach(function (type) {
        window.addEventListener(type, onGesture, true);
      });
    },
    // The mixer's output goes to the device only while this is true.
    running: function () { return !!(node && ctx && ctx.state === "running" && !hidden); },
    rate: function () { return ctx ? ctx.sampleRate : 0; },
    // One frame's interleaved stereo samples, `frames` of them at HEAPF32 index `at`.
    push: function (at, frames) {
      var chunk = HEAPF32.slice(at, at + 2 * frames);
      var peak = stats.peak, audible = 0;
      for (var i = 0; i < chunk.length; i += 2) {
        var m = Math.max(Math.abs(chunk[i]), Math.abs(chunk[i + 1]));
        if (m > 1e-4) audible++;
        if (m > peak) peak = m;
      }
      stats.peak = peak;
      stats.audibleFrames += audible;
      stats.sentFrames += frames;
      node.port.postMessage(chunk, [chunk.buffer]);
    },
    setHidden: function (h) {
      hidden = h;
      if (!ctx) return;
      if (h) {
        if (node) node.port.postMessage("clear");
        ctx.suspend();
      } else {
        ctx.resume();
      }
    },
  };
})();
