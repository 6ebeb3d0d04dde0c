/*
 * Reads the command line in two passes with QCommandLineParser. The first pass takes every option
 * and finds the command word; the second takes only that command's options, so an option that
 * belongs to another command is an error. One option table drives both the parsing and the help
 * text, and a table of synopses and descriptions completes the usage. After the second pass, every
 * given value goes through its check function and is stored in CommandLineOptions, and then the
 * positional arguments are checked against the command. Each failure throws UsageError, which
 * carries the command whose usage should be shown.
 */
#include "app/CommandLineOptions.h"

#include <QCommandLineParser>

#include "app/CommandLineBounds.h"

namespace tandor {
namespace {

// These six words are what ParseCommandLine accepts as a command, what commandIn looks for, and
// what UsageText uses to tell a known command from the general usage.
const QStringList kCommands = {QStringLiteral("rank"),    QStringLiteral("overview"),
                               QStringLiteral("sites"),   QStringLiteral("settings"),
                               QStringLiteral("changes"), QStringLiteral("copy")};

// An option and the commands that take it (none listed: the program itself, without a command).
struct OptionEntry {
  QCommandLineOption option;
  // An empty QString in this list stands for the program run without a command, which matches the
  // empty options.command in ParseCommandLine.
  QStringList commands;
};

// QCommandLineOption takes the description before the value name; this helper lets the table keep
// the order name, value, description.
QCommandLineOption valued(const QString& name, const QString& valueName,
                          const QString& description) {
  return QCommandLineOption(name, description, valueName);
}

// With no value name the parser treats the option as a switch. The list of names allows both a
// short and a long name, as --help has with -h.
QCommandLineOption flag(const QStringList& names, const QString& description) {
  return QCommandLineOption(names, description);
}

// The table is built once on the first call and then shared. Its order is the order of the help
// text. --help is listed for every command and for none. --version and --where are listed only for
// no command, so "tandor rank --version" passes the first reading but fails the second.
const QList<OptionEntry>& optionEntries() {
  static const QList<OptionEntry> entries = {
      {flag({QStringLiteral("all")}, QStringLiteral("every registered site")),
       {QStringLiteral("rank"), QStringLiteral("overview"), QStringLiteral("settings"),
        QStringLiteral("changes")}},
      {flag({QStringLiteral("moved-only")}, QStringLiteral("only the keywords that moved")),
       {QStringLiteral("changes")}},
      {valued(QStringLiteral("keywords"), QStringLiteral("\"k1|k2\""),
              QStringLiteral("the keywords, \"|\" between two")),
       {QStringLiteral("rank"), QStringLiteral("settings")}},
      {valued(QStringLiteral("engines"), QStringLiteral("baidu,google"),
              QStringLiteral("the search engines asked")),
       {QStringLiteral("rank"), QStringLiteral("settings"), QStringLiteral("changes")}},
      {valued(QStringLiteral("pages"), QStringLiteral("N"),
              QStringLiteral("result pages looked through, 1 to N (N at most 100)")),
       {QStringLiteral("rank"), QStringLiteral("settings")}},
      {valued(QStringLiteral("retry"), QStringLiteral("N"),
              QStringLiteral("rounds of asking again for unanswered walks at the end (default 1; 0 "
                             "to 10)")),
       {QStringLiteral("rank")}},
      {flag({QStringLiteral("worker")},
            QStringLiteral("share the day's walks with the other workers on a server database")),
       {QStringLiteral("rank")}},
      {valued(QStringLiteral("lease"), QStringLiteral("SECONDS"),
              QStringLiteral("with --worker: a claimed walk goes back to the others when its "
                             "worker has not renewed it for so long (default 300; 5 to 86400)")),
       {QStringLiteral("rank")}},
      {valued(
           QStringLiteral("parallel"), QStringLiteral("N"),
           QStringLiteral("walks at once (default 4; at most one per 128 MB of memory, 4 to 64)")),
       kCommands},
      {valued(QStringLiteral("pause"), QStringLiteral("SECONDS"),
              QStringLiteral("pause between two requests to the same search engine (default 2; 0 "
                             "to 3600)")),
       kCommands},
      {valued(QStringLiteral("timeout"), QStringLiteral("SECONDS"),
              QStringLiteral("time limit of each page load (default 30; 1 to 3600)")),
       kCommands},
      {valued(QStringLiteral("name"), QStringLiteral("NAME"),
              QStringLiteral("the site's name (sites add; default: its address)")),
       {QStringLiteral("sites")}},
      {valued(QStringLiteral("database"), QStringLiteral("FILE|postgresql://USER@HOST[:PORT]/NAME"),
              QStringLiteral("another database than the data folder's (the password of a "
                             "server comes from ~/.pgpass or PGPASSWORD)")),
       kCommands},
      {valued(QStringLiteral("format"), QStringLiteral("tsv|csv|json"),
              QStringLiteral("the output: tab-separated (default), CSV or JSON")),
       kCommands},
      {flag({QStringLiteral("verbose")},
            QStringLiteral("also the browser engine's and Qt's own lines on standard error")),
       kCommands},
      {flag({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("this text")),
       kCommands + QStringList{QString()}},
      {flag({QStringLiteral("version")}, QStringLiteral("the program's version")), {QString()}},
      {flag({QStringLiteral("where")},
            QStringLiteral("the data folder (database, reports) that the program uses")),
       {QString()}},
  };
  return entries;
}

// Every option when command is null, else the options of that command.
void addOptions(QCommandLineParser& parser, const std::optional<QString>& command) {
  for (const OptionEntry& entry : optionEntries()) {
    // When a command is given and is empty, only the entries listed for no command are added:
    // help, version and where.
    if (!command || entry.commands.contains(*command)) parser.addOption(entry.option);
  }
}

struct CommandUsage {
  QString command;
  QStringList synopsis;
  QString description;
};

// The synopses and descriptions of the commands, in the order UsageText prints them. Each command
// appears once.
const QList<CommandUsage>& commandUsages() {
  static const QList<CommandUsage> usages = {
      {QStringLiteral("rank"),
       {QStringLiteral("tandor rank SITE [--keywords \"k1|k2\"] [--engines baidu,google] "
                       "[--pages N] [--retry N]"),
        QStringLiteral("tandor rank --all [--keywords ...] [--engines ...] [--pages N] "
                       "[--retry N]"),
        QStringLiteral("tandor rank --all --worker [--lease SECONDS] --database "
                       "postgresql://...")},
       QStringLiteral("Where the site ranks for its keywords; options left out come from its "
                      "stored settings.\nThe settings and the answered rows are saved as the "
                      "rank page saves them.")},
      {QStringLiteral("overview"),
       {QStringLiteral("tandor overview SITE | --all")},
       QStringLiteral("The site overview; the day's row is kept as the overview page keeps it.")},
      {QStringLiteral("sites"),
       {QStringLiteral("tandor sites"), QStringLiteral("tandor sites add SITE [--name NAME]"),
        QStringLiteral("tandor sites remove SITE")},
       QStringLiteral("The registered sites; add or remove one as the site manager does (a "
                      "removed site's history stays).\nremove takes a site's name or its "
                      "address.")},
      {QStringLiteral("settings"),
       {QStringLiteral("tandor settings SITE | --all"),
        QStringLiteral("tandor settings SITE --keywords \"k1|k2\" [--engines baidu,google] "
                       "[--pages N]")},
       QStringLiteral("The rank settings that the rank command would use; with options, stores "
                      "a settings row as the rank page does when a query starts.")},
      {QStringLiteral("changes"),
       {QStringLiteral("tandor changes SITE | --all [--engines baidu,google] [--moved-only]")},
       QStringLiteral("What moved between the last two saved checks of each keyword: one line "
                      "per keyword and engine,\nthe change as the rank history shows it (↑N, ↓N, "
                      "持平, 新进, 跌出, 首次) and the ranking page last.")},
      {QStringLiteral("copy"),
       {QStringLiteral("tandor copy FROM TO")},
       QStringLiteral(
           "Copies every table of one database (a file, or postgresql://USER@HOST[:PORT]/"
           "NAME) into another, in one transaction; a file that does not exist is "
           "made, a database that holds rows is refused.")},
  };
  return usages;
}

// The options of the command, or every option when command is null.
QString optionLines(const std::optional<QString>& command) {
  QString text = QStringLiteral("Options:\n");
  for (const OptionEntry& entry : optionEntries()) {
    if (command && !entry.commands.contains(*command)) continue;
    QStringList names;
    for (const QString& name : entry.option.names())
      names << (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
    QString left = names.join(QStringLiteral(", "));
    if (!entry.option.valueName().isEmpty()) left += QLatin1Char(' ') + entry.option.valueName();
    // A negative field width left-aligns the names and value within 28 columns. A longer left part
    // is not cut; it pushes the description to the right.
    text += QStringLiteral("  %1 %2\n").arg(left, -28).arg(entry.option.description());
  }
  return text;
}

// This note closes every usage text, general or for a single command.
const char* const kOutputNote =
    "Rows go to standard output (tab-separated with a header line unless --format says\n"
    "otherwise); progress and problems go to standard error. Exit status: 0 when every walk\n"
    "and measure gave an answer, 1 when some did not (a page that could not be opened, was not\n"
    "the page asked for, or asked for verification; those rows are reported, not saved), 2 for\n"
    "a usage error, a refusal or a database that cannot serve the run (nothing is changed\n"
    "then).\n";

// Every usage failure ends here. An empty command asks for the general usage, and ParseCommandLine
// fills in the command for errors raised while options are read.
[[noreturn]] void refuse(const QString& text, const QString& command) {
  throw UsageError{text, command};
}

// A numeric option within its bounds; anything else is a usage error.
double boundedOption(const QString& name, const QString& value) {
  // The problem text already names the option, its range and the bad text, so it is thrown as it
  // stands.
  const BoundedOption option = ReadBoundedOption(name, value);
  if (!option.problem.isEmpty()) refuse(option.problem, {});
  return option.value;
}

// No parsing happens here: the result is the first argument after the program's name that equals a
// command word. It is used only when the first reading fails, so the error can still show that
// command's usage.
QString commandIn(const QStringList& arguments) {
  for (const QString& argument : arguments.mid(1)) {
    if (kCommands.contains(argument)) return argument;
  }
  return {};
}

void readCommandOptions(const QCommandLineParser& parser, CommandLineOptions& options) {
  // The options found on the line: asking for an option the command does not take is no error.
  const QStringList found = parser.optionNames();
  auto isSet = [&](const char* name) { return found.contains(QString::fromLatin1(name)); };
  // An option given more than once has its last value, but every value given must be sound.
  auto value = [&](const char* name) { return parser.values(QString::fromLatin1(name)).last(); };
  auto checkEvery = [&](const char* name, auto check) {
    // Only options on the line: asking the parser for one the command lacks makes it complain.
    if (!isSet(name)) return;
    for (const QString& given : parser.values(QString::fromLatin1(name))) check(given);
  };
  // Every given value of an option is checked before any is stored, so "--pages 0 --pages 5" is
  // refused even though the last value is sound.
  checkEvery("engines", EnginesOption);
  checkEvery("pages", PagesOption);
  checkEvery("retry", RetryOption);
  checkEvery("parallel", ParallelOption);
  checkEvery("pause", PauseOption);
  checkEvery("timeout", TimeoutOption);
  checkEvery("lease", LeaseOption);
  options.all = isSet("all");
  options.movedOnly = isSet("moved-only");
  options.verbose = isSet("verbose");
  if (isSet("keywords")) options.keywords = value("keywords");
  // EnginesOption runs again on the last value, this time to keep the list it returns.
  if (isSet("engines")) options.engines = EnginesOption(value("engines"));
  if (isSet("pages")) options.pages = PagesOption(value("pages"));
  if (isSet("retry")) options.retries = RetryOption(value("retry"));
  if (isSet("parallel")) options.parallel = ParallelOption(value("parallel"));
  if (isSet("pause")) options.pauseSeconds = PauseOption(value("pause"));
  if (isSet("timeout")) options.timeoutSeconds = TimeoutOption(value("timeout"));
  if (isSet("name")) options.name = value("name");
  // worker is read before the lease check below, which depends on it.
  options.worker = isSet("worker");
  // --lease is refused without --worker, even when its value is within bounds.
  if (isSet("lease") && !options.worker) refuse(QStringLiteral("--lease belongs to --worker"), {});
  if (isSet("lease")) options.leaseSeconds = LeaseOption(value("lease"));
  // This stays empty when --database is not given.
  if (isSet("database")) options.database = value("database");
  if (isSet("format")) options.format = FormatOption(value("format"));
}

// The command's own arguments after its name: SITE, or for sites its action and SITE.
void readPositional(QStringList positional, CommandLineOptions& options) {
  const QString& command = options.command;
  // For sites, the first argument is the action and exactly one SITE must follow it. For example,
  // "sites add example.org" gives the action add and the site example.org. Plain "sites" leaves
  // both empty and lists the sites.
  if (command == QLatin1String("sites") && !positional.isEmpty()) {
    options.action = positional.takeFirst();
    if (options.action != QLatin1String("add") && options.action != QLatin1String("remove"))
      refuse(QStringLiteral("unknown sites action: ") + options.action, command);
    if (positional.size() != 1)
      refuse(QStringLiteral("sites %1 needs one SITE").arg(options.action), command);
  }
  // copy alone takes two arguments: FROM goes into site and TO into target. The --all check below
  // does not apply to it.
  if (command == QLatin1String("copy")) {
    if (positional.size() != 2) refuse(QStringLiteral("copy needs FROM and TO"), command);
    options.site = positional[0];
    options.target = positional[1];
    return;
  }
  // Every other command takes at most one argument. The error names the first one too many.
  if (positional.size() > 1)
    refuse(QStringLiteral("unexpected argument: ") + positional[1], command);
  // value(0) gives an empty string when there is no argument.
  options.site = positional.value(0);
  if (command == QLatin1String("sites")) {
    // --name is refused for the list and for remove, because only add stores a name.
    if (options.name && options.action != QLatin1String("add"))
      refuse(QStringLiteral("--name belongs to sites add"), command);
    return;
  }
  // Exactly one of SITE and --all must be given. With neither, the site is empty and all is false,
  // so both sides are true and the command is refused. With both, both sides are false and it is
  // refused as well.
  if (options.site.isEmpty() == !options.all)
    refuse(command + QStringLiteral(" needs one SITE or --all"), command);
  // settings --all alone shows the settings of every site. Storing keywords, engines or pages
  // needs one SITE.
  if (command == QLatin1String("settings") && options.all &&
      (options.keywords || options.engines || options.pages))
    refuse(QStringLiteral("settings are stored for one SITE, not --all"), command);
}

}  // namespace

int PagesOption(const QString& value) {
  // The value was read with toInt, so this cast drops nothing. The same holds for the other whole
  // options below; --pause alone keeps fractions.
  return static_cast<int>(boundedOption(QStringLiteral("--pages"), value));
}

int ParallelOption(const QString& value) {
  return static_cast<int>(boundedOption(QStringLiteral("--parallel"), value));
}

double PauseOption(const QString& value) { return boundedOption(QStringLiteral("--pause"), value); }

int TimeoutOption(const QString& value) {
  return static_cast<int>(boundedOption(QStringLiteral("--timeout"), value));
}

int LeaseOption(const QString& value) {
  return static_cast<int>(boundedOption(QStringLiteral("--lease"), value));
}

int RetryOption(const QString& value) {
  return static_cast<int>(boundedOption(QStringLiteral("--retry"), value));
}

QList<SearchEngine> EnginesOption(const QString& value) {
  QList<SearchEngine> engines;
  // Empty parts are skipped and each name is trimmed, so "baidu, google" gives both engines. A
  // repeated name is kept twice. The error shows the name untrimmed.
  for (const QString& name : value.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    if (name.trimmed() == QLatin1String("baidu")) {
      engines << SearchEngine::Baidu;
    } else if (name.trimmed() == QLatin1String("google")) {
      engines << SearchEngine::Google;
    } else {
      refuse(QStringLiteral("unknown engine: ") + name, {});
    }
  }
  // A value made only of commas, such as ",,", leaves the list empty and is refused.
  if (engines.isEmpty()) refuse(QStringLiteral("--engines names no engine"), {});
  return engines;
}

OutputFormat FormatOption(const QString& value) {
  const std::optional<OutputFormat> format = OutputFormatNamed(value);
  if (!format) refuse(QStringLiteral("--format is tsv, csv or json, not ") + value, {});
  return *format;
}

QString UsageText(const QString& command) {
  QString text = QStringLiteral("Usage:\n");
  for (const CommandUsage& usage : commandUsages()) {
    // An empty or unknown command prints every synopsis; a known one prints only its own.
    if (!kCommands.contains(command) || usage.command == command) {
      for (const QString& line : usage.synopsis) text += QStringLiteral("  ") + line + '\n';
    }
  }
  // The general usage adds the lines for running without a command and lists every option. A known
  // command adds its description and only its own options.
  if (!kCommands.contains(command)) {
    text += QStringLiteral("  tandor --where | --version | --help\n");
    text += QStringLiteral("  tandor COMMAND --help      the options of one command\n");
    text += optionLines(std::nullopt);
  } else {
    for (const CommandUsage& usage : commandUsages()) {
      if (usage.command == command) text += usage.description + '\n';
    }
    text += optionLines(command);
  }
  return text + QString::fromLatin1(kOutputNote);
}

CommandLineOptions ParseCommandLine(const QStringList& arguments) {
  // A first reading with every option finds the command; the second takes only its options.
  QCommandLineParser any;
  addOptions(any, std::nullopt);
  // An unknown option or a missing value fails here. commandIn still finds the command so that its
  // usage can be shown.
  if (!any.parse(arguments)) refuse(any.errorText(), commandIn(arguments));
  CommandLineOptions options;
  QStringList positional = any.positionalArguments();
  // The first positional argument is the command, and the rest are its arguments for
  // readPositional.
  options.command = positional.isEmpty() ? QString() : positional.takeFirst();
  if (!options.command.isEmpty() && !kCommands.contains(options.command))
    refuse(QStringLiteral("unknown command: ") + options.command, {});

  QCommandLineParser parser;
  // With no command, this adds only the entries listed for no command. With a command, an option
  // that only other commands take is an unknown option in this pass.
  addOptions(parser, options.command);
  if (!parser.parse(arguments)) {
    refuse(
        parser.errorText() + (options.command.isEmpty()
                                  ? QString()
                                  : QStringLiteral(" (") + options.command + QStringLiteral(")")),
        options.command);
  }
  // --help returns before any value is checked or any SITE is required, so "tandor rank --help"
  // works on its own.
  options.help = parser.isSet(QStringLiteral("help"));
  if (options.help) return options;
  if (options.command.isEmpty()) {
    options.version = parser.isSet(QStringLiteral("version"));
    options.where = parser.isSet(QStringLiteral("where"));
    // Without a command, only --version or --where make a run.
    if (!options.version && !options.where) refuse(QStringLiteral("no command given"), {});
    return options;
  }
  try {
    readCommandOptions(parser, options);
  } catch (UsageError& error) {
    // The value checks throw with no command, and this names it so that the error shows this
    // command's usage.
    error.command = options.command;
    throw;
  }
  // Positional arguments are checked after the options, because those checks read all, name,
  // keywords, engines and pages.
  readPositional(positional, options);
  return options;
}

}  // namespace tandor
