#include "app/CommandLine.h"

#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <set>

#include "data/DataModule.h"
#include "data/SiteRegistry.h"
#include "overview/OverviewStore.h"
#include "overview/PendingOverview.h"
#include "overview/SiteMetrics.h"
#include "overview/ui/OverviewPage.h"
#include "pages/TextHelpers.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/Endpoints.h"
#include "platform/Gbk.h"
#include "platform/MessageService.h"
#include "platform/PagePane.h"
#include "platform/StandardError.h"
#include "platform/WebEngineSetup.h"
#include "ranking/KeywordSplit.h"
#include "ranking/RankStore.h"
#include "ranking/ui/RankWalker.h"

namespace tandor {
namespace {

const char* const kUsage =
    "Usage:\n"
    "  tandor rank SITE [--keywords \"k1|k2\"] [--engines baidu,google] [--pages N]\n"
    "  tandor rank --all [--keywords ...] [--engines ...] [--pages N]\n"
    "  tandor overview SITE | --all\n"
    "  tandor sites\n"
    "Options:\n"
    "  --database FILE   another database than data/data.mdb beside the executable\n"
    "  --parallel N      walks at once (default 4)\n"
    "  --pause SECONDS   pause between two requests to the same search engine (default 2)\n"
    "  --timeout SECONDS time limit of each page load (default 30)\n"
    "  --verbose         also the browser engine's and Qt's own lines on standard error\n"
    "  --help            this text\n"
    "Rank and overview rows go to standard output, tab-separated with a header line; progress\n"
    "and problems go to standard error. Exit status: 0 when every walk gave an answer, 1 when\n"
    "some page could not be opened (those rows are reported, not saved), 2 for a usage error.\n";

void writeOut(const QString& line) {
  const QByteArray bytes = (line + QLatin1Char('\n')).toUtf8();
  std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
  std::fflush(stdout);
}

void writeErr(const QString& line) { WriteOwnErrorLine(line); }

QString oneLine(QString text) {
  return text.replace(QLatin1Char('\r'), QLatin1Char(' '))
      .replace(QLatin1Char('\n'), QLatin1Char(' '));
}

// Messages of the walkers and pages go to standard error; questions are answered no.
class ConsoleMessages final : public MessageService {
 public:
  void information(const QString& text, const QString& caption) override {
    writeErr(caption + QStringLiteral(": ") + oneLine(text));
  }
  Answer question(const QString& text, const QString& caption, QuestionButtons buttons) override {
    writeErr(caption + QStringLiteral(": ") + oneLine(text));
    return buttons == QuestionButtons::YesNo ? Answer::No : Answer::Cancel;
  }
  void error(const QString& text) override { writeErr(QStringLiteral("错误: ") + oneLine(text)); }
};

struct Options {
  QString command;
  QString site;
  bool all = false;
  std::optional<QString> keywords;
  std::optional<QList<SearchEngine>> engines;
  std::optional<int> pages;
  int parallel = 4;
  double pauseSeconds = 2;
  int timeoutSeconds = 30;
  QString database;
  bool help = false;
  bool verbose = false;
};

class UsageError {
 public:
  explicit UsageError(QString text) : text(std::move(text)) {}
  QString text;
};

int wholeNumberOption(const QString& name, const QString& value, int least) {
  bool ok = false;
  const int number = value.toInt(&ok);
  if (!ok || number < least)
    throw UsageError(QStringLiteral("%1 needs a whole number of at least %2").arg(name).arg(least));
  return number;
}

Options parse(const QStringList& args) {
  Options options;
  for (int i = 1; i < args.size(); ++i) {
    const QString& arg = args[i];
    auto value = [&]() -> QString {
      if (i + 1 >= args.size()) throw UsageError(arg + QStringLiteral(" needs a value"));
      return args[++i];
    };
    if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
      options.help = true;
    } else if (arg == QLatin1String("--verbose")) {
      options.verbose = true;
    } else if (arg == QLatin1String("--all")) {
      options.all = true;
    } else if (arg == QLatin1String("--keywords")) {
      options.keywords = value();
    } else if (arg == QLatin1String("--engines")) {
      QList<SearchEngine> engines;
      for (const QString& name : value().split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (name.trimmed() == QLatin1String("baidu")) {
          engines << SearchEngine::Baidu;
        } else if (name.trimmed() == QLatin1String("google")) {
          engines << SearchEngine::Google;
        } else {
          throw UsageError(QStringLiteral("unknown engine: ") + name);
        }
      }
      if (engines.isEmpty()) throw UsageError(QStringLiteral("--engines names no engine"));
      options.engines = engines;
    } else if (arg == QLatin1String("--pages")) {
      options.pages = wholeNumberOption(arg, value(), 1);
    } else if (arg == QLatin1String("--parallel")) {
      options.parallel = wholeNumberOption(arg, value(), 1);
    } else if (arg == QLatin1String("--pause")) {
      bool ok = false;
      options.pauseSeconds = value().toDouble(&ok);
      if (!ok || options.pauseSeconds < 0)
        throw UsageError(QStringLiteral("--pause needs a number of seconds"));
    } else if (arg == QLatin1String("--timeout")) {
      options.timeoutSeconds = wholeNumberOption(arg, value(), 1);
    } else if (arg == QLatin1String("--database")) {
      options.database = value();
    } else if (arg.startsWith(QLatin1String("--"))) {
      throw UsageError(QStringLiteral("unknown option: ") + arg);
    } else if (options.command.isEmpty()) {
      options.command = arg;
    } else if (options.site.isEmpty()) {
      options.site = arg;
    } else {
      throw UsageError(QStringLiteral("unexpected argument: ") + arg);
    }
  }
  if (options.help) return options;
  const QStringList commands = {QStringLiteral("rank"), QStringLiteral("overview"),
                                QStringLiteral("sites")};
  if (!commands.contains(options.command))
    throw UsageError(options.command.isEmpty()
                         ? QStringLiteral("no command given")
                         : QStringLiteral("unknown command: ") + options.command);
  if (options.command == QLatin1String("sites")) {
    if (!options.site.isEmpty() || options.all)
      throw UsageError(QStringLiteral("sites takes no site"));
  } else if (options.site.isEmpty() == !options.all) {
    throw UsageError(options.command + QStringLiteral(" needs one SITE or --all"));
  }
  if (options.command != QLatin1String("rank") &&
      (options.keywords || options.engines || options.pages))
    throw UsageError(QStringLiteral("--keywords, --engines and --pages belong to rank"));
  return options;
}

// One site's rank query: its settings, its walks and the rows they gave.
struct RankJob {
  QString site;
  RankSettings settings;
  int pageCount = 10;
  int walksLeft = 0;
  QList<RankResultRow> baidu, google;
  QList<bool> baiduUnopened, googleUnopened;
};

// Runs the walks of every job, a few at a time, reports each site's rows when its walks have
// ended and saves them as the rank page's save does.
class RankRunner final : public QObject, public RankRequestPacer {
 public:
  RankRunner(QList<RankJob> jobs, int parallel, int pauseMs)
      : jobs_(std::move(jobs)), parallel_(parallel), pauseMs_(pauseMs) {
    clock_.start();
    for (int j = 0; j < jobs_.size(); ++j) {
      const RankJob& job = jobs_[j];
      for (const QString& keyword : SplitKeywords(job.settings.keywords)) {
        if (job.settings.baidu) walks_.push_back({j, keyword, SearchEngine::Baidu});
        if (job.settings.google) walks_.push_back({j, keyword, SearchEngine::Google});
      }
    }
    for (const Walk& walk : walks_) ++jobs_[walk.job].walksLeft;
  }

  // Returns 0, or 1 when some result page could not be opened or a save failed.
  int run() {
    writeOut(QStringLiteral("网站\t搜索引擎\t关键字\t排名\t页数\t百度快照"));
    for (int j = 0; j < jobs_.size(); ++j) {
      if (jobs_[j].walksLeft == 0) finishJob(j);
    }
    startWalks();
    if (running_ > 0 || next_ < walks_.size()) loop_.exec();
    return status_;
  }

  void whenReady(SearchEngine engine, QObject* context, std::function<void()> go) override {
    const qint64 now = clock_.elapsed();
    qint64& allowed = nextAllowed_[engine == SearchEngine::Baidu ? 0 : 1];
    const qint64 at = std::max(now, allowed);
    allowed = at + pauseMs_;
    QTimer::singleShot(static_cast<int>(at - now), context, std::move(go));
  }

 private:
  struct Walk {
    int job;
    QString keyword;
    SearchEngine engine;
  };

  // What one walk reports, kept for its site.
  class WalkReport final : public RankWalkListener {
   public:
    WalkReport(RankRunner& runner, int job) : runner_(runner), job_(job) {}
    void walkStatus(SearchEngine, const QString& text, bool) override { status_ = text; }
    void walkRow(SearchEngine engine, const QStringList& row, bool unopened) override {
      runner_.addRow(job_, engine, row, unopened);
    }
    void walkEnded(TFm_Search& walker) override { runner_.walkEnded(job_, walker, status_); }

   private:
    RankRunner& runner_;
    int job_;
    QString status_;
  };

  void startWalks() {
    while (running_ < parallel_ && next_ < walks_.size()) {
      const Walk& walk = walks_[next_++];
      RankJob& job = jobs_[walk.job];
      auto* walker = new TFm_Search();
      walker->Engine = static_cast<int>(walk.engine);
      walker->SiteAddress = job.site;
      walker->Keyword = walk.keyword;
      walker->PageCount = job.pageCount;
      reports_.push_back(std::make_unique<WalkReport>(*this, walk.job));
      walker->Listener = reports_.back().get();
      if (pauseMs_ > 0) walker->Pacer = this;
      ++running_;
      walker->StartWalk();
    }
  }

  void addRow(int j, SearchEngine engine, const QStringList& row, bool unopened) {
    RankJob& job = jobs_[j];
    const bool baidu = engine == SearchEngine::Baidu;
    QList<RankResultRow>& rows = baidu ? job.baidu : job.google;
    QList<bool>& flags = baidu ? job.baiduUnopened : job.googleUnopened;
    rows << row;
    flags << unopened;
    if (!baidu || unopened) return;
    // Two walks of one keyword on Baidu give one row, as in the rank page's list.
    const std::vector<size_t> later = LaterDuplicateIndexes<QString>(
        static_cast<size_t>(rows.size()), [&](size_t i) { return rows[qsizetype(i)].value(0); });
    for (auto it = later.rbegin(); it != later.rend(); ++it) {
      rows.removeAt(qsizetype(*it));
      flags.removeAt(qsizetype(*it));
    }
  }

  void walkEnded(int j, TFm_Search& walker, const QString& status) {
    RankJob& job = jobs_[j];
    writeErr(job.site + QLatin1Char('\t') +
             (walker.Engine == 1 ? QStringLiteral("百度") : QStringLiteral("谷歌")) +
             QLatin1Char('\t') + walker.Keyword + QLatin1Char('\t') + status);
    --running_;
    if (--job.walksLeft == 0) finishJob(j);
    // The next walks start from the event loop, once this walker has finished its handler.
    QTimer::singleShot(0, this, [this] {
      startWalks();
      if (running_ == 0 && next_ >= walks_.size()) loop_.quit();
    });
  }

  void finishJob(int j) {
    const RankJob& job = jobs_[j];
    QList<RankResultRow> baidu, google;
    auto report = [&](const QList<RankResultRow>& rows, const QList<bool>& unopened,
                      const QString& engine, QList<RankResultRow>& saved) {
      for (int i = 0; i < rows.size(); ++i) {
        const RankResultRow& row = rows[i];
        writeOut(
            QStringList{job.site, engine, row.value(0), row.value(1), row.value(2), row.value(3)}
                .join(QLatin1Char('\t')));
        if (unopened[i]) {
          status_ = 1;
        } else {
          saved << row;
        }
      }
    };
    report(job.baidu, job.baiduUnopened, QStringLiteral("百度"), baidu);
    report(job.google, job.googleUnopened, QStringLiteral("谷歌"), google);
    try {
      SaveRankResults(job.site, job.settings, baidu, google, Clock::now());
    } catch (const std::exception& e) {
      writeErr(job.site + QStringLiteral("\t保存失败: ") + oneLine(QString::fromUtf8(e.what())));
      status_ = 1;
    }
  }

  QList<RankJob> jobs_;
  std::vector<Walk> walks_;
  std::vector<std::unique_ptr<WalkReport>> reports_;
  size_t next_ = 0;
  int running_ = 0;
  int parallel_;
  int pauseMs_;
  int status_ = 0;
  QElapsedTimer clock_;
  qint64 nextAllowed_[2] = {0, 0};  // Baidu, Google: when each may be asked again
  QEventLoop loop_;
};

QStringList sitesOf(const Options& options) {
  return options.all ? RegisteredSites() : QStringList{options.site};
}

int runRank(const Options& options) {
  QList<RankJob> jobs;
  for (const QString& site : sitesOf(options)) {
    RankJob job;
    job.site = site;
    // What the rank page fills in when the site is picked, then what the options say.
    job.settings = LoadRankSettings(site).value_or(RankSettings{});
    if (options.keywords) job.settings.keywords = *options.keywords;
    if (options.engines) {
      job.settings.baidu = options.engines->contains(SearchEngine::Baidu);
      job.settings.google = options.engines->contains(SearchEngine::Google);
    }
    if (options.pages) job.settings.endPage = QString::number(*options.pages);
    bool ok = false;
    job.pageCount = job.settings.endPage.toInt(&ok);
    if (!ok || job.pageCount < 1) {
      writeErr(site + QStringLiteral("\t页数范围不正确: ") + job.settings.endPage);
      continue;
    }
    if (SplitKeywords(job.settings.keywords).isEmpty() ||
        (!job.settings.baidu && !job.settings.google)) {
      writeErr(site + QStringLiteral("\t没有查询设置（关键字或搜索引擎），跳过"));
      continue;
    }
    jobs << job;
  }
  RankRunner runner(jobs, options.parallel, static_cast<int>(options.pauseSeconds * 1000));
  return runner.run();
}

// One site's overview through the overview page itself, never shown.
int runOverviewOf(const QString& site) {
  TFramezonghechaxun page(nullptr);
  std::set<PagePane*> expected = {page.WebBrowser1, page.WebBrowser2, page.WebBrowser3,
                                  page.WebBrowser5, page.WebBrowser6, page.WebBrowser7,
                                  page.WebBrowser8, page.WebBrowser9, page.WebBrowser10};
  if (CreationDateRequest(toGbk(site))) expected.insert(page.WebBrowser4);
  std::set<PagePane*> completed;
  bool notLoaded = false;
  QEventLoop loop;
  for (PagePane* pane : expected) {
    QObject::connect(pane, &PagePane::DocumentComplete, &loop, [&, pane] {
      completed.insert(pane);
      if (!pane->loaded()) notLoaded = true;
      if (completed.size() == expected.size()) QTimer::singleShot(0, &loop, &QEventLoop::quit);
    });
  }
  // The user types the site: the pending values of another site are dropped.
  page.CWeb->setEditText(site);
  page.CWebChange();
  page.sBitBtn1Click();
  // Every pane ends within its time limit; this bound is only a last guard.
  QTimer::singleShot(4 * PagePane::kLoadsPerHost * PagePane::defaultTimeLimit(), &loop,
                     &QEventLoop::quit);
  if (completed.size() < expected.size()) loop.exec();
  QString pageRank;
  if (!page.WebBrowser3->loaded()) {
    pageRank = PagePane::notOpenedText();
  } else if (page.sWebLabel1->isHidden()) {
    pageRank = page.sEdit12->text().trimmed();
  } else {
    pageRank = QStringLiteral("查询失败");
  }
  writeOut(QStringList{site, pageRank, page.sEdit2->text(), page.sEdit1->text(),
                       page.sEdit6->text(), page.sEdit7->text(), page.sEdit8->text(),
                       page.sEdit9->text(), page.sEdit10->text(), page.sEdit11->text(),
                       page.sEdit3->text()}
               .join(QLatin1Char('\t')));
  const bool saved = PendingOverviewValues().complete();
  writeErr(site + (saved ? QStringLiteral("\t已保存当天的综合查询记录")
                         : QStringLiteral("\t数据不全，未保存")));
  return notLoaded || completed.size() < expected.size() ? 1 : 0;
}

int runOverview(const Options& options) {
  EnsureOverviewTable();
  writeOut(
      QStringLiteral("网站\tPR值\t百度快照\t世界排名\t百度收录\t谷歌收录\t雅虎收录\t百度反链\t谷歌"
                     "反链\t雅虎反链\t域名日期"));
  int status = 0;
  for (const QString& site : sitesOf(options)) status = std::max(status, runOverviewOf(site));
  return status;
}

}  // namespace

bool isCommandLine(int argc, char**) {
  // The windows take no arguments: anything on the command line is a command, or a usage error.
  return argc > 1;
}

int runCommandLine(int argc, char** argv) {
  QStringList args;
  for (int i = 0; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
  Options options;
  try {
    options = parse(args);
  } catch (const UsageError& usage) {
    writeErr(QStringLiteral("tandor: ") + usage.text);
    std::fputs(kUsage, stderr);
    return 2;
  }
  if (options.help) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  KeepStandardErrorForOwnLines(options.verbose);
  // No window and no display: the offscreen platform, whatever the environment says.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  prepareWebEngine();
  QApplication app(argc, argv);
  applyNetworkSettings();
  MessageService::install(std::make_unique<ConsoleMessages>());
  PagePane::setDefaultTimeLimit(options.timeoutSeconds * 1000);
  Endpoints::load(AppPaths::beside(QStringLiteral("endpoints.ini")));
  try {
    CreateDM(options.database.isEmpty() ? AppPaths::databasePath() : options.database);
  } catch (const std::exception& e) {
    writeErr(QStringLiteral("tandor: ") + oneLine(QString::fromUtf8(e.what())));
    return 2;
  }
  int status = 0;
  try {
    if (options.command == QLatin1String("sites")) {
      for (const QString& site : RegisteredSites()) writeOut(site);
    } else if (options.command == QLatin1String("rank")) {
      status = runRank(options);
    } else {
      status = runOverview(options);
    }
  } catch (const std::exception& e) {
    writeErr(QStringLiteral("错误: ") + oneLine(QString::fromUtf8(e.what())));
    status = 1;
  }
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  PagePane::releaseAllPages();
  DestroyDM();
  return status;
}

}  // namespace tandor
