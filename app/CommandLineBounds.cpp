/*
 * Checks the text of the command line's numeric options against a table of bounds and turns it
 * into a number, or into the usage message that names the option, its range and the text given.
 * The ceiling of --parallel comes from the machine's physical memory, which is read again on every
 * check.
 */
#include "app/CommandLineBounds.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>

namespace tandor {
namespace {

struct Bounds {
  const char* name;
  double least;
  double most;
  bool whole;
  const char* unit;
};

}  // namespace

// Memory is the physical page count times the page size. When sysconf fails or reports zero, the
// result is the floor of 4. For example, 2048 MB divided by 128 gives 16; 256 MB gives 2, which is
// raised to 4; 16 GB gives 128, which is cut to 64.
int MostParallelWalks() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return 4;
  const double megabytes = double(pages) * double(pageSize) / (1024.0 * 1024.0);
  return std::clamp(static_cast<int>(megabytes / 128), 4, 64);
}

BoundedOption ReadBoundedOption(const QString& name, const QString& text) {
  // The table is built on each call, so the upper bound of --parallel is whatever
  // MostParallelWalks() gives at that moment.
  const Bounds all[] = {{"--timeout", 1, 3600, true, "seconds"},
                        {"--pause", 0, 3600, false, "seconds"},
                        {"--parallel", 1, double(MostParallelWalks()), true, "walks"},
                        {"--pages", 1, 100, true, "pages"},
                        {"--retry", 0, 10, true, "rounds"},
                        {"--lease", 5, 86400, true, "seconds"}};
  const Bounds* bounds = std::find_if(std::begin(all), std::end(all), [&](const Bounds& b) {
    return name == QLatin1String(b.name);
  });
  BoundedOption option;
  if (bounds == std::end(all)) {
    option.problem = QStringLiteral("unknown option: ") + name;
    return option;
  }
  bool ok = false;
  // Whole options use toInt, so "2.5" for --timeout fails instead of being rounded. toInt also
  // leaves the value 0 when it fails.
  if (bounds->whole) {
    option.value = text.trimmed().toInt(&ok);
  } else {
    option.value = text.trimmed().toDouble(&ok);
    ok = ok && std::isfinite(option.value);
  }
  // The message keeps the untrimmed text and leaves the value set, so callers must test problem.
  // For example, "--pages" with "0" reads: --pages needs a whole number from 1 to 100 pages, not
  // "0".
  if (!ok || option.value < bounds->least || option.value > bounds->most) {
    option.problem = QStringLiteral("%1 needs %2 from %3 to %4 %5, not \"%6\"")
                         .arg(name, bounds->whole ? QStringLiteral("a whole number")
                                                  : QStringLiteral("a number"))
                         .arg(bounds->least)
                         .arg(bounds->most)
                         .arg(QLatin1String(bounds->unit), text);
  }
  return option;
}

}  // namespace tandor
