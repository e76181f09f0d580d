// The web page's audio output (web_audio.js, linked before the program): Web
// Audio started on the player's first touch, fed each frame with the mixer's
// output of the frame's time. Until sound runs (before the first touch, while
// the page is hidden, with no Web Audio) the mixer moves on by the same time
// unheard, so what plays is the same either way. The sounds are made a slice
// at a time after each frame is drawn, none before the first frame.
#pragma once

namespace eh {
class Audio;
}

namespace eh::web {

class WebAudioOutput {
 public:
  // Listens for the first touch, click or key (call once the page is set up).
  void Install();
  // One frame of `seconds`: heard when the page's sound runs, else skipped.
  void Feed(Audio& audio, double seconds);
  // Makes sounds of the bank not made yet for about `ms` milliseconds.
  void MakeSounds(const Audio& audio, double ms);
  // The page was hidden (sound suspended, its queue dropped) or shown again.
  void SetHidden(bool hidden);

 private:
  int rate_ = 0;             // the context's rate given to the mixer
  bool soundsMade_ = false;  // every sound of the bank
};

}  // namespace eh::web
