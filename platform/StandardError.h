#pragma once
// The standard error of an unattended run. cron mails whatever a run writes there, so it carries
// the program's own lines only: Qt's messages and the browser engine's own lines (its set-up, its
// flags, those of its helper processes) go there only when asked for.
#include <QString>

namespace tandor {

// From now on standard error carries only what WriteOwnErrorLine writes, unless verbose: anything
// else written to it, by this process or by the processes it starts, is dropped.
void KeepStandardErrorForOwnLines(bool verbose);
// One line of the program's own on standard error.
void WriteOwnErrorLine(const QString& line);

}  // namespace tandor
