// horizon --export-save FILE and --import-save FILE: the save file moved as a
// save code, without a window.
#pragma once

#include "backends/desktop/flags.h"

namespace eh::desktop {

// Runs the export or import the flags ask for. 0 done; 1 when there is no
// save to export, the code is refused or the save can't be written (the
// reason printed); nothing changes then.
int RunSaveFileFlag(const Flags& flags);

}  // namespace eh::desktop
