#pragma once
// Unattended runs from the command line: rank queries and site overviews for cron or a timer,
// the registered sites and their rank settings, with no window and no display, through the same
// walkers, pages, rules and database as the program.
namespace tandor {

// Whether the arguments ask for a command rather than the program's windows.
bool isCommandLine(int argc, char** argv);
// Runs the command and returns the exit status: 0 when every walk gave an answer, 1 when some
// result or measure page could not be opened, 2 for a usage error or a refusal (nothing changed).
int runCommandLine(int argc, char** argv);

}  // namespace tandor
