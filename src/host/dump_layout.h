// The dump's "layout": where the interface is on the screen. The screen's
// size; in pixels from the bottom-left corner (x, y, width, height), every
// visible interface text (the box its laid-out lines fill), every visible named
// button, every visible layer meant to cover what lies under it, the
// tutorial's hand and dialog while they show, and the floating rewards (with
// the world x, z the rules gave them). Each graphic carries its place in the
// drawing order, so a check can tell what a cover hides.
#pragma once

#include "host/dump.h"

namespace eh {

DumpJson LayoutOf(Engine& engine);

}  // namespace eh
