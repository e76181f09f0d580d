// `horizon-sim balance`: the bot over many seeds (and every value of a grid)
// on all cores, with a progress bar on standard error; writes DIR/runs.csv and
// DIR/report.svg.
#pragma once

namespace eh::sim {

// argv[0] is "balance". Returns the exit status: 0 done, 1 a run failed,
// 2 bad options or scene data (one-line reason on standard error).
int RunBalance(int argc, const char* const* argv);

// The text `horizon-sim balance --help` prints.
const char* BalanceUsageText();

}  // namespace eh::sim
