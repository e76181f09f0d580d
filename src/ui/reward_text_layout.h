// RewardTextLayout: keeps the floating "+amount$" rewards readable on screen
// (presentation only; the rewards' values and lifetimes are the rules'). Each
// frame every shown reward rises a little from where the rules put it and fades
// over its life; it is kept inside the field between the top bar and the
// bottom bars with a margin, and one that would overlap an older one moves up
// over it (then down, then to the side), so a burst of kills in one place
// reads as a short column. A reward keeps its place while that stays free, and
// its whole rise stays in the field; one with no free place left is hidden
// until there is room, for a second at most: one that has waited longer is
// news of an old kill and stays hidden, so freed room goes to fresh rewards.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/camera.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "ui/reward_room.h"

namespace eh {

class PointsEarnedText;
class TutorialController;

class RewardTextLayout : public Component {
 public:
  static inline Ref<RewardTextLayout> instance;

  Ref<UIRect> topBar;                 // rewards stay below it
  std::vector<Ref<UIRect>> bottomBars;  // and above the highest of these on screen
  Ref<TutorialController> tutorial;     // and off its dialog while it shows or fades
  // Texts lying in the world (the alien ship's "!"): each is held inside the
  // field like a reward, and rewards keep off it while it shows.
  struct WorldText {
    Ref<Text> text;
    Vec3 local{0.f};  // its own local position
  };
  std::vector<WorldText> worldTexts;
  float margin = 16.f;                // canvas units kept from the edges and bars
  float rise = 60.f;                  // canvas units risen over a reward's life
  float gap = 4.f;                    // canvas units between stacked rewards
  float maxWait = 1.f;                // seconds a hidden reward waits for room

  void OnCreate() override;
  void AddWorldText(Text* text);
  void OnFrame() override { Place(); }
  // Lays out every shown reward now (also called when one is shown).
  void Place();
  // Tells the layout of a reward just shown (PointsEarnedText::ShowText does).
  void AddShown(PointsEarnedText* reward);

  // The screen box (pixels from the bottom-left corner: x, y, width, height)
  // a shown reward's text covers where it is now; false when it has none.
  static bool ScreenBox(const PointsEarnedText& reward, const Camera& camera, Vec4* box);
  // The same for a shown text lying in the world (one without a UIRect).
  static bool WorldTextBox(const Text& text, const Camera& camera, Vec4* box);
  // The part of the screen (pixels) rewards are kept in, margin included.
  Vec4 Field(int screenWidth, int screenHeight) const;

  // Pixels per world unit along the world's x and z at a point, as the camera draws them.
  struct ScreenBasis {
    Vec2 origin{0.f}, ex{0.f}, ez{0.f};
  };

 private:
  // A reward shown and not yet destroyed, and its last search for room.
  struct Shown {
    Ref<PointsEarnedText> reward;
    RewardRoom::Memo search;
    // Read by the layout under way: the reward, its text and when it was shown.
    PointsEarnedText* live = nullptr;
    Text* text = nullptr;
    float shownAt = 0.f;
    float waitingSince = 0.f;  // when it was shown or last lost its place
    // The basis at its rest position and the pixels per world unit there,
    // for the projection numbered `basisProjection` (0: none yet) and that
    // position, bit for bit.
    uint64_t basisProjection = 0;
    Vec3 basisAt{0.f};
    ScreenBasis basis;
    float perUnit = 0.f;
  };
  // Drops the destroyed rewards and those hidden for longer than the wait,
  // keeps the list in the order of laying out and lists those to lay out now.
  void Collect(float now);
  void SortShown();
  const ScreenBasis& BasisOf(Shown& s, const Camera::ScreenProjection& toScreen) const;

  // The shown rewards in the order they are laid out, so that a frame's layout
  // needs no walk of the scene (a reward is shown once and destroyed at the
  // end of its life); those laid out this time.
  std::vector<Shown> shown_;
  std::vector<Shown*> laying_;
  RewardRoom search_;  // the taken boxes of the layout under way, kept for their memory
  // The camera's projection in the last layout, and how many different ones
  // the layouts have seen.
  Camera::ScreenProjection projection_;
  uint64_t projections_ = 0;
};

}  // namespace eh
