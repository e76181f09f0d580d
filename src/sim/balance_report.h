// What a balance run measured, and the two files a designer reads: runs.csv
// (one row per run) and report.svg (money and levels over time, time to each
// stage, the spread of the first Big Bang), written by our own small code.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace eh::sim {

// One row of the per-minute report (`--report`): play seconds and the state then.
struct BalanceSample {
  double time = 0;
  int64_t money = 0;
  int size = 0, damage = 0, cash = 0;
  int stage = 0, bossesWon = 0, prestige = 1;
};

struct BalanceRun {
  uint64_t seed = 0;
  std::string grid;              // the grid value of this run (JSON text); empty without a grid
  bool ok = false;
  std::string failure;           // why the run failed
  double firstBossAt = -1;       // play seconds; -1: never
  double firstBigBangAt = -1;    // play seconds; -1: never
  std::vector<double> stageAt;   // play seconds when stage index i first came up; -1: never
  int64_t finalMoney = 0;
  std::vector<BalanceSample> samples;  // the --report rows, one per minute
};

struct BalanceSetup {
  std::string bot;
  double seconds = 0;
  int seeds = 0;
  std::string gridPath;                 // empty without a grid
  std::vector<std::string> gridValues;  // in the order given
};

// A run as text (one "key value" a line), so it can cross a pipe; and back.
std::string EncodeRun(const BalanceRun& run);
bool DecodeRun(const std::string& text, BalanceRun* out, std::string* error);

// The --report rows of a run back into samples (the header line is skipped).
bool ParseReportRows(const std::string& csv, std::vector<BalanceSample>* out, std::string* error);

// runs.csv: seed, grid value, first boss, each stage reached, first Big Bang,
// money at the end (seconds of play; an empty cell for "never").
void WriteRunsCsv(std::ostream& out, const BalanceSetup& setup, const std::vector<BalanceRun>& runs);
// report.svg: one series per grid value in every chart.
void WriteReportSvg(std::ostream& out, const BalanceSetup& setup, const std::vector<BalanceRun>& runs);

}  // namespace eh::sim
