/*
 * Turns finished balance runs into a CSV table, a picture of four stacked SVG charts, and a
 * line-based text form that can be read back. For the picture, runs are grouped by grid value,
 * their samples are reduced to quantiles, and a Frame maps those numbers to pixels. The position
 * of a grid value in GridKeys picks its colour and its place side by side, so legend and charts
 * must walk the keys in the same order. Failed runs are left out of the drawn series but keep
 * their CSV row. A negative time means the event did not happen, and it has to be filtered out
 * before any arithmetic.
 */
#include "sim/balance_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>

namespace eh::sim {
namespace {

// A negative time becomes an empty cell, while 0 is a real time and prints as 0.0.
std::string Seconds(double s) {
  if (s < 0) return {};
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", s);
  return buf;
}

// Quotes a cell only when it holds a comma, a quote or a line feed, and doubles inner quotes: a"b
// becomes "a""b".
std::string CsvCell(const std::string& text) {
  if (text.find_first_of(",\"\n") == std::string::npos) return text;
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

// Serves element text and double-quoted attributes alike, so the apostrophe can stay as it is.
// Working character by character keeps the & of an entity just written from being escaped again.
std::string Xml(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// Axes cuts the last two characters off this result to label its ticks, so the single decimal
// place must stay.
std::string Num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", v);
  return buf;
}

// Failed runs count here too. The result includes stage index 0, which the callers skip by
// starting at 1.
size_t StageColumns(const std::vector<BalanceRun>& runs) {
  size_t n = 0;
  for (const auto& r : runs) n = std::max(n, r.stageAt.size());
  return n;
}

// Interpolates linearly between the two nearest sorted values; q must lie in 0 to 1. For {10, 20,
// 40, 80} and q = 0.25, pos is 0.75, giving 10 + 10 * 0.75 = 17.5. The vector is taken by value so
// that sorting leaves the caller's order alone.
double Quantile(std::vector<double> v, double q) {
  if (v.empty()) return NAN;
  std::sort(v.begin(), v.end());
  const double pos = q * static_cast<double>(v.size() - 1);
  const size_t lo = static_cast<size_t>(std::floor(pos));
  // At q = 1, lo is already the last index, so lo + 1 would read past the end.
  const size_t hi = std::min(lo + 1, v.size() - 1);
  return v[lo] + (v[hi] - v[lo]) * (pos - static_cast<double>(lo));
}

// The runs of one grid value (all runs without a grid).
std::vector<const BalanceRun*> RunsOf(const std::vector<BalanceRun>& runs, const std::string& grid) {
  // The pointers refer into the caller's vector, which must not be changed while they are in use.
  std::vector<const BalanceRun*> out;
  for (const auto& r : runs) {
    if (r.ok && r.grid == grid) out.push_back(&r);
  }
  return out;
}

// Without grid values there is still one key, so the charts draw one series and can divide by the
// number of keys.
std::vector<std::string> GridKeys(const BalanceSetup& setup) {
  if (setup.gridValues.empty()) return {""};
  return setup.gridValues;
}

const char* kColours[] = {"#e4572e", "#17bebb", "#ffc914", "#76b041", "#9b5de5", "#f15bb5", "#00bbf9", "#fee440"};
// Colours repeat after the end of the table: with eight entries, index 8 gets the colour of index
// 0.
const char* Colour(size_t i) { return kColours[i % (sizeof kColours / sizeof kColours[0])]; }

// The label is raw text; whoever writes it into the SVG passes it through Xml.
std::string SeriesLabel(const BalanceSetup& setup, const std::string& grid) {
  return setup.gridPath.empty() ? "all seeds" : setup.gridPath + " = " + grid;
}

// A chart's frame: its box in the picture and the data ranges of its axes.
struct Frame {
  double x = 0, y = 0, w = 0, h = 0;
  double x0 = 0, x1 = 1, y0 = 0, y1 = 1;
  // The data range must not be empty, or this divides by zero. The charts set x0 and x1 so that
  // they differ.
  [[nodiscard]] double Px(double v) const { return x + (v - x0) / (x1 - x0) * w; }
  // SVG y grows downwards, so the value is subtracted from the bottom edge. With y = 100, h = 260
  // and a range of 0 to 4, the value 1 lands at 360 - 65 = 295.
  [[nodiscard]] double Py(double v) const { return y + h - (v - y0) / (y1 - y0) * h; }
};

// Rounds the raw spacing up to 1, 2, 5 or 10 times a power of ten. A range of 60 with 8 ticks
// gives raw 7.5 and mag 1, so the step is 10. The range must be above zero for the logarithm.
double NiceStep(double range, int ticks) {
  const double raw = range / std::max(1, ticks);
  const double mag = std::pow(10.0, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 5.0, 10.0}) {
    if (raw <= m * mag) return m * mag;
  }
  // In exact arithmetic raw is below ten times mag, so this only catches rounding in log10 and
  // pow.
  return 10 * mag;
}

// The frame's data ranges must be set before the call. With logY the y range is already in log10
// units; nothing is converted here.
void Axes(std::ostream& out, const Frame& f, const std::string& title, const std::string& xLabel,
          const std::string& yLabel, bool logY) {
  out << "<g class=\"chart\">\n<text x=\"" << Num(f.x) << "\" y=\"" << Num(f.y - 14)
      << "\" class=\"title\">" << Xml(title) << "</text>\n";
  out << "<rect x=\"" << Num(f.x) << "\" y=\"" << Num(f.y) << "\" width=\"" << Num(f.w) << "\" height=\""
      << Num(f.h) << "\" class=\"plot\"/>\n";
  const double xs = NiceStep(f.x1 - f.x0, 8);
  // Starts at the first multiple of the step inside the range. The small tolerance keeps the last
  // line when repeated addition overshoots x1 by a rounding error.
  for (double v = std::ceil(f.x0 / xs) * xs; v <= f.x1 + 1e-9; v += xs) {
    out << "<line x1=\"" << Num(f.Px(v)) << "\" y1=\"" << Num(f.y) << "\" x2=\"" << Num(f.Px(v)) << "\" y2=\""
        << Num(f.y + f.h) << "\" class=\"grid\"/><text x=\"" << Num(f.Px(v)) << "\" y=\"" << Num(f.y + f.h + 16)
        << "\" class=\"tick\" text-anchor=\"middle\">" << Num(v).substr(0, Num(v).size() - 2) << "</text>\n";
  }
  // On a log axis one unit is one power of ten, so the value 3 is labelled 1e3.
  const double ys = logY ? 1.0 : NiceStep(f.y1 - f.y0, 5);
  for (double v = std::ceil(f.y0 / ys) * ys; v <= f.y1 + 1e-9; v += ys) {
    std::string label = logY ? "1e" + std::to_string(static_cast<int>(v)) : Num(v).substr(0, Num(v).size() - 2);
    out << "<line x1=\"" << Num(f.x) << "\" y1=\"" << Num(f.Py(v)) << "\" x2=\"" << Num(f.x + f.w) << "\" y2=\""
        << Num(f.Py(v)) << "\" class=\"grid\"/><text x=\"" << Num(f.x - 6) << "\" y=\"" << Num(f.Py(v) + 4)
        << "\" class=\"tick\" text-anchor=\"end\">" << label << "</text>\n";
  }
  out << "<text x=\"" << Num(f.x + f.w / 2) << "\" y=\"" << Num(f.y + f.h + 34)
      << "\" class=\"axis\" text-anchor=\"middle\">" << Xml(xLabel) << "</text>\n";
  // The rotation is about the text's own anchor, which turns the label in place instead of
  // swinging it around the picture's origin.
  out << "<text x=\"" << Num(f.x - 48) << "\" y=\"" << Num(f.y + f.h / 2) << "\" class=\"axis\" text-anchor=\"middle\""
      << " transform=\"rotate(-90 " << Num(f.x - 48) << ' ' << Num(f.y + f.h / 2) << ")\">" << Xml(yLabel)
      << "</text>\n</g>\n";
}

// Median and band (25th to 75th percentile, and min to max) per minute.
struct Band {
  // Parallel arrays with one entry per sample index; t is in minutes, the others in the unit of
  // the getter given to BandOf.
  std::vector<double> t, lo, q1, med, q3, hi;
};

// Lines the runs up by sample index, not by time. A run that ended early drops out of the later
// points, which then rest on fewer runs.
template <typename Get>
Band BandOf(const std::vector<const BalanceRun*>& runs, Get get) {
  Band b;
  size_t n = 0;
  for (const auto* r : runs) n = std::max(n, r->samples.size());
  // n is the longest run's length, so v holds at least one value at each index and Quantile does
  // not return NaN here.
  for (size_t i = 0; i < n; ++i) {
    std::vector<double> v;
    double t = 0;
    for (const auto* r : runs) {
      if (i < r->samples.size()) {
        v.push_back(get(r->samples[i]));
        // The last run that has this sample supplies the time for the point, which relies on the
        // runs being sampled at the same moments.
        t = r->samples[i].time;
      }
    }
    b.t.push_back(t / 60.0);
    b.lo.push_back(Quantile(v, 0));
    b.q1.push_back(Quantile(v, 0.25));
    b.med.push_back(Quantile(v, 0.5));
    b.q3.push_back(Quantile(v, 0.75));
    b.hi.push_back(Quantile(v, 1));
  }
  return b;
}

std::string Polyline(const Frame& f, const std::vector<double>& t, const std::vector<double>& v) {
  std::string pts;
  for (size_t i = 0; i < t.size(); ++i) pts += Num(f.Px(t[i])) + "," + Num(f.Py(v[i])) + " ";
  return pts;
}

// Follows the upper edge from left to right and the lower edge back, so the polygon closes without
// crossing itself.
std::string Area(const Frame& f, const std::vector<double>& t, const std::vector<double>& lo,
                 const std::vector<double>& hi) {
  std::string pts = Polyline(f, t, hi);
  // Testing before the decrement lets the unsigned index reach 0 and stop without wrapping.
  for (size_t i = t.size(); i-- > 0;) pts += Num(f.Px(t[i])) + "," + Num(f.Py(lo[i])) + " ";
  return pts;
}

// Without a dash pattern it draws the full range, the middle half and the median, in that order so
// the line lies on top. With one it draws the median alone.
void BandSeries(std::ostream& out, const Frame& f, const Band& b, const std::string& label, const char* colour,
                const char* dash = nullptr) {
  if (b.t.empty()) return;
  out << "<g class=\"series\" data-grid=\"" << Xml(label) << "\">\n";
  if (!dash) {
    out << "<polygon points=\"" << Area(f, b.t, b.lo, b.hi) << "\" fill=\"" << colour << "\" fill-opacity=\"0.12\"/>\n";
    out << "<polygon points=\"" << Area(f, b.t, b.q1, b.q3) << "\" fill=\"" << colour << "\" fill-opacity=\"0.25\"/>\n";
  }
  out << "<polyline points=\"" << Polyline(f, b.t, b.med) << "\" fill=\"none\" stroke=\"" << colour
      << "\" stroke-width=\"2\"" << (dash ? std::string(" stroke-dasharray=\"") + dash + "\"" : "") << "/>\n</g>\n";
}

// Covers the planned length and any sample beyond it, reading only each run's last sample, so
// samples must be in time order. The floor of one minute keeps the axis from having zero width.
double MaxMinutes(const std::vector<BalanceRun>& runs, const BalanceSetup& setup) {
  double m = setup.seconds / 60.0;
  for (const auto& r : runs) {
    if (!r.samples.empty()) m = std::max(m, r.samples.back().time / 60.0);
  }
  return std::max(1.0, m);
}

// y is the first row's text baseline. The 18 pixel row height must match the room WriteReportSvg
// reserves.
void Legend(std::ostream& out, const BalanceSetup& setup, double x, double y) {
  const auto keys = GridKeys(setup);
  for (size_t i = 0; i < keys.size(); ++i) {
    const double yy = y + 18.0 * static_cast<double>(i);
    out << "<rect x=\"" << Num(x) << "\" y=\"" << Num(yy - 10) << "\" width=\"14\" height=\"10\" fill=\"" << Colour(i)
        << "\"/><text x=\"" << Num(x + 20) << "\" y=\"" << Num(yy) << "\" class=\"tick\">"
        << Xml(SeriesLabel(setup, keys[i])) << "</text>\n";
  }
}

void MoneyChart(std::ostream& out, const BalanceSetup& setup, const std::vector<BalanceRun>& runs, Frame f) {
  const auto keys = GridKeys(setup);
  // Money below 1 is drawn as 1, whose logarithm is 0; the logarithm of zero would be minus
  // infinity.
  auto logMoney = [](const BalanceSample& s) { return std::log10(std::max<double>(1.0, static_cast<double>(s.money))); };
  double top = 1;
  for (const auto& r : runs) {
    for (const auto& s : r.samples) top = std::max(top, logMoney(s));
  }
  f.x0 = 0, f.x1 = MaxMinutes(runs, setup), f.y0 = 0, f.y1 = std::ceil(top);
  Axes(out, f, "Money over time (median; bands: middle half and full range of the seeds)", "minutes of play",
       "money (log scale)", true);
  // Quantiles are taken on the logarithms, so a median between two runs is a geometric mean: 100
  // and 10000 give 1000, not 5050.
  for (size_t i = 0; i < keys.size(); ++i) BandSeries(out, f, BandOf(RunsOf(runs, keys[i]), logMoney),
                                                      SeriesLabel(setup, keys[i]), Colour(i));
}

void LevelChart(std::ostream& out, const BalanceSetup& setup, const std::vector<BalanceRun>& runs, Frame f) {
  const auto keys = GridKeys(setup);
  int top = 1;
  for (const auto& r : runs) {
    // The three levels share one axis, so its top is the highest of them all.
    for (const auto& s : r.samples) top = std::max({top, s.size, s.damage, s.cash});
  }
  f.x0 = 0, f.x1 = MaxMinutes(runs, setup), f.y0 = 0, f.y1 = top;
  Axes(out, f, "Upgrade levels over time (size: median and bands; damage dashed, cash dotted: medians)",
       "minutes of play", "level", false);
  for (size_t i = 0; i < keys.size(); ++i) {
    const auto mine = RunsOf(runs, keys[i]);
    const std::string label = SeriesLabel(setup, keys[i]);
    BandSeries(out, f, BandOf(mine, [](const BalanceSample& s) { return double(s.size); }), label, Colour(i));
    BandSeries(out, f, BandOf(mine, [](const BalanceSample& s) { return double(s.damage); }), label + " (damage)",
               Colour(i), "6 4");
    BandSeries(out, f, BandOf(mine, [](const BalanceSample& s) { return double(s.cash); }), label + " (cash)",
               Colour(i), "2 3");
  }
}

void StageChart(std::ostream& out, const BalanceSetup& setup, const std::vector<BalanceRun>& runs, Frame f) {
  const auto keys = GridKeys(setup);
  // At least two, so that the axis from 0.5 to stages - 0.5 has a width even when no stage was
  // reached.
  const size_t stages = std::max<size_t>(2, StageColumns(runs));
  f.x0 = 0.5, f.x1 = static_cast<double>(stages) - 0.5, f.y0 = 0, f.y1 = MaxMinutes(runs, setup);
  Axes(out, f, "Time to reach each stage (median dot; whiskers: fastest to slowest seed)", "stage",
       "minutes of play", false);
  // The grid values share 60% of a stage's width. With 840 pixels, 5 stage columns and 3 keys that
  // is 840 / 4 * 0.6 / 3 = 42 pixels each.
  const double slot = f.w / (f.x1 - f.x0) * 0.6 / static_cast<double>(keys.size());
  for (size_t g = 0; g < keys.size(); ++g) {
    out << "<g class=\"series\" data-grid=\"" << Xml(SeriesLabel(setup, keys[g])) << "\">\n";
    const auto mine = RunsOf(runs, keys[g]);
    for (size_t s = 1; s < stages; ++s) {
      std::vector<double> v;
      for (const auto* r : mine) {
        // Runs that did not reach the stage are left out, so the median speaks only for those that
        // did; the tooltip gives both counts.
        if (s < r->stageAt.size() && r->stageAt[s] >= 0) v.push_back(r->stageAt[s] / 60.0);
      }
      if (v.empty()) continue;
      // Centres the group on the stage: three keys with a slot of 42 sit at -42, 0 and +42 pixels.
      const double x = f.Px(static_cast<double>(s)) + slot * (static_cast<double>(g) - (keys.size() - 1) / 2.0);
      out << "<line x1=\"" << Num(x) << "\" y1=\"" << Num(f.Py(Quantile(v, 0))) << "\" x2=\"" << Num(x) << "\" y2=\""
          << Num(f.Py(Quantile(v, 1))) << "\" stroke=\"" << Colour(g) << "\" stroke-width=\"2\"/>"
          << "<circle cx=\"" << Num(x) << "\" cy=\"" << Num(f.Py(Quantile(v, 0.5))) << "\" r=\"4\" fill=\""
          << Colour(g) << "\"><title>stage " << s << ": " << v.size() << " of " << mine.size()
          << " runs, median " << Num(Quantile(v, 0.5)) << " min</title></circle>\n";
    }
    out << "</g>\n";
  }
}

// The minutes the histogram spans: the first Big Bangs seen, with a margin.
void BigBangRange(const std::vector<BalanceRun>& runs, double span, double* lo, double* hi) {
  *lo = span, *hi = 0;
  for (const auto& r : runs) {
    if (r.ok && r.firstBigBangAt >= 0) *lo = std::min(*lo, r.firstBigBangAt / 60), *hi = std::max(*hi, r.firstBigBangAt / 60);
  }
  // The bounds start out crossed and stay so when no successful run had a Big Bang; the whole span
  // is shown then.
  if (*hi < *lo) *lo = 0, *hi = span;
  // Times from 30 to 50 get a margin of 3 and span 27 to 53. The minimum of 2 keeps the range open
  // when all times are equal, as BigBangChart divides by it.
  const double pad = std::max(2.0, (*hi - *lo) * 0.15);
  *lo = std::max(0.0, std::floor(*lo - pad)), *hi = std::ceil(*hi + pad);
}

void BigBangChart(std::ostream& out, const BalanceSetup& setup, const std::vector<BalanceRun>& runs, Frame f) {
  const auto keys = GridKeys(setup);
  const int bins = 16;
  double lo = 0, hi = 1;
  BigBangRange(runs, MaxMinutes(runs, setup), &lo, &hi);
  std::vector<std::vector<int>> counts(keys.size(), std::vector<int>(bins, 0));
  std::vector<int> never(keys.size(), 0);
  int top = 1;
  for (size_t g = 0; g < keys.size(); ++g) {
    for (const auto* r : RunsOf(runs, keys[g])) {
      if (r->firstBigBangAt < 0) {
        ++never[g];
        continue;
      }
      // With a range of 27 to 53, minute 30 gives 3 / 26 * 16 = 1.85 and falls in bin 1. The clamp
      // puts a time right at the upper end into the last bin.
      const int b = std::clamp(static_cast<int>((r->firstBigBangAt / 60.0 - lo) / (hi - lo) * bins), 0, bins - 1);
      top = std::max(top, ++counts[g][static_cast<size_t>(b)]);
    }
  }
  f.x0 = lo, f.x1 = hi, f.y0 = 0, f.y1 = top;
  Axes(out, f, "First Big Bang: how many seeds set it off when", "minutes of play", "runs", false);
  const double binW = f.w / bins, barW = binW * 0.8 / static_cast<double>(keys.size());
  for (size_t g = 0; g < keys.size(); ++g) {
    out << "<g class=\"series\" data-grid=\"" << Xml(SeriesLabel(setup, keys[g])) << "\">\n";
    for (int b = 0; b < bins; ++b) {
      const int c = counts[g][static_cast<size_t>(b)];
      if (c == 0) continue;
      // Bars fill 80% of a bin, side by side in key order, after a 10% margin on the left.
      const double x = f.x + binW * b + binW * 0.1 + barW * static_cast<double>(g);
      out << "<rect x=\"" << Num(x) << "\" y=\"" << Num(f.Py(c)) << "\" width=\"" << Num(barW) << "\" height=\""
          << Num(f.y + f.h - f.Py(c)) << "\" fill=\"" << Colour(g) << "\"><title>" << c << " runs</title></rect>\n";
    }
    // The colour is set through style because the stylesheet's fill for text would override a
    // plain fill attribute.
    out << "<text x=\"" << Num(f.x + f.w - 6) << "\" y=\"" << Num(f.y + 18 + 16.0 * static_cast<double>(g))
        << "\" class=\"tick\" text-anchor=\"end\" style=\"fill:" << Colour(g) << "\">" << never[g] << " of "
        << RunsOf(runs, keys[g]).size() << " runs without a Big Bang</text>\n</g>\n";
  }
}

// Switches to hours from 3600 seconds and keeps three significant digits: 5400 gives 1.5 h, 1800
// gives 30 min.
std::string DurationText(double seconds) {
  char buf[48];
  if (seconds >= 3600) std::snprintf(buf, sizeof buf, "%.3g h", seconds / 3600);
  else std::snprintf(buf, sizeof buf, "%.3g min", seconds / 60);
  return buf;
}

}  // namespace

std::string EncodeRun(const BalanceRun& run) {
  std::ostringstream out;
  // 17 significant digits are enough for a double to come back from text unchanged.
  out.precision(17);
  // DecodeRun takes grid and failure as the rest of their line, so spaces survive but neither may
  // contain a line break.
  out << "seed " << run.seed << "\ngrid " << run.grid << "\nok " << (run.ok ? 1 : 0) << "\nfailure " << run.failure
      << "\nfirstBoss " << run.firstBossAt << "\nfirstBigBang " << run.firstBigBangAt << "\nmoney " << run.finalMoney
      << "\n";
  // The index is not written; it follows from the order of the lines, so entries of -1 must be
  // written too.
  for (double s : run.stageAt) out << "stage " << s << "\n";
  for (const auto& s : run.samples) {
    out << "row " << s.time << ' ' << s.money << ' ' << s.size << ' ' << s.damage << ' ' << s.cash << ' ' << s.stage
        << ' ' << s.bossesWon << ' ' << s.prestige << "\n";
  }
  return out.str();
}

// Resets the result first, then fills it line by line, so after a failure it holds whatever came
// before the bad line. Unknown keys and empty lines are errors; missing keys leave the defaults,
// so empty text yields a run with ok false.
bool DecodeRun(const std::string& text, BalanceRun* out, std::string* error) {
  std::istringstream in(text);
  std::string line;
  *out = BalanceRun{};
  while (std::getline(in, line)) {
    const size_t sp = line.find(' ');
    const std::string key = line.substr(0, sp), rest = sp == std::string::npos ? "" : line.substr(sp + 1);
    std::istringstream v(rest);
    if (key == "seed") v >> out->seed;
    else if (key == "grid") out->grid = rest;
    else if (key == "ok") out->ok = rest == "1";
    else if (key == "failure") out->failure = rest;
    else if (key == "firstBoss") v >> out->firstBossAt;
    else if (key == "firstBigBang") v >> out->firstBigBangAt;
    else if (key == "money") v >> out->finalMoney;
    else if (key == "stage") out->stageAt.push_back(0), v >> out->stageAt.back();
    else if (key == "row") {
      BalanceSample s;
      // The field order must match the row line in EncodeRun.
      v >> s.time >> s.money >> s.size >> s.damage >> s.cash >> s.stage >> s.bossesWon >> s.prestige;
      out->samples.push_back(s);
    } else {
      *error = "unreadable run result line: " + line;
      return false;
    }
    // A number that cannot be read marks v as failed. The three keys named here use rest directly
    // and do not read from v.
    if (v.fail() && key != "grid" && key != "failure" && key != "ok") {
      *error = "unreadable run result line: " + line;
      return false;
    }
  }
  return true;
}

// Appends to the output without clearing it, and rows read before a bad one stay there. A blank
// line after the header counts as bad.
bool ParseReportRows(const std::string& csv, std::vector<BalanceSample>* out, std::string* error) {
  std::istringstream in(csv);
  std::string line;
  bool header = true;
  while (std::getline(in, line)) {
    if (header) {
      header = false;
      continue;
    }
    BalanceSample s;
    // Takes the single separator character between each pair of the eight values.
    char c[7];
    std::istringstream v(line);
    v >> s.time >> c[0] >> s.money >> c[1] >> s.size >> c[2] >> s.damage >> c[3] >> s.cash >> c[4] >> s.stage >>
        c[5] >> s.bossesWon >> c[6] >> s.prestige;
    if (v.fail()) {
      *error = "unreadable report row: " + line;
      return false;
    }
    out->push_back(s);
  }
  return true;
}

// The header and the rows test the same conditions for the grid and stage columns; change them
// together or the cells shift.
void WriteRunsCsv(std::ostream& out, const BalanceSetup& setup, const std::vector<BalanceRun>& runs) {
  const size_t stages = StageColumns(runs);
  out << "seed";
  if (!setup.gridPath.empty()) out << ',' << CsvCell(setup.gridPath);
  out << ",first_boss_s";
  for (size_t s = 1; s < stages; ++s) out << ",stage_" << s << "_s";
  out << ",first_big_bang_s,money_end\n";
  for (const auto& r : runs) {
    out << r.seed;
    if (!setup.gridPath.empty()) out << ',' << CsvCell(r.grid);
    out << ',' << Seconds(r.firstBossAt);
    for (size_t s = 1; s < stages; ++s) out << ',' << (s < r.stageAt.size() ? Seconds(r.stageAt[s]) : "");
    // A failed run gets an empty money cell, so it cannot be mistaken for a run that ended with 0.
    out << ',' << Seconds(r.firstBigBangAt) << ',' << (r.ok ? std::to_string(r.finalMoney) : "") << "\n";
  }
}

void WriteReportSvg(std::ostream& out, const BalanceSetup& setup, const std::vector<BalanceRun>& runs) {
  const double width = 960, chartH = 260, gap = 110, left = 90, top = 120;
  const double legendRows = static_cast<double>(GridKeys(setup).size()) * 18;
  // Four charts with their gaps come to 4 * 370 = 1480 pixels; with a single legend row the height
  // is 120 + 18 + 1480 = 1618.
  const double height = top + legendRows + 4 * (chartH + gap);
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << Num(width)
      << "\" height=\"" << Num(height) << "\" viewBox=\"0 0 " << Num(width) << ' ' << Num(height) << "\">\n"
      << "<style>text{font-family:sans-serif;fill:#dde}.title{font-size:15px;font-weight:bold}"
         ".tick{font-size:11px}.axis{font-size:12px}.plot{fill:#161630;stroke:#556}.grid{stroke:#2a2a4a}</style>\n"
      << "<rect width=\"100%\" height=\"100%\" fill=\"#0b0b1e\"/>\n";
  int failed = 0;
  // Failures are counted for the heading because the chart series leave those runs out.
  for (const auto& r : runs) failed += r.ok ? 0 : 1;
  out << "<text x=\"" << Num(left) << "\" y=\"40\" style=\"font-size:22px;font-weight:bold\">Event Horizon balance"
      << " report</text>\n<text x=\"" << Num(left) << "\" y=\"64\" class=\"axis\">bot " << Xml(setup.bot) << ", "
      << setup.seeds << " seeds, " << DurationText(setup.seconds) << " of play each"
      << (setup.gridPath.empty() ? "" : ", grid over " + Xml(setup.gridPath)) << ", " << runs.size() << " runs"
      << (failed ? ", " + std::to_string(failed) + " failed" : "") << "</text>\n";
  Legend(out, setup, left, 90);
  Frame f{left, top + legendRows, width - left - 30, chartH};
  MoneyChart(out, setup, runs, f);
  // Only the vertical position moves on. Each chart works on its own copy of the frame, so the
  // data ranges it sets do not reach the next one.
  f.y += chartH + gap;
  LevelChart(out, setup, runs, f);
  f.y += chartH + gap;
  StageChart(out, setup, runs, f);
  f.y += chartH + gap;
  BigBangChart(out, setup, runs, f);
  out << "</svg>\n";
}

}  // namespace eh::sim
