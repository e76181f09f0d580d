// Browser test of the web page: serves a built web/ folder with
// scripts/serve_web.py on 127.0.0.1 and plays it in Debian's Chromium
// (headless, touch screen, through playwright-core):
//   first frame and the tutorial text, a tap on a planet pays money, a tap on a
//   buy button buys an upgrade, a reload keeps money and levels (localStorage),
//   the canvas shows the black hole and the interface, a lost WebGL context
//   comes back, the save code goes out (clipboard, field, download) and comes
//   back in through the options screen after localStorage was cleared, also by
//   way of horizon-sim, and the page stays under its download budget. Sound
//   starts with the first touch, is heard after a kill, stops while the page is
//   hidden, and a browser without Web Audio plays silently with one line. A
//   phone held sideways gets the turn-your-phone card, a tablet held sideways a
//   portrait column. On a phone at 3x pixels the layout's edges pass the
//   desktop screenshots' checks.
//
//   node e2e.mjs <web dir> [--screenshot out.png]
// Exit status: 0 passed, 1 failed, 77 skipped (no Chromium or playwright-core).
import {spawn, spawnSync} from "node:child_process";
import {existsSync, readFileSync, readdirSync, writeFileSync} from "node:fs";
import {join, resolve} from "node:path";
import {tmpdir} from "node:os";
import {gzipSync} from "node:zlib";

const SKIP = 77;
const CHROMIUM = process.env.EH_CHROMIUM || "/usr/bin/chromium";
const FIRST_FRAME_BOUND_MS = 10000;  // generous: shared CI machines; the measured time is printed
const BUDGET_BYTES = 300000;         // the whole first load (every file a first visit fetches), gzip-compressed

const webDir = process.argv[2];
const shotAt = process.argv.indexOf("--screenshot");
const shotPath = shotAt > 0 ? process.argv[shotAt + 1] : null;
const simAt = process.argv.indexOf("--sim");
const simPath = simAt > 0 ? process.argv[simAt + 1] : null;
if (!webDir || !existsSync(join(webDir, "index.html"))) {
  console.error(`usage: node e2e.mjs <web dir with index.html> (got ${webDir})`);
  process.exit(1);
}
if (!existsSync(CHROMIUM)) {
  console.log(`SKIP: no Chromium at ${CHROMIUM} (apt-get install chromium)`);
  process.exit(SKIP);
}
let chromium;
try {
  ({chromium} = await import("playwright-core"));
} catch (e) {
  console.log("SKIP: playwright-core is not installed (npm ci in tests/web)");
  process.exit(SKIP);
}

let passed = 0, failed = 0;
function check(ok, what, detail = "") {
  if (ok) {
    passed++;
    console.log(`ok   ${what}`);
  } else {
    failed++;
    console.log(`FAIL ${what}${detail ? ": " + detail : ""}`);
  }
  return ok;
}

// Taps, on page PG, an object of the field in state ST, one in the lower 70 %
// of the screen when there is one (clear of the top bar); false when none shows.
async function tapTarget(pg, st) {
  const target = st.screen.obstacles.find((o) => o.y > 0.3 * st.screen.height) || st.screen.obstacles[0];
  if (!target) return false;
  const q = await pg.evaluate(([x, y]) => window.ehCanvasToPage(x, y), [target.x, target.y]);
  await pg.touchscreen.tap(q.x, q.y);
  return true;
}

// --- a phone at 3x pixels: the layout's edges in the page's own pixels --------
// The page on a 390 x 844 phone with three device pixels to a CSS pixel, held
// still (its animation frames held back) while its canvas is photographed; each
// photo must pass the `# check:` lines of the desktop's screenshot scenario of
// the same moment (tests/desktop/screens), read by the same checker:
// the top bar touches the top edge and the open panel the bottom one; a
// closed panel leaves no pixel of itself; the Big Bang's white-out reaches all
// four corners. The Big Bang's save comes from horizon-sim.
async function phoneAtThreeTimes() {
  const screens = new URL("../desktop/screens/", import.meta.url).pathname;
  const checker = new URL("../desktop/png_check.py", import.meta.url).pathname;
  const pad = (n) => String(n).padStart(2, "0");
  const now = new Date();
  const clock = `${now.getFullYear()}/${pad(now.getMonth() + 1)}/${pad(now.getDate())} ${pad(now.getHours())}:${pad(now.getMinutes())}`;
  const storeFile = join(tmpdir(), `eh-web-bigbang-${process.pid}.store`);
  const made = spawnSync(simPath, ["--clock", clock, "--store", storeFile, "-"], {
    encoding: "utf8",
    input: "store set powerUpLevel_0 int 29\nstore set LastUnlockedStage int 25\nstore set tutorialPhase int 3\n" +
           "store set playerCoins string 2000000000\nquit\n",
  });
  if (!check(made.status === 0 && existsSync(storeFile), "horizon-sim writes a save one size level short of the Big Bang",
             (made.stderr || "").slice(0, 300))) return;
  const planted = readFileSync(storeFile, "utf8");

  const phone = await browser.newContext({
    viewport: {width: 390, height: 844}, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
  });
  await phone.addInitScript((store) => {
    if (sessionStorage.getItem("ehPlant")) {
      sessionStorage.removeItem("ehPlant");
      localStorage.setItem("eventhorizon.store", store);
    }
  }, planted);
  const p = await phone.newPage();
  p.on("console", (m) => logs.push(`[phone ${m.type()}] ${m.text()}`));
  const gameTime = (t) => p.waitForFunction((at) => window.ehState().time >= at, t, {timeout: 30000});
  const tap = async (name) => {
    const b = (await p.evaluate(() => window.ehState())).screen.buttons[name];
    const q = await p.evaluate(([x, y]) => window.ehCanvasToPage(x, y), [b.x + b.w / 2, b.y + b.h / 2]);
    await p.touchscreen.tap(q.x, q.y);
  };
  // Holds the game still from the first frame at or after game time T: the
  // page's animation frames are kept back (hiding the page would pause the
  // game, and a pause may pay an offline reward whose screen covers the next
  // photo). Says which scene, time and covering layers it held.
  const holdAt = (t) => p.evaluate((at) => new Promise((done) => {
    const frame = window.ehRealFrame || (window.ehRealFrame = window.requestAnimationFrame.bind(window));
    const look = () => {
      const d = window.ehState();
      if (d.time < at) return frame(look);
      window.ehHeldFrames = [];
      window.requestAnimationFrame = (f) => window.ehHeldFrames.push(f);
      done({time: d.time, what: `${d.scene} at ${d.time} s, covered by ${d.layout.covers.map((c) => c.name).join(" + ")}`});
    };
    look();
  }), t);
  const release = () => p.evaluate(() => {
    window.requestAnimationFrame = window.ehRealFrame;
    for (const f of window.ehHeldFrames.splice(0)) window.ehRealFrame(f);
  });
  // The field is random here (the desktop's scenarios fix the seed): an object
  // or its pop may cross a region for a moment, so a photo that fails is
  // taken again a little game time later, a few times, before the check fails.
  const photo = async (scenario, what, start, tries, gap) => {
    let r, file, t = start;
    const seen = [];
    for (let i = 0; i < tries; i++) {
      const held = await holdAt(t);
      seen.push(held.what);
      file = join(tmpdir(), `eh-web-${scenario}-${process.pid}-${i}.png`);
      writeFileSync(file, await p.locator("#canvas").screenshot());
      r = spawnSync("python3", [checker, join(screens, scenario + ".scn"), file], {encoding: "utf8"});
      await release();
      if (r.status === 0) break;
      t = held.time + gap;
    }
    check(r.status === 0, what, `${file}: ${(r.stdout + r.stderr).trim().slice(-600)} (photos of ${seen.join("; ")})`);
  };
  const gameNow = () => p.evaluate(() => window.ehState().time);

  await p.goto(url);
  await p.waitForFunction(() => window.ehReady === true || window.ehError, null, {timeout: 30000});
  await photo("phone_layout", "a 3x phone: the top bar touches the top edge, the open panel the bottom edge", 2, 3, 1);
  await tap("panel.close");
  await p.waitForFunction(() => window.ehState().panelOpen === false, null, {timeout: 10000});
  await photo("phone_panel_closed", "a 3x phone: a closed panel leaves no pixel of itself on screen", (await gameNow()) + 1, 3,
              1.5);

  await p.evaluate(() => sessionStorage.setItem("ehPlant", "1"));
  await p.reload();
  await p.waitForFunction(() => window.ehReady === true || window.ehError, null, {timeout: 30000});
  await p.waitForFunction(() => window.ehState().scene === "Main" && window.ehState().levels[0] === 29, null,
                          {timeout: 30000});
  // A minute may have turned since the save was made: then the offline reward comes first.
  await gameTime(0.5);
  if ((await p.evaluate(() => window.ehState().offline.visible))) {
    await tap("offline.close");
    await p.waitForFunction(() => !window.ehState().offline.visible, null, {timeout: 10000});
  }
  // A returning player's game starts with the panel up, standing on the bottom edge.
  await p.waitForFunction(() => window.ehState().layout.covers.some((c) => c.name === "panel" && c.rect[1] === 0),
                          null, {timeout: 10000});
  await tap("buy.0");
  // The white-out is whole from about 5.3 s after the purchase until the reload at 6 s.
  const bought = await p.waitForFunction(() => window.ehState().levels[0] === 30, null, {timeout: 10000})
                        .then(() => p.evaluate(() => window.ehState().time), () => -1);
  const after = await p.evaluate(() => window.ehState());
  if (check(bought >= 0, "a 3x phone: a tap on the size button sets off the Big Bang",
            JSON.stringify({levels: after.levels, money: after.money, prices: after.prices, buy0: after.buttons["buy.0"],
                            at: after.screen.buttons["buy.0"], covers: after.layout.covers, offline: after.offline,
                            scene: after.scene, log: after.log.slice(-5)}))) {
    await photo("phone_big_bang", "a 3x phone: the Big Bang's white-out reaches all four corners", bought + 5.35, 4, 0.15);
  }
  await phone.close();
}

// --- download budget --------------------------------------------------------
// A first visit fetches the page, the service worker and the files the worker
// keeps; other files (the large install icon) come only when they are asked for.
{
  const swText = readFileSync(join(webDir, "sw.js"), "utf8");
  const kept = JSON.parse(/const FILES = (\[[^\]]*\])/.exec(swText)[1]).map((f) => (f === "./" ? "index.html" : f));
  const firstLoad = new Set([...kept, "sw.js"]);
  let total = 0, firstTotal = 0;
  const rows = [];
  for (const name of readdirSync(webDir).sort().filter((n) => !n.endsWith(".gz") && !n.endsWith(".tmp"))) {
    const data = readFileSync(join(webDir, name));
    const gz = gzipSync(data, {level: 9}).length;
    total += gz;
    if (firstLoad.has(name)) firstTotal += gz;
    rows.push(`  ${name.padEnd(22)} ${String(data.length).padStart(9)} B  ${String(gz).padStart(8)} B gzip` +
              (firstLoad.has(name) ? "" : "  (not in the first load)"));
  }
  console.log("files of the page:\n" + rows.join("\n") + `\n  total gzip: ${total} B, first load ${firstTotal} B`);
  check(firstTotal <= BUDGET_BYTES, `the page's first load is at most ${BUDGET_BYTES} B gzip`, `${firstTotal} B`);
}

// --- installable page: manifest and icons -------------------------------------
{
  const manifest = JSON.parse(readFileSync(join(webDir, "manifest.webmanifest"), "utf8"));
  const sizes = manifest.icons.map((icon) => {
    const png = readFileSync(join(webDir, icon.src));
    const isPng = png.subarray(1, 4).toString() === "PNG";
    return {declared: icon.sizes, actual: isPng ? `${png.readUInt32BE(16)}x${png.readUInt32BE(20)}` : "not a PNG"};
  });
  check(manifest.display === "standalone" && manifest.orientation === "portrait" && manifest.name,
        "the manifest asks for a standalone portrait app", JSON.stringify(manifest));
  check(["192x192", "512x512"].every((s) => sizes.some((i) => i.declared === s && i.actual === s)),
        "the manifest's 192 and 512 icons are PNG files of those sizes", JSON.stringify(sizes));
  const worker = readFileSync(join(webDir, "sw.js"), "utf8");
  check(/const CACHE = "event-horizon-[^"@]+-[0-9a-f]{12}"/.test(worker), "the service worker's cache is named after the build",
        worker.split("\n").find((l) => l.includes("const CACHE")));
}

// --- server -------------------------------------------------------------------
const server = spawn("python3", ["-u", new URL("../../scripts/serve_web.py", import.meta.url).pathname, webDir,
                                 "--port", "0", "--bind", "127.0.0.1"],
                     {stdio: ["ignore", "pipe", "pipe"]});
const port = await new Promise((resolve, reject) => {
  let out = "";
  const timer = setTimeout(() => reject(new Error("http.server did not start: " + out)), 15000);
  const onData = (d) => {
    out += d;
    const m = /port (\d+)/.exec(out);
    if (m) {
      clearTimeout(timer);
      resolve(Number(m[1]));
    }
  };
  server.stdout.on("data", onData);
  server.stderr.on("data", () => {});
  server.on("exit", (code) => reject(new Error(`http.server exited (${code}): ${out}`)));
});
const url = `http://127.0.0.1:${port}/`;
{
  // The page is served precompressed: what a phone downloads is the gzip size.
  const res = await fetch(url + "horizon.wasm", {headers: {"Accept-Encoding": "gzip"}});
  await res.arrayBuffer();
  check(res.headers.get("content-encoding") === "gzip" && res.headers.get("content-type") === "application/wasm",
        "the server sends the wasm gzip-compressed as application/wasm",
        JSON.stringify({encoding: res.headers.get("content-encoding"), type: res.headers.get("content-type")}));
}

const browser = await chromium.launch({
  executablePath: CHROMIUM,
  headless: true,
  args: ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist"],
});
const logs = [];
try {
  const context = await browser.newContext({
    viewport: {width: 390, height: 844}, deviceScaleFactor: 2, isMobile: true, hasTouch: true,
  });
  // Records vibration requests (headless Chromium has no vibrator to ask).
  // A flag in sessionStorage wipes localStorage before the page's game starts.
  await context.addInitScript(() => {
    if (sessionStorage.getItem("ehWipe")) {
      sessionStorage.removeItem("ehWipe");
      localStorage.clear();
    }
    window.ehStoreAtLoad = localStorage.getItem("eventhorizon.store") || "";
    // Asked for by a flag: the game's state once "Main" has run three frames
    // (the offline reward is paid at the second), before play can change the
    // money; the page may run many frames before a test reads its state.
    if (sessionStorage.getItem("ehAtStart")) {
      sessionStorage.removeItem("ehAtStart");
      const watch = () => {
        const d = window.ehState ? window.ehState() : null;
        if (d && d.scene === "Main" && d.frame >= 3) {
          window.ehAtStart = {frame: d.frame, time: d.time, money: d.money, levels: d.levels, offline: d.offline};
        } else {
          requestAnimationFrame(watch);
        }
      };
      requestAnimationFrame(watch);
    }
    window.ehVibrations = [];
    navigator.vibrate = (pattern) => { window.ehVibrations.push(pattern); return true; };
  });
  const page = await context.newPage();
  page.on("console", (m) => logs.push(`[${m.type()}] ${m.text()}`));
  page.on("pageerror", (e) => logs.push(`[pageerror] ${e.message}`));

  const state = () => page.evaluate(() => window.ehState());
  // The dump keys buttons by name; their screen rectangles are under screen.buttons.
  const buttonList = (d) => Object.entries(d.buttons).map(([name, b]) => ({name, ...b, ...(d.screen.buttons[name] || {})}));
  const ready = async () => {
    await page.waitForFunction(() => window.ehReady === true || window.ehError, null, {timeout: 30000});
    const error = await page.evaluate(() => window.ehError || "");
    if (error) throw new Error("the page reported: " + error);
  };
  const toPage = (px, py) => page.evaluate(([x, y]) => window.ehCanvasToPage(x, y), [px, py]);
  const frames = async (n) => {
    const start = await page.evaluate(() => window.ehFrames);
    await page.waitForFunction((s) => window.ehFrames >= s, start + n, {timeout: 20000});
  };

  // First frame, and what the first visit downloads: the page's requests and
  // the service worker's caching of the build (answered "304" for what the
  // page fetched already).
  const firstVisit = [];
  const onFinished = (req) => firstVisit.push(req);
  context.on("requestfinished", onFinished);
  await page.goto(url);
  await ready();
  const firstFrameMs = await page.evaluate(() => window.ehFirstFrameMs);
  console.log(`time to first frame: ${firstFrameMs.toFixed(0)} ms after navigation`);
  await page.evaluate(() => Promise.race([
    new Promise((done) => setTimeout(done, 20000)),
    navigator.serviceWorker.ready.then((r) => new Promise((done) => {
      const w = r.active;
      if (w.state === "activated") return done();
      w.addEventListener("statechange", () => w.state === "activated" && done());
    }))]));
  context.off("requestfinished", onFinished);
  {
    let total = 0, headers = 0;
    const rows = [];
    for (const req of firstVisit) {
      const sizes = await req.sizes();
      const body = Math.max(0, sizes.responseBodySize);
      total += body;
      headers += sizes.responseHeadersSize;
      rows.push(`  ${(req.serviceWorker() ? "worker " : "page   ") + new URL(req.url()).pathname.padEnd(22)}` +
                ` ${String(body).padStart(8)} B`);
    }
    console.log("first visit's downloads (gzip as sent):\n" + rows.join("\n") +
                `\n  total: ${total} B (and ${headers} B of headers)`);
    check(total <= BUDGET_BYTES, `the first visit downloads at most ${BUDGET_BYTES} B`, `${total} B`);
  }
  check(firstFrameMs < FIRST_FRAME_BOUND_MS, `first frame within ${FIRST_FRAME_BOUND_MS} ms`,
        `${firstFrameMs} ms`);
  await frames(5);

  let s = await state();
  check(s.scene === "Main", "the Main scene runs", s.scene);
  const audio = (newPeak = false) => page.evaluate((p) => window.ehAudio(p), newPeak);
  const silentBefore = await audio();
  check(silentBefore.state === "none" && silentBefore.sentFrames === 0, "no sound before the first touch",
        JSON.stringify(silentBefore));
  check(/Black Hole/.test(s.tutorial.text) && s.tutorial.visible, "the tutorial text is shown",
        JSON.stringify(s.tutorial));
  const canvasCss = await page.evaluate(() => {
    const c = document.getElementById("canvas");
    const r = c.getBoundingClientRect();
    return {w: r.width, h: r.height, bw: c.width, bh: c.height};
  });
  check(canvasCss.bw === Math.round(canvasCss.w * 2) && canvasCss.bh === Math.round(canvasCss.h * 2),
        "drawing buffer is CSS size x devicePixelRatio", JSON.stringify(canvasCss));

  // A tap on a planet pays money (planets may take a few hits).
  const money0 = s.money;
  let tapped = 0;
  for (let i = 0; i < 60 && s.money <= money0; i++) {
    if (await tapTarget(page, s)) tapped++;
    await frames(3);
    s = await state();
  }
  check(s.money > money0, "touch taps on planets raise the money", `${money0} -> ${s.money} after ${tapped} taps`);
  // The taps started the sound (the worklet loads meanwhile); kills from now on
  // are heard over the quiet ambient loop, whose peak is about 0.09.
  await page.waitForFunction(() => window.ehAudio().playedFrames > 0, null, {timeout: 10000}).catch(() => {});
  await audio(true);
  let heard = await audio();
  for (let i = 0; i < 60 && heard.peak <= 0.15; i++) {
    await tapTarget(page, s);
    await frames(3);
    s = await state();
    heard = await audio();
  }
  console.log("sound after the kills:", JSON.stringify(heard));
  check(heard.state === "running" && heard.rate > 0 && heard.playedFrames > 0, "the first touch starts the sound",
        JSON.stringify(heard));
  check(heard.audibleFrames > 0 && heard.peak > 0.15 && heard.peak <= 0.98,
        "the mixer sends audible samples after a kill, within full scale", JSON.stringify(heard));
  const vibrations = await page.evaluate(() => window.ehVibrations);
  check(vibrations.length > 0 && vibrations.every((v) => v > 0), "hits vibrate through navigator.vibrate",
        JSON.stringify(vibrations.slice(0, 10)));

  // Earn enough for the cheapest upgrade, then buy it by tapping its button.
  const cheapest = () => s.prices.indexOf(Math.min(...s.prices));
  for (let i = 0; i < 400 && s.money < s.prices[cheapest()]; i++) {
    const target = s.screen.obstacles[i % Math.max(1, s.screen.obstacles.length)];
    if (target) {
      const p = await toPage(target.x, target.y);
      await page.touchscreen.tap(p.x, p.y);
    }
    await frames(2);
    s = await state();
  }
  // As a player would: open the upgrade panel when it is closed, then tap the button.
  const which = cheapest();
  const buyButton = () => buttonList(s).find((b) => b.name === `buy.${which}`);
  const onScreen = (b) => b && b.visible && b.y >= 0 && b.y + b.h <= s.screen.height;
  if (!onScreen(buyButton())) {
    const open = buttonList(s).find((b) => b.name === "panel.open");
    if (open) {
      const p = await toPage(open.x + open.w / 2, open.y + open.h / 2);
      await page.touchscreen.tap(p.x, p.y);
    }
    for (let i = 0; i < 60 && !onScreen(buyButton()); i++) {
      await frames(2);
      s = await state();
    }
    await frames(30);  // let the panel's slide end
    s = await state();
  }
  const before = {money: s.money, level: s.levels[which], price: s.prices[which]};
  const button = buyButton();
  if (check(onScreen(button) && button.interactable && s.money >= before.price,
            `upgrade ${which} is on screen and affordable`, JSON.stringify({before, button}))) {
    const p = await toPage(button.x + button.w / 2, button.y + button.h / 2);
    await page.touchscreen.tap(p.x, p.y);
    await frames(5);
    s = await state();
    check(s.levels[which] === before.level + 1, `a tap on buy.${which} buys a level`,
          `${before.level} -> ${s.levels[which]}`);
    check(s.money < before.money, "the purchase costs money", `${before.money} -> ${s.money}`);
  }

  // Hidden page: paused, no frames, the store flushed. The still page also
  // gives a screenshot that matches the state read with it.
  const setHidden = (hidden) => page.evaluate((h) => {
    Object.defineProperty(document, "hidden", {value: h, configurable: true});
    Object.defineProperty(document, "visibilityState", {value: h ? "hidden" : "visible", configurable: true});
    document.dispatchEvent(new Event("visibilitychange"));
  }, hidden);
  await page.evaluate(() => localStorage.removeItem("eventhorizon.store"));
  await setHidden(true);
  const hiddenFrames = await page.evaluate(() => window.ehFrames);
  await page.waitForTimeout(300);
  const whileHidden = await page.evaluate(() => ({frames: window.ehFrames, paused: window.ehState().paused,
                                                  saved: localStorage.getItem("eventhorizon.store") || ""}));
  check(whileHidden.paused && whileHidden.frames === hiddenFrames, "a hidden page pauses and runs no frame",
        JSON.stringify({hiddenFrames, frames: whileHidden.frames, paused: whileHidden.paused}));
  check(whileHidden.saved.startsWith("EHPREFS 1"), "hiding the page flushes the store to localStorage",
        whileHidden.saved.slice(0, 40));
  const suspended = await page.waitForFunction(() => window.ehAudio().state === "suspended", null, {timeout: 5000})
                              .then(() => true, () => false);
  const hiddenAudio = await audio();
  await page.waitForTimeout(300);
  const hiddenLater = await audio();
  check(suspended && hiddenLater.playedFrames === hiddenAudio.playedFrames, "a hidden page's sound is suspended",
        JSON.stringify({hiddenAudio, hiddenLater}));
  s = await state();

  // The canvas shows the black hole (a dark centre in a glowing ring) and the
  // interface (buttons standing out from the field, white text in the top bar).
  // The field is busy: an object being swallowed (and its pop and reward text)
  // may cover the centre, so until a shot shows the centre clear the page is
  // shown for a quarter of a second (the hidden page is still) and hidden
  // again for the next shot.
  const darkCentre = (p) => Math.max(...p.centre) < 0.7 * Math.max(...p.background);
  let shot, pixels;
  for (let attempt = 0; attempt < 24; attempt++) {
    if (attempt > 0) {
      await setHidden(false);
      await page.waitForTimeout(250);
      await setHidden(true);
      s = await state();
    }
    shot = await page.locator("#canvas").screenshot();
    pixels = await page.evaluate(async ({b64, buttons}) => {
      const img = new Image();
      img.src = "data:image/png;base64," + b64;
      await img.decode();
      const c = new OffscreenCanvas(img.width, img.height);
      const g = c.getContext("2d");
      g.drawImage(img, 0, 0);
      const d = g.getImageData(0, 0, img.width, img.height).data;
      const at = (x, y) => {
        const i = (Math.round(y) * img.width + Math.round(x)) * 4;
        return [d[i], d[i + 1], d[i + 2]];
      };
      // The world's origin in screenshot pixels (the canvas fills the page here).
      const hole = window.ehWorldToScreen(0, 0);
      const k = img.width / document.getElementById("canvas").getBoundingClientRect().width;
      const hx = hole.x * k, hy = hole.y * k;
      // The darkest spot near the centre (something may be falling in right now).
      let centre = [255, 255, 255];
      for (let dy = -0.03 * img.width; dy <= 0.03 * img.width; dy += 2) {
        for (let dx = -0.03 * img.width; dx <= 0.03 * img.width; dx += 2) {
          const p = at(hx + dx, hy + dy);
          if (Math.max(...p) < Math.max(...centre)) centre = p;
        }
      }
      let ring = 0;
      for (let a = 0; a < 64; a++) {
        for (let r = 0.04 * img.width; r < 0.2 * img.width; r += 2) {
          const p = at(hx + r * Math.cos(a * Math.PI / 32), hy + r * Math.sin(a * Math.PI / 32));
          ring = Math.max(ring, Math.max(...p));
        }
      }
      const background = at(4, 4);
      const differs = (p) => Math.max(...p.map((v, i) => Math.abs(v - background[i])));
      const buttonContrast = buttons.map((b) => differs(at(b.x + b.w * 0.1, img.height - (b.y + b.h / 2))));
      let white = 0;
      for (let y = 0; y < img.height * 0.25; y++) {
        for (let x = 0; x < img.width; x++) {
          const p = at(x, y);
          if (Math.min(...p) > 200) white++;
        }
      }
      return {size: [img.width, img.height], centre, ring, background, buttonContrast, white};
    }, {b64: shot.toString("base64"), buttons: buttonList(s).filter((b) => b.visible && b.y > 0 && b.y + b.h < s.screen.height)});
    if (darkCentre(pixels)) break;
  }
  if (shotPath) writeFileSync(shotPath, shot);
  console.log("screenshot:", JSON.stringify(pixels));
  check(darkCentre(pixels) && pixels.ring > 150,
        "the canvas shows the black hole: darker than space, in a bright ring",
        JSON.stringify({centre: pixels.centre, background: pixels.background, ring: pixels.ring}));
  check(pixels.buttonContrast.length >= 2 && pixels.buttonContrast.every((v) => v > 20) && pixels.white > 500,
        "the canvas shows the interface: buttons and white text", JSON.stringify(pixels));

  const beforeResume = await audio();
  await setHidden(false);
  await frames(3);
  check((await state()).paused === false, "a visible page resumes");
  const resumed = await page.waitForFunction((n) => window.ehAudio().state === "running" && window.ehAudio().playedFrames > n,
                                             beforeResume.playedFrames, {timeout: 10000}).then(() => true, () => false);
  check(resumed, "and its sound plays again", JSON.stringify(await audio()));

  // A reload keeps money and levels (hidden first, so nothing runs after the state is read).
  await setHidden(true);
  s = await state();
  const saved = {money: s.money, levels: s.levels};
  await page.reload();
  await ready();
  s = await state();
  check(s.money === saved.money && JSON.stringify(s.levels) === JSON.stringify(saved.levels),
        "a reload keeps money and levels",
        `${JSON.stringify(saved)} -> ${JSON.stringify({money: s.money, levels: s.levels})}`);

  // A lost WebGL context is restored and drawing goes on.
  const restored = await page.evaluate(async () => {
    const c = document.getElementById("canvas");
    const gl = c.getContext("webgl2") || c.getContext("webgl");
    const ext = gl && gl.getExtension("WEBGL_lose_context");
    if (!ext) return "no WEBGL_lose_context";
    ext.loseContext();
    await new Promise((r) => setTimeout(r, 200));
    const during = window.ehFrames;
    await new Promise((r) => setTimeout(r, 200));
    if (window.ehFrames !== during) return "drew while the context was lost";
    ext.restoreContext();
    const start = window.ehFrames;
    for (let i = 0; i < 100 && window.ehFrames < start + 5; i++) await new Promise((r) => setTimeout(r, 50));
    return window.ehFrames >= start + 5 ? "ok" : "no frames after the restore";
  });
  check(restored === "ok", "a lost WebGL context comes back", restored);
  s = await state();
  check(s.money >= saved.money, "the game goes on after the context came back", `${s.money}`);

  // Save code: EXPORT copies the code (the Clipboard API, else the field) and
  // offers it as a file; with localStorage cleared, IMPORT through the field
  // brings the same money and levels back after the confirmation.
  await context.grantPermissions(["clipboard-read", "clipboard-write"], {origin: url});
  const tapButton = async (name) => {
    s = await state();
    const b = buttonList(s).find((x) => x.name === name);
    if (!b || !b.visible) throw new Error(`no visible button ${name}`);
    const p = await toPage(b.x + b.w / 2, b.y + b.h / 2);
    await page.touchscreen.tap(p.x, p.y);
    await frames(4);
    s = await state();
  };
  // What a code holds, read the way the game writes it (base64url of the store's text).
  const codeHolds = (code) => {
    const body = code.trim().split(".")[1].replace(/-/g, "+").replace(/_/g, "/");
    const text = Buffer.from(body, "base64").toString("utf8");
    const value = (key) => (text.split("\n").find((l) => l.split(" ")[1] === key) || "").split(" ")[2];
    return {money: Number(value("playerCoins") || 0),
            levels: [0, 1, 2].map((i) => Number(value(`powerUpLevel_${i}`) || 0))};
  };
  const importCode = async (code) => {
    // A save from another day brings the offline reward screen up first.
    s = await state();
    if (s.offline && s.offline.visible) await tapButton("offline.close");
    await tapButton("options.open");
    await tapButton("options.import");
    await page.fill("#ehfield", code);
    await tapButton("transfer.action");
    check(/^This code holds/.test(s.texts["transfer.body.text"]), "a pasted code shows what it holds",
          s.texts["transfer.body.text"] + " / " + s.texts["transfer.status.text"]);
    await page.evaluate(() => sessionStorage.setItem("ehAtStart", "1"));
    const reloaded = page.waitForEvent("load", {timeout: 30000});
    await tapButton("transfer.action").catch(() => {});
    await reloaded;
    await ready();
    await page.waitForFunction(() => window.ehAtStart, null, {timeout: 30000});
    s = await state();
    return page.evaluate(() => window.ehAtStart);
  };
  // A reload that crossed a minute since the last played date shows the
  // offline reward screen over the options button.
  s = await state();
  if (s.offline && s.offline.visible) await tapButton("offline.close");
  await tapButton("options.open");
  await tapButton("options.export");
  const field = await page.evaluate(() => {
    const f = document.getElementById("ehfield");
    return f && !f.hidden ? f.value : "";
  });
  const copied = await page.evaluate(() => navigator.clipboard.readText().catch(() => ""));
  const code = (copied || field).trim();
  check(/^EHSAVE1\.[A-Za-z0-9_-]+\.[0-9a-f]{8}$/.test(code), "EXPORT puts the save code on the clipboard or in the field",
        JSON.stringify({copied: copied.slice(0, 30), field: field.slice(0, 30)}));
  const exported = codeHolds(code);
  check(!copied || s.texts["transfer.status.text"] === "Copied to the clipboard: keep it somewhere safe.",
        "a copy the browser took says so", s.texts["transfer.status.text"]);
  const download = page.waitForEvent("download", {timeout: 10000});
  await tapButton("transfer.action");
  const file = await download.then((d) => d.path()).then((p) => readFileSync(p, "utf8"), (e) => String(e));
  check(file.trim() === code, "SAVE FILE downloads the same code", file.slice(0, 60));
  await tapButton("transfer.close");
  // A copy the browser refuses (no permission, say): the dialog says the copy
  // failed and the code stands selected in the field.
  await page.evaluate(() => {
    navigator.clipboard.writeText = () => Promise.reject(new DOMException("refused", "NotAllowedError"));
  });
  await tapButton("options.export");
  const refusedField = await page.evaluate(() => {
    const f = document.getElementById("ehfield");
    return f && !f.hidden ? f.value : "";
  });
  check(s.texts["transfer.status.text"] === "Copy failed: select the code above the game and copy it." &&
        /^EHSAVE1\./.test(refusedField), "a refused copy says so and shows the code to select",
        JSON.stringify({status: s.texts["transfer.status.text"], field: refusedField.slice(0, 30)}));
  await page.evaluate(() => delete navigator.clipboard.writeText);
  await tapButton("transfer.close");
  await tapButton("options.close");
  await page.evaluate(() => sessionStorage.setItem("ehWipe", "1"));
  await page.reload();
  await ready();
  await frames(5);
  s = await state();
  check(s.money === 0 && s.levels.every((l) => l === 0), "with localStorage cleared the game starts from nothing",
        JSON.stringify({money: s.money, levels: s.levels}));
  // A bad code: one message, nothing changes.
  await tapButton("options.open");
  await tapButton("options.import");
  await page.fill("#ehfield", code.slice(0, code.length - 30));
  await tapButton("transfer.action");
  check(/cut off or damaged/.test(s.texts["transfer.status.text"]) && s.levels.every((l) => l === 0) &&
        s.store.powerUpLevel_0 === 0,
        "a cut-off code says so and changes nothing", s.texts["transfer.status.text"]);
  await tapButton("transfer.close");
  await tapButton("options.close");
  // What the page started from: the store at its load.
  const startedFrom = async () => {
    const text = await page.evaluate(() => window.ehStoreAtLoad);
    const value = (key) => (text.split("\n").find((l) => l.split(" ")[1] === key) || "").split(" ")[2];
    return {money: Number(value("playerCoins") || 0), levels: [0, 1, 2].map((i) => Number(value(`powerUpLevel_${i}`) || 0))};
  };
  // The game right after the import's start holds exactly the code's money
  // and levels: exported moments ago (the export stamps the last played date),
  // the code pays no offline reward.
  let atStart = await importCode(code);
  let loaded = await startedFrom();
  check(s.scene === "Main" && loaded.money === exported.money && atStart.money === exported.money &&
        JSON.stringify(atStart.levels) === JSON.stringify(exported.levels) &&
        exported.levels.some((l) => l > 0),
        "the imported code brings back the same money and levels", JSON.stringify({exported, loaded, atStart}));
  if (simPath) {
    // The web's code in horizon-sim, and the simulator's code back on the web.
    const dir = join(tmpdir(), `eh-e2e-code-${process.pid}`);
    spawnSync("mkdir", ["-p", dir]);
    writeFileSync(join(dir, "web.code"), code + "\n");
    writeFileSync(join(dir, "carry.scn"), `import web.code\nframes 60\nexpect money == ${exported.money}\n` +
                  `expect levels == ${JSON.stringify(exported.levels)}\nmoney 1000\nframes 1\nexport sim.code\n`);
    const sim = spawnSync(resolve(simPath), ["carry.scn"], {cwd: dir, encoding: "utf8"});
    check(sim.status === 0, "the web's code imports in horizon-sim with the same money and levels", sim.stderr + sim.stdout);
    const simCode = sim.status === 0 ? readFileSync(join(dir, "sim.code"), "utf8").trim() : "";
    if (simCode) {
      const held = codeHolds(simCode);
      // Its last played date is the simulator's clock, another day: the
      // start pays a full day's offline reward, 150 at size level 1.
      atStart = await importCode(simCode);
      loaded = await startedFrom();
      check(loaded.money === held.money && held.money === exported.money + 1000 &&
            atStart.offline.visible && /(^|[^0-9])150\$$/.test(atStart.offline.text) && atStart.money === held.money + 150 &&
            JSON.stringify(atStart.levels) === JSON.stringify(held.levels),
            "horizon-sim's code imports on the web with its money and levels", JSON.stringify({held, loaded, atStart}));
    }
  }

  // Leaving the page quits the game: quit callbacks, the store flushed, no more frames.
  await page.evaluate(() => localStorage.removeItem("eventhorizon.store"));
  await page.evaluate(() => window.dispatchEvent(new Event("pagehide")));
  const quitFrames = await page.evaluate(() => window.ehFrames);
  await page.waitForTimeout(300);
  const afterQuit = await page.evaluate(() => ({frames: window.ehFrames,
                                                saved: localStorage.getItem("eventhorizon.store") || ""}));
  check(afterQuit.frames === quitFrames && afterQuit.saved.startsWith("EHPREFS 1"),
        "pagehide quits: the store is flushed and frames stop", JSON.stringify({quitFrames, ...afterQuit,
                                                                               saved: afterQuit.saved.slice(0, 20)}));

  // Offline: the service worker serves the whole build from its cache.
  const offline = await browser.newContext({viewport: {width: 390, height: 844}, hasTouch: true});
  const page2 = await offline.newPage();
  page2.on("console", (m) => logs.push(`[offline ${m.type()}] ${m.text()}`));
  await page2.goto(url);
  await page2.waitForFunction(() => window.ehReady === true, null, {timeout: 30000});
  await page2.evaluate(() => navigator.serviceWorker.ready);
  await offline.setOffline(true);
  await page2.reload();
  const offlineReady = await page2.waitForFunction(() => window.ehReady === true, null, {timeout: 30000})
                           .then(() => true, () => false);
  check(offlineReady, "the page starts offline from the service worker's cache");
  await offline.close();

  // A browser without Web Audio: the game plays on silently, and says so once.
  const mute = await browser.newContext({viewport: {width: 390, height: 844}, hasTouch: true});
  await mute.addInitScript(() => {
    delete window.AudioContext;
    delete window.webkitAudioContext;
  });
  const page3 = await mute.newPage();
  const muteLines = [];
  page3.on("console", (m) => muteLines.push(m.text()));
  await page3.goto(url);
  await page3.waitForFunction(() => window.ehReady === true, null, {timeout: 30000});
  await page3.touchscreen.tap(195, 500);
  const muteFrames = await page3.evaluate(() => window.ehFrames);
  await page3.waitForFunction((n) => window.ehFrames > n + 5, muteFrames, {timeout: 20000});
  const muteAudio = await page3.evaluate(() => window.ehAudio());
  const audioLines = muteLines.filter((l) => /audio/i.test(l));
  check(muteAudio.state === "unavailable" && audioLines.length === 1 &&
        audioLines[0] === "web: no audio output (this browser has no Web Audio); playing without sound",
        "without Web Audio the page plays silently with one console line", JSON.stringify({muteAudio, audioLines}));
  await mute.close();

  // Sideways screens. A phone held sideways is too low for a readable column:
  // the game takes the whole canvas and covers it with its "turn your phone"
  // card, which keeps touches off the field; turned upright it plays again. A
  // tablet held sideways plays in a centred portrait column between dark
  // bands, and touches reach the game through the column.
  {
    const sideways = await browser.newContext({
      viewport: {width: 844, height: 390}, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
    });
    const sp = await sideways.newPage();
    sp.on("console", (m) => logs.push(`[sideways ${m.type()}] ${m.text()}`));
    sp.on("pageerror", (e) => logs.push(`[sideways pageerror] ${e.message}`));
    await sp.goto(url);
    await sp.waitForFunction(() => window.ehReady === true || window.ehError, null, {timeout: 30000});
    await sp.waitForFunction(() => window.ehFrames > 10, null, {timeout: 20000});
    const view = async (p) => p.evaluate(() => {
      const d = window.ehState();
      const c = document.getElementById("canvas");
      const names = d.layout.texts.map((t) => t.name);
      return {screen: [d.screen.width, d.screen.height], canvas: [c.width, c.height], game: window.ehGameView,
              card: names.includes("turn.text"), names, tutorial: d.tutorial.on, money: d.money};
    });
    // Colours of the canvas at points given as fractions of its size.
    const colours = async (p, points) => {
      const png = (await p.locator("#canvas").screenshot()).toString("base64");
      return p.evaluate(async ({b64, points}) => {
        const img = new Image();
        img.src = "data:image/png;base64," + b64;
        await img.decode();
        const c = new OffscreenCanvas(img.width, img.height);
        const g = c.getContext("2d");
        g.drawImage(img, 0, 0);
        return points.map(([fx, fy]) => {
          const d = g.getImageData(Math.round(fx * (img.width - 1)), Math.round(fy * (img.height - 1)), 1, 1).data;
          return [d[0], d[1], d[2]];
        });
      }, {b64: png, points});
    };
    const phone = await view(sp);
    const corners = await colours(sp, [[0.01, 0.01], [0.99, 0.01], [0.01, 0.99], [0.99, 0.99], [0.5, 0.02]]);
    const same = corners.every((p) => p.every((v, i) => Math.abs(v - corners[0][i]) <= 2));
    check(phone.card && phone.screen[0] === phone.canvas[0] && phone.screen[1] === phone.canvas[1] &&
          phone.screen[0] > phone.screen[1] && same,
          "a phone held sideways shows the turn-your-phone card over the whole canvas",
          JSON.stringify({...phone, corners}));
    // The card takes the touches: taps on the planets under it leave the
    // first tutorial step on (a touched planet would end it).
    let sideTaps = 0;
    for (let i = 0; i < 30 && sideTaps < 8; i++) {
      const st = await sp.evaluate(() => window.ehState());
      const target = st.screen.obstacles.find((o) => o.x > 0 && o.y > 0 && o.x < st.screen.width && o.y < st.screen.height);
      if (target) {
        const q = await sp.evaluate(([x, y]) => window.ehCanvasToPage(x, y), [target.x, target.y]);
        await sp.touchscreen.tap(q.x, q.y);
        sideTaps++;
      }
      await sp.waitForTimeout(60);
    }
    const tapped = await view(sp);
    check(phone.tutorial && sideTaps === 8 && tapped.card && tapped.tutorial, "the card keeps touches off the field",
          JSON.stringify({before: phone.tutorial, after: tapped.tutorial, sideTaps}));
    await sp.setViewportSize({width: 390, height: 844});
    await sp.waitForFunction(() => window.ehState().screen.height > window.ehState().screen.width, null,
                             {timeout: 10000}).catch(() => {});
    await sp.waitForTimeout(200);
    const upright = await view(sp);
    check(!upright.card && upright.names.includes("money.text") && upright.game.x === 0 &&
          upright.screen[0] === upright.canvas[0], "turned upright, the card goes and the game fills the page",
          JSON.stringify(upright));
    await sideways.close();

    const tablet = await browser.newContext({
      viewport: {width: 1024, height: 768}, deviceScaleFactor: 2, isMobile: true, hasTouch: true,
    });
    const tp = await tablet.newPage();
    tp.on("console", (m) => logs.push(`[tablet ${m.type()}] ${m.text()}`));
    await tp.goto(url);
    await tp.waitForFunction(() => window.ehReady === true || window.ehError, null, {timeout: 30000});
    await tp.waitForFunction(() => window.ehFrames > 10, null, {timeout: 20000});
    const wide = await view(tp);
    const columnW = Math.round(wide.canvas[1] * 0.75);
    const left = wide.game.x / wide.canvas[0], right = (wide.game.x + wide.game.width) / wide.canvas[0];
    // The band, the column's top bar (just inside its top edge) and the field below it.
    const [band, bar] = await colours(tp, [[left / 2, 0.5], [0.5, 0.005]]);
    check(!wide.card && wide.screen[0] === columnW && wide.screen[1] === wide.canvas[1] &&
          Math.abs(wide.game.x - (wide.canvas[0] - columnW) / 2) <= 1 && wide.names.includes("money.text") &&
          Math.max(...band) < 16 && Math.max(...bar) > Math.max(...band) + 12,
          "a tablet held sideways plays in a centred portrait column between dark bands",
          JSON.stringify({...wide, names: undefined, band, bar, left, right}));
    // A tap on a planet through the column touches it (which ends the first tutorial step).
    let ts = await tp.evaluate(() => window.ehState());
    let columnTaps = 0;
    for (let i = 0; i < 40 && ts.tutorial.on; i++) {
      if (await tapTarget(tp, ts)) columnTaps++;
      await tp.waitForTimeout(60);
      ts = await tp.evaluate(() => window.ehState());
    }
    check(!ts.tutorial.on, "a tap in the tablet's column reaches the field",
          JSON.stringify({columnTaps, tutorial: ts.tutorial}));
    if (shotPath) await tp.locator("#canvas").screenshot({path: shotPath.replace(/\.png$/, "") + "-tablet-sideways.png"});
    await tablet.close();
  }

  await context.close();
  if (simPath) await phoneAtThreeTimes();
  // --- a session recorded on the page (?record) replays in the simulator ------
  if (simPath) {
    const recContext = await browser.newContext({
      viewport: {width: 390, height: 844}, deviceScaleFactor: 2, isMobile: true, hasTouch: true,
    });
    const rp = await recContext.newPage();
    rp.on("console", (m) => logs.push(`[record ${m.type()}] ${m.text()}`));
    await rp.goto(url + "?record");
    await rp.waitForFunction(() => window.ehReady === true || window.ehError, null, {timeout: 30000});
    check(await rp.isVisible("#record"), "?record shows the record button");
    // Taps on what is on the field (it may take a moment to fill).
    let taps = 0;
    for (let i = 0; i < 60 && taps < 8; i++) {
      if (await tapTarget(rp, await rp.evaluate(() => window.ehState()))) taps++;
      await rp.waitForTimeout(150);
    }
    await rp.evaluate(() => {
      for (const hidden of [true, false]) {
        Object.defineProperty(document, "hidden", {value: hidden, configurable: true});
        Object.defineProperty(document, "visibilityState", {value: hidden ? "hidden" : "visible", configurable: true});
        document.dispatchEvent(new Event("visibilitychange"));
      }
    });
    await rp.waitForTimeout(300);
    const text = await rp.evaluate(() => window.ehRecording());
    await recContext.close();
    const file = join(tmpdir(), `eh-web-session-${process.pid}.scn`);
    writeFileSync(file, text);
    const replay = spawnSync(simPath, [file], {encoding: "utf8"});
    const dumps = (replay.stdout || "").split("\n").filter((l) => l.startsWith("{"));
    const recorded = (text.split("\n").find((l) => l.startsWith("# final dump: ")) || "").slice("# final dump: ".length);
    const replayed = dumps.length > 0 ? dumps[dumps.length - 1] : "";
    const differing = (a, b) => {
      try {
        const x = JSON.parse(a), y = JSON.parse(b);
        return Object.keys({...x, ...y}).filter((k) => JSON.stringify(x[k]) !== JSON.stringify(y[k]))
          .map((k) => `${k}: page ${JSON.stringify(x[k]).slice(0, 200)} / sim ${JSON.stringify(y[k]).slice(0, 200)}`).join("; ");
      } catch (e) {
        return "unreadable dump";
      }
    };
    check(replay.status === 0 && recorded !== "" && replayed === recorded,
          "a session recorded on the page replays in horizon-sim to the dump the page recorded",
          `exit ${replay.status} ${(replay.stderr || "").slice(0, 300)} ${differing(recorded, replayed)}`);
    console.log(`recorded session: ${taps} taps sent, ${(text.match(/\ndown /g) || []).length} touches recorded`);
    check(/\npause\n/.test(text), "the recording holds the hidden page",
          text.slice(0, 400));
  }
} catch (e) {
  check(false, "the test ran to its end", e.stack || String(e));
} finally {
  await browser.close();
  server.kill();
}
if (failed) console.log("browser console:\n" + logs.slice(-40).join("\n"));
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
