// The scenario runner on a tiny scene of its own: named buttons pressed
// through the real input path, expectations, restarts on the same store,
// kills, the clock, and deterministic dumps.
#include <gtest/gtest.h>

#include <sstream>

#include "host/headless_host.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/ui.h"
#include "sim/runner.h"
#include "sim/scenario.h"

namespace eh::sim {
namespace {

// Counts its launches in the store (written at once, flushed only on quit)
// and logs its button clicks.
class Counter : public Component {
 public:
  // The number logged tells whether the previous launch's write survived: a flushed 1 gives
  // "launch 2", while a lost one gives "launch 1" again.
  void OnCreate() override {
    const int n = prefs().GetInt("launches", 0) + 1;
    prefs().SetInt("launches", n);
    log().Info("launch " + std::to_string(n));
  }
  // Logged on an orderly quit but not on a kill, which lets a scenario tell the two apart.
  void OnQuit() override { log().Info("bye"); }
};

// Both anchors sit at zero, so the position is an offset from the parent's lower left corner and
// does not depend on its size. The child label's name, such as "buy.0.label", is the key scenarios
// use under texts, and its text also appears as the button's own text.
Object* MakeButton(Scene& s, Transform* parent, const char* name, Vec2 centre, bool interactable) {
  Object* o = s.CreateObject(name, parent);
  auto* r = o->AddComponent<UIRect>();
  r->anchorMin = r->anchorMax = Vec2(0.f);
  r->anchoredPosition = centre;
  r->sizeDelta = Vec2(200.f, 100.f);
  auto* img = o->AddComponent<Image>();
  auto* b = o->AddComponent<Button>();
  b->targetGraphic = img;
  b->interactable = interactable;
  Object* label = s.CreateObject(std::string(name) + ".label", &o->transform());
  label->AddComponent<UIRect>();
  label->AddComponent<Text>()->text = std::string("label of ") + name;
  Engine* e = &s.engine();
  // The click handler runs long after this function returns, so it keeps its own copy of the name
  // instead of the caller's pointer.
  const std::string n = name;
  b->onClick.push_back([e, n] { e->log().Info("clicked " + n); });
  return o;
}

// Creation order matters: the cover comes after "under" among the canvas's children and is
// therefore drawn on top of it. Each button except "buy.0" stands for one reason a press is
// refused.
void BuildTiny(Scene& s) {
  s.CreateObject("counter")->AddComponent<Counter>();
  Object* canvas = s.CreateObject("canvas");
  canvas->AddComponent<UIRect>();
  canvas->AddComponent<Canvas>();
  MakeButton(s, &canvas->transform(), "buy.0", {200, 200}, true);
  MakeButton(s, &canvas->transform(), "locked", {600, 200}, false);
  MakeButton(s, &canvas->transform(), "hidden", {200, 600}, true)->SetActive(false);
  MakeButton(s, &canvas->transform(), "under", {600, 600}, true);
  // A plain panel drawn over "under".
  Object* cover = s.CreateObject("cover", &canvas->transform());
  auto* r = cover->AddComponent<UIRect>();
  r->anchorMin = r->anchorMax = Vec2(0.f);
  r->anchoredPosition = Vec2(600, 600);
  // Twice as wide and four times as high as the button at the same position, so no part of "under"
  // is left open to a tap.
  r->sizeDelta = Vec2(400.f, 400.f);
  // An Image without a Button stops the touch but has nothing to click.
  cover->AddComponent<Image>();
}

struct Outcome {
  int status = 0;
  std::string out, err;
};

class RunnerTest : public ::testing::Test {
 protected:
  // The start callback runs at each launch, so a relaunch registers and builds the tiny scene
  // again.
  HostConfig Config() {
    HostConfig c;
    c.start = [](Engine& e) {
      e.RegisterScene("First", BuildTiny);
      e.LoadScene("First");
    };
    return c;
  }
  // Launches the host only if it is not running, so a host that quit in an earlier call is already
  // up again before the first command. Each call has its own runner and output streams, while the
  // host and its store belong to the caller.
  Outcome Play(HeadlessHost& host, const std::string& text) {
    std::vector<Command> commands;
    ParseError pe;
    // EXPECT is used because gtest's ASSERT macros cannot return from a function that has a return
    // value.
    EXPECT_TRUE(ParseScenario(text, &commands, &pe)) << pe.line << ": " << pe.message;
    std::ostringstream out, err;
    // The last argument is the scenario name that error messages put before the line number, as in
    // "t.scn:2:".
    ScenarioRunner runner(host, out, err, "t.scn");
    if (!host.running()) host.Launch();
    Outcome r;
    r.status = runner.Run(commands);
    r.out = out.str();
    r.err = err.str();
    return r;
  }
  // A new host for each call means an empty store, so the first launch counts as 1.
  Outcome Play(const std::string& text) {
    HeadlessHost host(Config());
    return Play(host, text);
  }
};

TEST_F(RunnerTest, PressClicksThroughTheTouchPath) {
  // Object names contain dots themselves, so the path buttons.buy.0.text has to find the key
  // "buy.0" and not split it into "buy" and "0".
  const Outcome r = Play(
      "press buy.0\n"
      "expect log contains \"clicked buy.0\"\n"
      "expect buttons.buy.0.interactable == true\n"
      "expect buttons.buy.0.text == \"label of buy.0\"\n"
      "expect texts.buy.0.label == \"label of buy.0\"\n"
      "expect buttons.locked.interactable == false\n");
  EXPECT_EQ(r.status, 0) << r.err;
}

TEST_F(RunnerTest, PressRefusesButtonsAPlayerCouldNotTap) {
  struct Case {
    const char* name;
    const char* reason;
  } cases[] = {
      {"locked", "not interactable"},
      {"hidden", "hidden"},
      {"under", "stopped by something on top"},
      {"nothing", "no button named 'nothing'"},
  };
  for (const Case& c : cases) {
    const Outcome r = Play(std::string("frames 1\npress ") + c.name + "\n");
    EXPECT_EQ(r.status, 1) << c.name;
    EXPECT_NE(r.err.find("t.scn:2:"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("clicked"), std::string::npos);
  }
}

TEST_F(RunnerTest, FailedExpectationShowsPathExpectedAndActual) {
  // The store is new, so launches is 1 and the expectation of 5 fails with 1 as the actual value.
  const Outcome r = Play("frames 2\nexpect store.launches == 5\nexpect frame == 0\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("t.scn:2:"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("store.launches"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("== 5"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("actual:   1"), std::string::npos) << r.err;

  // A key missing from the store is an error of its own, not a value that compares unequal.
  const Outcome unknown = Play("expect store.nothing == 1\n");
  EXPECT_EQ(unknown.status, 1);
  EXPECT_NE(unknown.err.find("unknown path"), std::string::npos) << unknown.err;
}

TEST_F(RunnerTest, QuitFlushesAndStartRelaunchesOnTheSameStore) {
  // Kept outside Play so that both scenarios share one store.
  HeadlessHost host(Config());
  const Outcome r = Play(host,
                     "expect store.launches == 1\n"
                     "quit\n"
                     "expect running == false\n"
                     "expect log contains bye\n"
                     "frames 1\n");
  EXPECT_EQ(r.status, 1);  // frames after quit
  EXPECT_NE(r.err.find("not running"), std::string::npos) << r.err;
  // Play relaunches the closed host first, which counts 2 without flushing it. The "start" command
  // then kills that run, so the next launch reads the flushed 1 and arrives at 2 again.
  const Outcome again = Play(host, "start\nexpect store.launches == 2\nexpect scene == First\n");
  EXPECT_EQ(again.status, 0) << again.err;
}

TEST_F(RunnerTest, StartWhileRunningIsAKillThatLosesUnsavedWrites) {
  const Outcome killed = Play(
      "frames 2\n"
      "start\n"
      "expect log == [\"launch 1\", \"launch 1\"]\n");  // no "bye", and the count was never saved
  EXPECT_EQ(killed.status, 0) << killed.err;
  // A store edit is saved at once, so it survives the kill (with what the game wrote before it).
  const Outcome edited = Play(
      "store set extra int 7\n"
      "start\n"
      "expect store.extra == 7\n"
      "expect log.-1 == \"launch 2\"\n");
  EXPECT_EQ(edited.status, 0) << edited.err;
}

TEST_F(RunnerTest, WaitWhileClosedMovesOnlyTheClock) {
  // While the game runs, "wait 90" moves both clock and play time, to 10:01:30 and 90. After the
  // quit, an hour and then 30 minutes move the clock to 11:31:30, but play time stays at 90.
  const Outcome r = Play(
      "clock \"2025/03/01 10:00\"\n"
      "wait 90\n"
      "expect clock == \"2025/03/01 10:01:30\"\n"
      "quit\n"
      "wait 1h\n"
      "clock +30m\n"
      "expect clock == \"2025/03/01 11:31:30\"\n"
      "expect playTime == 90\n");
  EXPECT_EQ(r.status, 0) << r.err;
}

TEST_F(RunnerTest, DumpsAreTheSameForASeedAndEventsStartAfreshAfterEachDump) {
  // The tap at 100, 100 hits no button, so the only click in the first dump comes from the press.
  const std::string text = "tap 100 100\npress buy.0\ndump\nframes 3\ndump\n";
  const Outcome a = Play(text);
  const Outcome b = Play(text);
  ASSERT_EQ(a.status, 0) << a.err;
  // Each run has its own host and store, so both start from the same state and the text must match
  // exactly.
  EXPECT_EQ(a.out, b.out);
  std::istringstream lines(a.out);
  std::string first, second;
  // Each dump is written as one line, so two getline calls separate them.
  std::getline(lines, first);
  std::getline(lines, second);
  const Json d1 = Json::parse(first), d2 = Json::parse(second);
  EXPECT_EQ(d1["scene"], "First");
  EXPECT_EQ(d1["frame"], 4);
  EXPECT_EQ(d1["log"], Json::array({"launch 1", "clicked buy.0"}));
  EXPECT_EQ(d2["log"], Json::array());
  // The three frames between the dumps take the count from 4 to 7; unlike the log, it does not
  // start afresh after a dump.
  EXPECT_EQ(d2["frame"], 7);
}

}  // namespace
}  // namespace eh::sim
