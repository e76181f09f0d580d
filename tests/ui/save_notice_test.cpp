#include "ui/save_notice.h"

#include <gtest/gtest.h>

#include <string>

#include "backends/headless/headless.h"
#include "platform/prefs.h"
#include "scenes/hud_parts.h"
#include "support/shipped_data.h"

namespace eh {
namespace {

// A store whose saves don't reach storage, as a file store on a folder that
// can't be made reports it.
class UnsavedStore : public MemoryStore {
 public:
  explicit UnsavedStore(std::string reason) : reason_(std::move(reason)) {}
  [[nodiscard]] std::string unsavedReason() const override { return reason_; }

 private:
  std::string reason_;
};

// The notice is built only while progress can't be saved, says why, and goes
// after its few seconds of real time (a paused or slowed game included).
TEST(SaveNoticeTest, ShownForAFewSecondsOnlyWhenProgressIsNotSaved) {
  for (const std::string reason : {std::string("cannot make the folder /x (Not a directory)"), std::string()}) {
    SCOPED_TRACE(reason);
    UnsavedStore store(reason);
    HeadlessOptions options;
    options.store = &store;
    HeadlessPlatform p(options);
    Ref<SaveNotice> notice;
    p.engine().RegisterScene("t", [&notice](Scene& s) {
      scenes::Ui ui(s, test::ShippedData().hud);
      scenes::BuildSaveNotice(ui, test::ShippedData().hud.topBarHeight);
      notice = s.FindFirst<SaveNotice>(true);
    });
    p.engine().LoadScene("t");
    p.Step(1);
    if (reason.empty()) {
      EXPECT_FALSE(notice) << "nothing is built while saves work";
      continue;
    }
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->text->text, "Progress can't be saved: " + reason);
    p.engine().time().timeScale = 0.f;
    p.StepSeconds(SaveNotice::kShowSeconds - 0.5);
    EXPECT_TRUE(notice->canvas->enabled());
    p.StepSeconds(1.0);
    EXPECT_FALSE(notice->canvas->enabled());
  }
}

}  // namespace
}  // namespace eh
