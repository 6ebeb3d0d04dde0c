#pragma once
// The command line as the commands read it: the command, its site, its options, each option's
// value checked by a function of its own.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "data/TableOutput.h"
#include "ranking/RankRules.h"

namespace tandor {

struct CommandLineOptions {
  // rank, overview, sites, settings, changes or copy; empty for --help, --version, --where
  QString command;
  QString action;  // of sites: empty (the list), "add" or "remove"
  QString site;    // of copy: the database copied from
  QString target;  // of copy: the database copied to
  bool all = false;
  bool movedOnly = false;  // changes: leave out the keywords that did not move
  std::optional<QString> keywords;
  std::optional<QList<SearchEngine>> engines;
  std::optional<int> pages;
  std::optional<QString> name;
  int parallel = 4;
  double pauseSeconds = 2;
  int timeoutSeconds = 30;
  std::optional<int> retries;
  bool worker = false;  // rank: one of several workers sharing the day's walks on a server
  int leaseSeconds = 300;
  QString database;
  std::optional<OutputFormat> format;  // none: each command's plain output
  bool help = false;
  bool version = false;
  bool where = false;
  bool verbose = false;  // also the browser engine's and Qt's own lines on standard error
};

// A command line that cannot be run: what is wrong, and the command whose usage to show (empty:
// the general usage).
struct UsageError {
  QString text;
  QString command;
};

// Reads the arguments (the program's name first). Throws UsageError.
CommandLineOptions ParseCommandLine(const QStringList& arguments);

// The usage text of one command, or the general one for an empty or unknown command.
QString UsageText(const QString& command);

// The checks of the option values, one per option; each throws UsageError naming the option.
int PagesOption(const QString& value);
int ParallelOption(const QString& value);
double PauseOption(const QString& value);
int TimeoutOption(const QString& value);
int RetryOption(const QString& value);
int LeaseOption(const QString& value);
QList<SearchEngine> EnginesOption(const QString& value);
OutputFormat FormatOption(const QString& value);

}  // namespace tandor
