/*
 * Checks PlanAudioFeed against a table of queue depths and chunk sizes, comparing the silence to
 * add and the chunk frames to skip with worked values.
 */
#include "backends/desktop/sdl_audio.h"

#include <gtest/gtest.h>

namespace eh::desktop {
namespace {

// How a frame's samples join the device's queue (limits: low 256, target 1600,
// high 9600 frames).
TEST(AudioFeedTest, CushionsALowQueueAndBoundsAFullOne) {
  struct Case {
    const char* what;
    int queued, chunk;
    // Silence fills at most the room the chunk leaves under the bound: 9600 - 9000 = 600, not the
    // full 1600. Skip is the excess over the bound, 9000 + 800 - 9600 = 200, capped at the chunk.
    int silence, skip;
  };
  // The rows at 256 and at 8800 + 800 = 9600 pin the edges: neither limit triggers when met
  // exactly.
  const Case cases[] = {
      {"the first frame: a cushion, then the chunk", 0, 800, 1600, 0},
      {"a queue about to run dry is topped up to the target", 200, 800, 1400, 0},
      {"a queue at the low mark takes the chunk as it is", 256, 800, 0, 0},
      {"a steady queue takes the chunk as it is", 1600, 800, 0, 0},
      {"a queue that reaches the bound exactly keeps all", 8800, 800, 0, 0},
      {"past the bound the chunk's oldest frames go", 9000, 800, 0, 200},
      {"a full queue drops the whole chunk", 9600, 800, 0, 800},
      {"an over-full queue drops no more than the chunk", 12000, 800, 0, 800},
      {"a long frame's chunk after a dry queue: the cushion goes first", 0, 9000, 600, 0},
      {"a chunk longer than the bound keeps its newest part", 0, 12000, 0, 2400},
      {"an empty chunk still cushions", 0, 0, 1600, 0},
  };
  for (const Case& c : cases) {
    // Names the row in a failure, as all rows share the same two checks.
    SCOPED_TRACE(c.what);
    const AudioFeedPlan plan = PlanAudioFeed(c.queued, c.chunk);
    EXPECT_EQ(plan.silence, c.silence);
    EXPECT_EQ(plan.skip, c.skip);
  }
}

}  // namespace
}  // namespace eh::desktop
