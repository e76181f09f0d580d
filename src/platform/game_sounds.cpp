// The game's sounds, as synthesizer recipes. Names are what the game plays and
// what the simulator's dump lists under "sounds".
#include "platform/sound_bank.h"

#include <initializer_list>

namespace eh {

namespace {

// Note frequencies used below (equal temperament, A4 = 440 Hz).
constexpr float kC4 = 261.63f, kG4 = 392.00f, kC5 = 523.25f, kE5 = 659.26f, kG5 = 783.99f;
constexpr float kB5 = 987.77f, kC6 = 1046.50f, kE6 = 1318.51f, kG6 = 1567.98f, kC7 = 2093.00f;

SynthLayer Tone(Wave wave, float freq, float sustain, float decay, float gain = 1.f, float start = 0.f) {
  SynthLayer l;
  l.wave = wave;
  l.freq = freq;
  l.sustain = sustain;
  l.decay = decay;
  l.gain = gain;
  l.start = start;
  return l;
}

SoundDef Def(std::string name, std::vector<SynthLayer> layers, float volume, int maxVoices, float jitter) {
  SoundDef d;
  d.name = std::move(name);
  d.recipe.layers = std::move(layers);
  d.volume = volume;
  d.maxVoices = maxVoices;
  d.pitchJitter = jitter;
  return d;
}

// Appends one copy of `base` per note, at that note's frequency, each starting
// `step` seconds after the one before (0: a chord).
void AddNotes(std::vector<SynthLayer>* layers, const SynthLayer& base, std::initializer_list<float> notes,
              float step) {
  int i = 0;
  for (float note : notes) {
    SynthLayer n = base;
    n.freq = note;
    n.start = base.start + step * static_cast<float>(i++);
    layers->push_back(n);
  }
}

// A short bright pop with a falling body: an object dies under the finger.
SoundDef Kill() {
  SynthLayer zap = Tone(Wave::Square, 660.f, 0.02f, 0.14f);
  zap.slide = -3.f;
  zap.duty = 0.35f;
  zap.dutySweep = 1.5f;
  zap.punch = 0.5f;
  zap.lowpass = 4000.f;
  SynthLayer click = Tone(Wave::Noise, 9000.f, 0.004f, 0.035f, 0.35f);
  click.highpass = 1500.f;
  SynthLayer body = Tone(Wave::Sine, 220.f, 0.02f, 0.12f, 0.7f);
  body.slide = -2.f;
  return Def("kill", {zap, click, body}, 0.55f, 5, 0.05f);
}

// A soft falling gulp: a solid object shrinks into the centre.
SoundDef Swallow() {
  SynthLayer gulp = Tone(Wave::Sine, 340.f, 0.05f, 0.22f);
  gulp.attack = 0.01f;
  gulp.slide = -4.f;
  SynthLayer under = Tone(Wave::Triangle, 170.f, 0.05f, 0.2f, 0.5f);
  under.attack = 0.01f;
  under.slide = -3.5f;
  under.lowpass = 900.f;
  return Def("swallow", {gulp, under}, 0.35f, 3, 0.08f);
}

// A crackling burst with a low thump: a breakable object flies apart.
SoundDef Burst() {
  SynthLayer blast = Tone(Wave::Noise, 3000.f, 0.03f, 0.35f);
  blast.slide = -2.f;
  blast.punch = 0.6f;
  blast.lowpass = 3500.f;
  blast.lowpassSlide = -3.f;
  SynthLayer crackle = Tone(Wave::Noise, 12000.f, 0.18f, 0.1f, 0.35f);
  crackle.highpass = 2500.f;
  crackle.tremoloDepth = 1.f;
  crackle.tremoloRate = 28.f;
  SynthLayer thump = Tone(Wave::Sine, 120.f, 0.02f, 0.16f, 0.8f);
  thump.slide = -3.f;
  return Def("burst", {blast, crackle, thump}, 0.5f, 3, 0.06f);
}

// The classic two-note coin: a bonus coin reaches the money counter.
SoundDef Coin() {
  SynthLayer ring = Tone(Wave::Square, kB5, 0.06f, 0.26f, 0.7f);
  ring.arpFactor = kE6 / kB5;
  ring.arpTime = 0.06f;
  ring.punch = 0.3f;
  ring.lowpass = 6000.f;
  SynthLayer body = ring;
  body.wave = Wave::Sine;
  body.gain = 0.6f;
  body.lowpass = 0.f;
  return Def("coin", {ring, body}, 0.4f, 3, 0.02f);
}

// A quick rising major arpeggio over a bass note: an upgrade is bought.
SoundDef Purchase() {
  std::vector<SynthLayer> layers;
  SynthLayer note = Tone(Wave::Square, 0.f, 0.04f, 0.18f, 0.6f);
  note.duty = 0.25f;
  note.lowpass = 5000.f;
  AddNotes(&layers, note, {kC5, kE5, kG5, kC6}, 0.055f);
  layers.push_back(Tone(Wave::Triangle, kC4, 0.2f, 0.2f, 0.8f));
  return Def("purchase", std::move(layers), 0.5f, 2, 0.f);
}

// Two low dull buzzes: the button's price is not covered.
SoundDef Refuse() {
  SynthLayer first = Tone(Wave::Square, 180.f, 0.06f, 0.04f);
  first.slide = -0.5f;
  first.lowpass = 1400.f;
  SynthLayer second = first;
  second.freq = 150.f;
  second.start = 0.11f;
  second.sustain = 0.08f;
  second.decay = 0.06f;
  return Def("refuse", {first, second}, 0.4f, 1, 0.f);
}

// A short fanfare ending on a shimmering chord: an upgrade reaches its last level.
SoundDef MaxLevel() {
  std::vector<SynthLayer> layers;
  SynthLayer note = Tone(Wave::Square, 0.f, 0.03f, 0.12f, 0.5f);
  note.duty = 0.3f;
  note.lowpass = 4000.f;
  AddNotes(&layers, note, {kG4, kC5, kE5, kG5}, 0.07f);
  SynthLayer chord = Tone(Wave::Saw, 0.f, 0.35f, 0.5f, 0.35f, 0.28f);
  chord.vibratoDepth = 0.008f;
  chord.vibratoRate = 6.f;
  chord.lowpass = 3000.f;
  AddNotes(&layers, chord, {kC6 * 0.5f, kE6 * 0.5f, kG6 * 0.5f}, 0.f);
  return Def("maxlevel", std::move(layers), 0.55f, 1, 0.f);
}

// A low impact, then a detuned growl whose filter opens: a boss enters.
SoundDef BossArrive() {
  std::vector<SynthLayer> layers;
  SynthLayer impact = Tone(Wave::Sine, 70.f, 0.1f, 0.6f, 1.2f);
  impact.slide = -1.f;
  impact.punch = 1.f;
  layers.push_back(impact);
  for (float f : {55.f, 55.6f, 82.4f}) {
    SynthLayer g = Tone(Wave::Saw, f, 0.8f, 0.8f, 0.5f);
    g.attack = 0.4f;
    g.lowpass = 180.f;
    g.lowpassSlide = 1.8f;
    g.resonance = 0.6f;
    g.tremoloDepth = 0.3f;
    g.tremoloRate = 4.f;
    layers.push_back(g);
  }
  SynthLayer rumble = Tone(Wave::Noise, 600.f, 1.f, 0.8f, 0.4f);
  rumble.attack = 0.2f;
  rumble.lowpass = 150.f;
  layers.push_back(rumble);
  return Def("boss.arrive", std::move(layers), 0.7f, 1, 0.f);
}

// A heavy thud with a crunch: a hit on the boss counts.
SoundDef BossHit() {
  SynthLayer thud = Tone(Wave::Sine, 150.f, 0.02f, 0.12f);
  thud.slide = -4.f;
  thud.punch = 0.8f;
  SynthLayer crunch = Tone(Wave::Noise, 4000.f, 0.01f, 0.08f, 0.5f);
  crunch.lowpass = 3000.f;
  SynthLayer buzz = Tone(Wave::Square, 90.f, 0.01f, 0.08f, 0.3f);
  buzz.duty = 0.3f;
  buzz.lowpass = 1200.f;
  return Def("boss.hit", {thud, crunch, buzz}, 0.55f, 3, 0.08f);
}

// A long explosion, then a bright arpeggio: the boss breaks apart.
SoundDef BossDefeat() {
  std::vector<SynthLayer> layers;
  SynthLayer blast = Tone(Wave::Noise, 2000.f, 0.1f, 1.6f);
  blast.slide = -1.5f;
  blast.punch = 1.f;
  blast.lowpass = 2500.f;
  blast.lowpassSlide = -1.5f;
  layers.push_back(blast);
  SynthLayer drop = Tone(Wave::Sine, 80.f, 0.1f, 1.f, 0.9f);
  drop.slide = -1.f;
  layers.push_back(drop);
  AddNotes(&layers, Tone(Wave::Triangle, 0.f, 0.05f, 0.2f, 0.5f, 0.7f), {kC5, kE5, kG5, kC6}, 0.09f);
  AddNotes(&layers, Tone(Wave::Triangle, 0.f, 0.1f, 0.8f, 0.3f, 1.06f), {kC6, kE6, kG6}, 0.f);
  return Def("boss.defeat", std::move(layers), 0.75f, 1, 0.f);
}

// A warbling two-tone siren: an alien ship is about to appear.
SoundDef AlienWarn() {
  SynthLayer siren = Tone(Wave::Sine, 700.f, 1.5f, 0.3f);
  siren.attack = 0.05f;
  siren.vibratoDepth = 0.25f;
  siren.vibratoRate = 8.f;
  SynthLayer edge = siren;
  edge.wave = Wave::Square;
  edge.freq = 1400.f;
  edge.gain = 0.15f;
  edge.lowpass = 3000.f;
  edge.tremoloDepth = 0.6f;
  edge.tremoloRate = 2.5f;
  return Def("alien.warn", {siren, edge}, 0.35f, 1, 0.f);
}

// A falling laser zap with sparkle and a small ding: an alien ship is tapped.
SoundDef AlienKill() {
  SynthLayer zap = Tone(Wave::Saw, 1800.f, 0.02f, 0.25f);
  zap.slide = -6.f;
  zap.punch = 0.5f;
  zap.lowpass = 5000.f;
  SynthLayer sparkle = Tone(Wave::Noise, 16000.f, 0.02f, 0.2f, 0.3f);
  sparkle.highpass = 5000.f;
  SynthLayer ding = Tone(Wave::Sine, kG6, 0.03f, 0.3f, 0.5f, 0.12f);
  ding.arpFactor = kC7 / kG6;
  ding.arpTime = 0.05f;
  return Def("alien.kill", {zap, sparkle, ding}, 0.55f, 2, 0.03f);
}

// Six seconds of rumble that rises in pitch, brightness and strength.
SoundDef BigBangRumble() {
  SynthLayer roar = Tone(Wave::Noise, 400.f, 0.3f, 0.1f);
  roar.attack = 5.6f;
  roar.lowpass = 90.f;
  roar.lowpassSlide = 0.6f;
  roar.resonance = 0.3f;
  SynthLayer sub = Tone(Wave::Sine, 40.f, 0.4f, 0.1f, 0.8f);
  sub.attack = 5.5f;
  sub.slide = 0.2f;
  sub.tremoloDepth = 0.5f;
  sub.tremoloRate = 7.f;
  SynthLayer growl = Tone(Wave::Saw, 55.f, 0.1f, 0.1f, 0.4f);
  growl.attack = 5.8f;
  growl.slide = 0.4f;
  growl.lowpass = 300.f;
  growl.lowpassSlide = 0.5f;
  return Def("bigbang.rumble", {roar, sub, growl}, 0.8f, 1, 0.f);
}

// A huge boom that rolls away: the universe starts again.
SoundDef BigBangBoom() {
  SynthLayer crack = Tone(Wave::Noise, 6000.f, 0.05f, 3.f);
  crack.slide = -1.f;
  crack.punch = 1.5f;
  crack.lowpass = 4000.f;
  crack.lowpassSlide = -1.2f;
  SynthLayer drop = Tone(Wave::Sine, 60.f, 0.1f, 2.5f, 1.2f);
  drop.slide = -0.6f;
  drop.punch = 1.f;
  SynthLayer roll = Tone(Wave::Noise, 300.f, 0.2f, 3.4f, 0.7f);
  roll.lowpass = 120.f;
  return Def("bigbang.boom", {crack, drop, roll}, 0.9f, 1, 0.f);
}

// Four soft bell strikes going up: the offline reward is shown.
SoundDef Offline() {
  std::vector<SynthLayer> layers;
  const float bells[] = {kC6, kE6, kG6, kC7};
  for (int i = 0; i < 4; ++i) {
    const float at = 0.12f * static_cast<float>(i);
    SynthLayer b = Tone(Wave::Sine, bells[i], 0.f, 1.f, 1.f, at);
    b.attack = 0.005f;
    layers.push_back(b);
    SynthLayer partial = Tone(Wave::Sine, bells[i] * 2.76f, 0.f, 0.4f, 0.2f, at);
    partial.attack = 0.005f;
    layers.push_back(partial);
  }
  return Def("offline", std::move(layers), 0.45f, 1, 0.f);
}

// A quiet, slowly breathing pad of low fifths with filtered wind: space.
SoundDef Ambient() {
  constexpr float kLength = 14.f;  // 12 s heard, 2 s of it folded into the loop's seam
  std::vector<SynthLayer> layers;
  const float tones[] = {55.f, 82.41f, 110.f, 164.81f};
  const float breath[] = {0.07f, 0.11f, 0.05f, 0.13f};
  for (int i = 0; i < 4; ++i) {
    SynthLayer t = Tone(Wave::Sine, tones[i], kLength, 0.f, i == 0 ? 0.8f : 0.45f);
    t.tremoloDepth = 0.6f;
    t.tremoloRate = breath[i];
    t.vibratoDepth = 0.002f;
    t.vibratoRate = 0.3f + 0.1f * static_cast<float>(i);
    layers.push_back(t);
  }
  SynthLayer wind = Tone(Wave::Noise, 20000.f, kLength, 0.f, 0.35f);
  wind.lowpass = 420.f;
  wind.resonance = 0.7f;
  wind.tremoloDepth = 0.8f;
  wind.tremoloRate = 0.09f;
  wind.seed = 7;
  layers.push_back(wind);
  SynthLayer shimmer = Tone(Wave::Triangle, 880.f, kLength, 0.f, 0.05f);
  shimmer.tremoloDepth = 1.f;
  shimmer.tremoloRate = 0.06f;
  shimmer.vibratoDepth = 0.004f;
  shimmer.vibratoRate = 0.2f;
  layers.push_back(shimmer);
  SoundDef d = Def("ambient", std::move(layers), 0.22f, 1, 0.f);
  d.recipe.peak = 0.6f;
  d.recipe.loopCrossfade = 2.f;
  d.loop = true;
  return d;
}

}  // namespace

std::vector<SoundDef> GameSoundDefs() {
  return {Kill(),       Swallow(),    Burst(),         Coin(),          Purchase(),
          Refuse(),     MaxLevel(),   BossArrive(),    BossHit(),       BossDefeat(),
          AlienWarn(),  AlienKill(),  BigBangRumble(), BigBangBoom(),   Offline(),
          Ambient()};
}

}  // namespace eh
