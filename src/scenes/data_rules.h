#pragma once
// The rules across the data files, run on data that has been read and whose
// values have passed their own checks: names resolve (materials, templates,
// bosses, pool tags), per-stage tables have one entry per stage, prices and
// rewards stay 32-bit. False at the first fault, with a message naming the
// file and the field.
#include <string>

#include "scenes/game_data.h"

namespace eh {

bool CheckDataRules(const GameData& data, std::string* error);

}  // namespace eh
