#pragma once
// The bounds of the command line's numeric options. A value outside its option's bounds, or one
// that is no number, is a usage error: it would otherwise become no time limit, no pause or more
// browser processes than the machine can hold.
#include <QString>

namespace tandor {

// --timeout: whole seconds, 1 to 3600 (an hour).
// --pause: seconds, fractions allowed, 0 to 3600 (an hour).
// --parallel: whole walks, 1 to MostParallelWalks().
// --pages: whole result pages, 1 to 100 (the rank page offers up to 100).
// --retry: whole rounds of asking again for unanswered walks, 0 to 10.
struct BoundedOption {
  double value = 0;
  QString problem;  // the usage error's text; empty when the value is within the bounds
};
BoundedOption ReadBoundedOption(const QString& name, const QString& text);

// Walks at once that the machine holds: one per 128 MB of its memory, at least 4 (the default)
// and at most 64.
int MostParallelWalks();

}  // namespace tandor
