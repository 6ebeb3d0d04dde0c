#include "app/CommandLine.h"

#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <deque>
#include <memory>
#include <set>
#include <stdexcept>

#include "app/CommandLineOptions.h"
#include "data/ChosenDatabase.h"
#include "data/DataModule.h"
#include "data/DatabaseCopy.h"
#include "data/DatabaseFile.h"
#include "data/ServerAddress.h"
#include "data/SiteRegistry.h"
#include "data/TableOutput.h"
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
#include "ranking/RankChange.h"
#include "ranking/RankStore.h"
#include "ranking/WalkClaims.h"
#include "ranking/ui/RankWalker.h"

namespace tandor {
namespace {

void writeBytes(const QByteArray& bytes) {
  std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
  std::fflush(stdout);
}

void writeOut(const QString& line) { writeBytes((line + QLatin1Char('\n')).toUtf8()); }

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
  void error(const QString& text) override {
    writeErr(QStringLiteral("错误: ") + oneLine(text));
    ++errorsShown;
  }
  static inline int errorsShown = 0;  // a failed save of a page among them
};

using Options = CommandLineOptions;

// Commands that only read the database: listing sites and printing settings.
bool readsOnly(const Options& options) {
  return options.command == QLatin1String("changes") ||
         (options.command == QLatin1String("sites") && options.action.isEmpty()) ||
         (options.command == QLatin1String("settings") && !options.keywords);
}

// The command's table in the format asked for, tab-separated when none is.
TableOutput tableOutput(const Options& options, QList<OutputColumn> columns) {
  return TableOutput(options.format.value_or(OutputFormat::Tsv), std::move(columns), writeBytes);
}

const QList<OutputColumn> kRankColumns = {
    {QStringLiteral("网站"), QStringLiteral("site")},
    {QStringLiteral("搜索引擎"), QStringLiteral("engine")},
    {QStringLiteral("关键字"), QStringLiteral("keyword")},
    {QStringLiteral("排名"), QStringLiteral("rank")},
    {QStringLiteral("页数"), QStringLiteral("page")},
    {QStringLiteral("百度快照"), QStringLiteral("baidu_snapshot")},
    {QStringLiteral("排名页面"), QStringLiteral("ranking_page")}};

const QList<OutputColumn> kOverviewColumns = {
    {QStringLiteral("网站"), QStringLiteral("site")},
    {QStringLiteral("PR值"), QStringLiteral("pagerank")},
    {QStringLiteral("百度快照"), QStringLiteral("baidu_snapshot")},
    {QStringLiteral("世界排名"), QStringLiteral("world_rank")},
    {QStringLiteral("百度收录"), QStringLiteral("baidu_pages")},
    {QStringLiteral("谷歌收录"), QStringLiteral("google_pages")},
    {QStringLiteral("雅虎收录"), QStringLiteral("yahoo_pages")},
    {QStringLiteral("百度反链"), QStringLiteral("baidu_links")},
    {QStringLiteral("谷歌反链"), QStringLiteral("google_links")},
    {QStringLiteral("雅虎反链"), QStringLiteral("yahoo_links")},
    {QStringLiteral("域名日期"), QStringLiteral("domain_date")}};

const QList<OutputColumn> kSiteColumns = {{QStringLiteral("网站名称"), QStringLiteral("name")},
                                          {QStringLiteral("网站域名"), QStringLiteral("address")}};

const QList<OutputColumn> kSettingsColumns = {
    {QStringLiteral("网站"), QStringLiteral("site")},
    {QStringLiteral("关键字"), QStringLiteral("keywords")},
    {QStringLiteral("搜索引擎"), QStringLiteral("engines")},
    {QStringLiteral("起始页"), QStringLiteral("begin_page")},
    {QStringLiteral("结束页"), QStringLiteral("end_page")}};

// One site's rank query: its settings and its walks.
struct RankJob {
  QString site;
  RankSettings settings;
  int pageCount = 10;
  std::vector<size_t> walks;  // indexes into the runner's walks, in the order of the settings
  int walksLeft = 0;          // walks of the current round not ended yet
  bool finished = false;
};

// Runs the walks of every job, a few at a time, and reports and saves each site's rows, as the
// rank page's save does, once its walks have ended for good: a walk that ended unanswered (its
// page not opened or no result page) is walked once more at the end of the run, never for an
// engine that asked for verification in this run.
class RankRunner final : public QObject, public RankRequestPacer {
 public:
  RankRunner(QList<RankJob> jobs, int parallel, int pauseMs, int retries, TableOutput& out)
      : jobs_(std::move(jobs)),
        parallel_(parallel),
        pauseMs_(pauseMs),
        retriesLeft_(retries),
        out_(out) {
    clock_.start();
    for (int j = 0; j < jobs_.size(); ++j) {
      RankJob& job = jobs_[j];
      for (const QString& keyword : SplitKeywords(job.settings.keywords)) {
        // A search for nothing is no result.
        if (keyword.isEmpty()) continue;
        for (SearchEngine engine : {SearchEngine::Baidu, SearchEngine::Google}) {
          if (!(engine == SearchEngine::Baidu ? job.settings.baidu : job.settings.google)) continue;
          job.walks.push_back(walks_.size());
          queue_.push_back(walks_.size());
          walks_.push_back({j, keyword, engine, {}, false});
        }
      }
      job.walksLeft = static_cast<int>(job.walks.size());
    }
  }

  // Shares the run with other workers through the day's walks on the server: walks are claimed
  // one by one, an unanswered one is walked again at once (--retry times), and a site's rows are
  // saved by the worker that ends its last walk.
  void shareThrough(WalkClaims* claims, int leaseSeconds) {
    claims_ = claims;
    renewal_.setInterval(leaseSeconds * 1000 / 3);
    connect(&renewal_, &QTimer::timeout, this, [this] {
      try {
        claims_->Renew();
      } catch (const std::exception& e) {
        writeErr(QStringLiteral("错误: ") + oneLine(QString::fromUtf8(e.what())));
      }
    });
  }

  // Returns 0, or 1 when some walk ended unanswered or a save failed.
  int run() {
    out_.begin();
    if (claims_) return runShared();
    for (int j = 0; j < jobs_.size(); ++j) {
      if (jobs_[j].walksLeft == 0) finishJob(j);
    }
    startWalks();
    if (running_ > 0 || !queue_.empty()) loop_.exec();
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
    RankResultRow row;  // the walk's row, once it has ended
    bool unanswered = false;
    int attempts = 0;  // shared runs: walks of it that ended unanswered
  };

  int runShared() {
    QList<PlannedWalk> plan;
    for (const Walk& walk : walks_)
      plan << PlannedWalk{jobs_[walk.job].site, walk.keyword, walk.engine,
                          jobs_[walk.job].pageCount};
    claims_->Plan(plan);
    queue_.clear();
    renewal_.start();
    claimWalks();
    loop_.exec();
    renewal_.stop();
    return status_;
  }

  // The engines that asked this worker for verification: their walks are left to the workers
  // on other addresses, unless no one else is there to take them.
  QList<SearchEngine> skippedEngines() const {
    QList<SearchEngine> skipped;
    if (lastResort_) return skipped;
    for (SearchEngine engine : {SearchEngine::Baidu, SearchEngine::Google}) {
      if (verified_->asked(engine)) skipped << engine;
    }
    return skipped;
  }

  // Claims walks while there is room; with nothing to walk and walks of other workers not ended,
  // looks again shortly (a stopped worker's walks come free when their lease runs out). Walks
  // that only this worker is left to take, of an engine that asked it for verification, end
  // here as unanswered rows, so that their sites are saved with the rest.
  void claimWalks() {
    try {
      while (running_ < parallel_) {
        const std::optional<PlannedWalk> claimed = claims_->Claim(skippedEngines());
        if (!claimed) break;
        queue_.push_back(walkOf(*claimed));
        startWalks();
      }
      if (running_ > 0) return;
      if (claims_->Unfinished(skippedEngines())) {
        QTimer::singleShot(500, this, [this] { claimWalks(); });
        return;
      }
      if (!lastResort_ && !skippedEngines().isEmpty() && claims_->Unfinished()) {
        lastResort_ = true;
        QTimer::singleShot(0, this, [this] { claimWalks(); });
        return;
      }
    } catch (const std::exception& e) {
      writeErr(QStringLiteral("错误: ") + oneLine(QString::fromUtf8(e.what())));
      status_ = 1;
      if (running_ > 0) return;
    }
    // Queued: the loop may not be running yet.
    QTimer::singleShot(0, &loop_, &QEventLoop::quit);
  }

  // The walk claimed among this worker's own, or added when its plan lacked it.
  size_t walkOf(const PlannedWalk& claimed) {
    for (size_t w = 0; w < walks_.size(); ++w) {
      const Walk& walk = walks_[w];
      if (jobs_[walk.job].site == claimed.site && walk.keyword == claimed.keyword &&
          walk.engine == claimed.engine)
        return w;
    }
    RankJob job;
    job.site = claimed.site;
    job.settings = LoadRankSettings(claimed.site).value_or(RankSettings{});
    job.pageCount = claimed.pages;
    jobs_.push_back(job);
    walks_.push_back({static_cast<int>(jobs_.size()) - 1, claimed.keyword, claimed.engine, {}});
    return walks_.size() - 1;
  }

  void endShared(size_t index) {
    Walk& walk = walks_[index];
    const RankJob& owner = jobs_[walk.job];
    if (walk.unanswered && !lastResort_ && verified_->asked(walk.engine)) {
      // Another worker, on another address, may be let through.
      try {
        claims_->Release({owner.site, walk.keyword, walk.engine, owner.pageCount});
      } catch (const std::exception& e) {
        writeErr(QStringLiteral("错误: ") + oneLine(QString::fromUtf8(e.what())));
      }
      QTimer::singleShot(0, this, [this] { claimWalks(); });
      return;
    }
    if (walk.unanswered && ++walk.attempts <= retriesLeft_ && !verified_->asked(walk.engine)) {
      queue_.push_front(index);
      QTimer::singleShot(0, this, [this] { startWalks(); });
      return;
    }
    const RankJob& job = jobs_[walk.job];
    try {
      claims_->Finish(
          {{job.site, walk.keyword, walk.engine, job.pageCount}, walk.row, walk.unanswered},
          [this](const QList<RecordedWalk>& site) { saveShared(site); });
    } catch (const std::exception& e) {
      writeErr(job.site + QStringLiteral("\t保存失败: ") + oneLine(QString::fromUtf8(e.what())));
      status_ = 1;
    }
    QTimer::singleShot(0, this, [this] { claimWalks(); });
  }

  // Every walk of a site, walked by whichever worker: reported and saved as one site's rows.
  void saveShared(const QList<RecordedWalk>& site) {
    RankJob job = jobs_[walks_[walkOf(site.first().walk)].job];
    job.walks.clear();
    job.finished = false;
    jobs_.push_back(job);
    for (const RecordedWalk& ended : site) {
      job.walks.push_back(walks_.size());
      walks_.push_back({static_cast<int>(jobs_.size()) - 1, ended.walk.keyword, ended.walk.engine,
                        ended.row, ended.unanswered});
    }
    jobs_.back() = job;
    finishJob(static_cast<int>(jobs_.size()) - 1, true);
  }

  // What one walk reports, kept with the walk.
  class WalkReport final : public RankWalkListener {
   public:
    WalkReport(RankRunner& runner, size_t walk) : runner_(runner), walk_(walk) {}
    void walkStatus(SearchEngine, const QString& text, bool) override { status_ = text; }
    void walkRow(SearchEngine, const QStringList& row, bool unanswered) override {
      runner_.walks_[walk_].row = row;
      runner_.walks_[walk_].unanswered = unanswered;
    }
    void walkEnded(TFm_Search&) override { runner_.walkEnded(walk_, status_); }

   private:
    RankRunner& runner_;
    size_t walk_;
    QString status_;
  };

  void startWalks() {
    while (running_ < parallel_ && !queue_.empty()) {
      const size_t index = queue_.front();
      queue_.pop_front();
      Walk& walk = walks_[index];
      const RankJob& job = jobs_[walk.job];
      walk.row.clear();
      walk.unanswered = false;
      auto* walker = new TFm_Search();
      walker->Engine = static_cast<int>(walk.engine);
      walker->SiteAddress = job.site;
      walker->Keyword = walk.keyword;
      walker->PageCount = job.pageCount;
      walker->Verified = verified_;
      reports_.push_back(std::make_unique<WalkReport>(*this, index));
      walker->Listener = reports_.back().get();
      if (pauseMs_ > 0) walker->Pacer = this;
      ++running_;
      walker->StartWalk();
    }
  }

  // Whether an unanswered walk is to be walked again in the next round.
  bool retried(const Walk& walk) const {
    return walk.unanswered && retriesLeft_ > 0 && !verified_->asked(walk.engine);
  }

  void walkEnded(size_t index, const QString& status) {
    const Walk& walk = walks_[index];
    RankJob& job = jobs_[walk.job];
    writeErr(
        job.site + QLatin1Char('\t') +
        (walk.engine == SearchEngine::Baidu ? QStringLiteral("百度") : QStringLiteral("谷歌")) +
        QLatin1Char('\t') + walk.keyword + QLatin1Char('\t') + status);
    --running_;
    if (claims_) {
      endShared(index);
      return;
    }
    if (--job.walksLeft == 0 && !std::any_of(job.walks.begin(), job.walks.end(),
                                             [&](size_t w) { return retried(walks_[w]); }))
      finishJob(walk.job);
    // The next walks start from the event loop, once this walker has finished its handler.
    QTimer::singleShot(0, this, [this] {
      startWalks();
      if (running_ == 0 && queue_.empty()) nextRound();
    });
  }

  // At the end of a round, the unanswered walks of every unfinished job go again, or the jobs
  // end as they stand.
  void nextRound() {
    for (int j = 0; j < jobs_.size(); ++j) {
      RankJob& job = jobs_[j];
      if (job.finished) continue;
      for (size_t w : job.walks) {
        if (!retried(walks_[w])) continue;
        queue_.push_back(w);
        ++job.walksLeft;
      }
    }
    --retriesLeft_;
    if (!queue_.empty()) {
      writeErr(QStringLiteral("重新查询未完成的 %1 项").arg(queue_.size()));
      startWalks();
      return;
    }
    for (int j = 0; j < jobs_.size(); ++j) {
      if (!jobs_[j].finished) finishJob(j);
    }
    loop_.quit();
  }

  // shared: a failed save is thrown on, so that the site stays unsaved on the server.
  void finishJob(int j, bool shared = false) {
    RankJob& job = jobs_[j];
    job.finished = true;
    QList<RankResultRow> baidu, google;
    for (SearchEngine engine : {SearchEngine::Baidu, SearchEngine::Google}) {
      const bool isBaidu = engine == SearchEngine::Baidu;
      QList<RankResultRow>& saved = isBaidu ? baidu : google;
      for (size_t w : job.walks) {
        const Walk& walk = walks_[w];
        if (walk.engine != engine) continue;
        // Two walks of one keyword on Baidu give one row, as in the rank page's list.
        if (isBaidu && !walk.unanswered &&
            std::any_of(saved.begin(), saved.end(),
                        [&](const RankResultRow& row) { return row.value(0) == walk.keyword; }))
          continue;
        const RankResultRow& row = walk.row;
        out_.row({job.site, isBaidu ? QStringLiteral("百度") : QStringLiteral("谷歌"), row.value(0),
                  row.value(1), row.value(2), isBaidu ? row.value(3) : QString(),
                  row.value(RankRowColumns(engine))});
        if (walk.unanswered) {
          status_ = 1;
        } else {
          saved << row;
        }
      }
    }
    try {
      SaveRankResults(job.site, job.settings, baidu, google, Clock::now());
    } catch (const std::exception& e) {
      if (shared) throw;
      writeErr(job.site + QStringLiteral("\t保存失败: ") + oneLine(QString::fromUtf8(e.what())));
      status_ = 1;
    }
  }

  QList<RankJob> jobs_;
  std::vector<Walk> walks_;
  std::deque<size_t> queue_;  // walks waiting for their turn
  std::vector<std::unique_ptr<WalkReport>> reports_;
  std::shared_ptr<VerifiedEngines> verified_ = std::make_shared<VerifiedEngines>();
  int running_ = 0;
  int parallel_;
  int pauseMs_;
  int retriesLeft_;
  int status_ = 0;
  TableOutput& out_;
  QElapsedTimer clock_;
  qint64 nextAllowed_[2] = {0, 0};  // Baidu, Google: when each may be asked again
  QEventLoop loop_;
  WalkClaims* claims_ = nullptr;
  bool lastResort_ = false;  // takes every walk left, whatever asked it for verification
  QTimer renewal_;
};

QStringList sitesOf(const Options& options) {
  return options.all ? RegisteredSites() : QStringList{options.site};
}

// What the rank page fills in when the site is picked, then what the options say.
RankSettings settingsFor(const QString& site, const Options& options) {
  RankSettings settings = LoadRankSettings(site).value_or(RankSettings{});
  if (options.keywords) settings.keywords = *options.keywords;
  if (options.engines) {
    settings.baidu = options.engines->contains(SearchEngine::Baidu);
    settings.google = options.engines->contains(SearchEngine::Google);
  }
  if (options.pages) settings.endPage = QString::number(*options.pages);
  return settings;
}

int runRank(const Options& options) {
  QList<RankJob> jobs;
  for (const QString& site : sitesOf(options)) {
    RankJob job;
    job.site = site;
    job.settings = settingsFor(site, options);
    bool ok = false;
    job.pageCount = job.settings.endPage.toInt(&ok);
    if (!ok || job.pageCount < 1) {
      writeErr(site + QStringLiteral("\t页数范围不正确: ") + job.settings.endPage);
      continue;
    }
    if (SplitKeywords(job.settings.keywords).join(QString()).isEmpty() ||
        (!job.settings.baidu && !job.settings.google)) {
      writeErr(site + QStringLiteral("\t没有查询设置（关键字或搜索引擎），跳过"));
      continue;
    }
    jobs << job;
  }
  TableOutput out = tableOutput(options, kRankColumns);
  RankRunner runner(jobs, options.parallel, static_cast<int>(options.pauseSeconds * 1000),
                    options.retries.value_or(1), out);
  std::optional<WalkClaims> claims;
  if (options.worker) {
    claims.emplace(DM().ADOC, NewWorkerName(), options.leaseSeconds, Clock::today());
    runner.shareThrough(&*claims, options.leaseSeconds);
  }
  const int status = runner.run();
  out.end();
  return status;
}

// One site's overview through the overview page itself, never shown.
int runOverviewOf(const QString& site, TableOutput& out,
                  const std::shared_ptr<VerifiedEngines>& verified) {
  TFramezonghechaxun page(nullptr);
  std::set<PagePane*> expected = {page.WebBrowser1, page.WebBrowser2, page.WebBrowser3,
                                  page.WebBrowser5, page.WebBrowser6, page.WebBrowser7,
                                  page.WebBrowser8, page.WebBrowser9, page.WebBrowser10};
  if (CreationDateRequest(toGbk(site))) expected.insert(page.WebBrowser4);
  std::set<PagePane*> completed;
  bool notLoaded = false;
  const int errorsBefore = ConsoleMessages::errorsShown;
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
  page.Verified = verified;
  page.sBitBtn1Click();
  // Pages of an engine that asked for verification earlier in the run were not asked for.
  for (const PagePane* skipped : page.skippedPanes())
    expected.erase(const_cast<PagePane*>(skipped));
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
  out.row({site, pageRank, page.sEdit2->text(), page.sEdit1->text(), page.sEdit6->text(),
           page.sEdit7->text(), page.sEdit8->text(), page.sEdit9->text(), page.sEdit10->text(),
           page.sEdit11->text(), page.sEdit3->text()});
  const bool failed = ConsoleMessages::errorsShown > errorsBefore;
  const bool saved = PendingOverviewValues().complete() && !failed;
  writeErr(site + (saved    ? QStringLiteral("\t已保存当天的综合查询记录")
                   : failed ? QStringLiteral("\t出错，未能保存")
                            : QStringLiteral("\t数据不全，未保存")));
  // Anything unanswered (not opened, not the page asked for, a verification page) or left
  // unsaved is no success.
  return !saved || notLoaded || !page.everyPageAnswered() || completed.size() < expected.size() ? 1
                                                                                                : 0;
}

int runOverview(const Options& options) {
  EnsureOverviewTable();
  TableOutput out = tableOutput(options, kOverviewColumns);
  out.begin();
  int status = 0;
  // An engine that asks for verification for one site is asked nothing more for the others.
  const auto verified = std::make_shared<VerifiedEngines>();
  for (const QString& site : sitesOf(options))
    status = std::max(status, runOverviewOf(site, out, verified));
  out.end();
  return status;
}

// A refusal: one line naming the reason; nothing was changed.
int refused(const QString& reason) {
  writeErr(QStringLiteral("tandor: ") + oneLine(reason));
  return 2;
}

int listSites(const Options& options) {
  // Without a format, the addresses one a line, as the site pickers offer them.
  if (!options.format) {
    for (const QString& site : RegisteredSites()) writeOut(site);
    return 0;
  }
  TableOutput out = tableOutput(options, kSiteColumns);
  for (const RegisteredSite& site : SiteRows()) out.row({site.name, site.address});
  return 0;
}

int addSite(const Options& options) {
  const QString name = options.name.value_or(options.site);
  if (const std::optional<SiteRefusal> refusal = AddSite(name, options.site))
    return refused(refusal->message);
  TableOutput out = tableOutput(options, kSiteColumns);
  const std::optional<RegisteredSite> added = FindSite(name.trimmed());
  if (added) out.row({added->name, added->address});
  return 0;
}

// The site named, or else the one site at that address.
int removeSite(const Options& options) {
  QString name = options.site;
  if (!FindSite(name)) {
    QStringList named;
    for (const RegisteredSite& site : SiteRows()) {
      if (site.address == StoredSiteAddress(options.site)) named << site.name;
    }
    if (named.isEmpty()) return refused(QStringLiteral("没有这个网站: ") + options.site);
    if (named.size() > 1)
      return refused(QStringLiteral("several sites have this address, remove one by its name: ") +
                     named.join(QStringLiteral(", ")));
    name = named.first();
  }
  const std::optional<RegisteredSite> removed = RemoveSite(name);
  TableOutput out = tableOutput(options, kSiteColumns);
  if (removed) out.row({removed->name, removed->address});
  return 0;
}

QString enginesText(const RankSettings& settings) {
  QStringList engines;
  if (settings.baidu) engines << QStringLiteral("baidu");
  if (settings.google) engines << QStringLiteral("google");
  return engines.join(QLatin1Char(','));
}

QStringList settingsRow(const QString& site, const RankSettings& settings) {
  return {site, settings.keywords, enginesText(settings), settings.beginPage, settings.endPage};
}

int runSettings(const Options& options) {
  const bool store = options.keywords || options.engines || options.pages;
  if (!store) {
    TableOutput out = tableOutput(options, kSettingsColumns);
    for (const QString& site : sitesOf(options)) {
      if (!LoadRankSettings(site)) writeErr(site + QStringLiteral("\t没有保存的查询设置"));
      out.row(settingsRow(site, settingsFor(site, options)));
    }
    return 0;
  }
  // Stored as the rank page stores them when a query starts, after the page's checks.
  const RankSettings settings = settingsFor(options.site, options);
  try {
    if (const std::optional<RankSettingsRefusal> refusal = CheckRankStart(options.site, settings))
      return refused(refusal->message);
  } catch (const std::invalid_argument& e) {
    return refused(QString::fromUtf8(e.what()));
  }
  AppendRankSettings(options.site, settings);
  TableOutput out = tableOutput(options, kSettingsColumns);
  out.row(settingsRow(options.site, settings));
  return 0;
}

const QList<OutputColumn> kChangeColumns = {
    {QStringLiteral("网站"), QStringLiteral("site")},
    {QStringLiteral("搜索引擎"), QStringLiteral("engine")},
    {QStringLiteral("关键字"), QStringLiteral("keyword")},
    {QStringLiteral("上次日期"), QStringLiteral("previous_date")},
    {QStringLiteral("上次排名"), QStringLiteral("previous_rank")},
    {QStringLiteral("本次日期"), QStringLiteral("date")},
    {QStringLiteral("本次排名"), QStringLiteral("rank")},
    {QStringLiteral("变化"), QStringLiteral("change")},
    {QStringLiteral("排名页面"), QStringLiteral("ranking_page")}};

// What moved between the last two saved checks of each keyword of the sites.
int runChanges(const Options& options) {
  const QList<SearchEngine> engines =
      options.engines.value_or(QList<SearchEngine>{SearchEngine::Baidu, SearchEngine::Google});
  const QString timeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
  TableOutput out = tableOutput(options, kChangeColumns);
  for (const QString& site : sitesOf(options)) {
    for (SearchEngine engine : engines) {
      for (const QList<StoredCheck>& checks : LastTwoChecks(engine, site)) {
        const StoredCheck& now = checks.first();
        const std::optional<StoredCheck> before =
            checks.size() > 1 ? std::optional<StoredCheck>(checks[1]) : std::nullopt;
        const QString change = RankChangeText(
            before ? std::optional<QString>(before->rankText) : std::nullopt, now.rankText);
        if (options.movedOnly && change == QStringLiteral("持平")) continue;
        out.row({site,
                 engine == SearchEngine::Baidu ? QStringLiteral("百度") : QStringLiteral("谷歌"),
                 now.keyword, before ? before->saved.toString(timeFormat) : QString(),
                 before ? before->rankText : QString(), now.saved.toString(timeFormat),
                 now.rankText, change, now.rankingPage});
      }
    }
  }
  return 0;
}

// Every table of one database into another, in one transaction; a refusal changes nothing.
int runCopy(const Options& options) {
  try {
    CopyDatabase(options.site, options.target);
  } catch (const std::exception& e) {
    return refused(QString::fromUtf8(e.what()));
  }
  writeErr(QStringLiteral("已复制 %1 → %2")
               .arg(ShownDatabase(options.site), ShownDatabase(options.target)));
  return 0;
}

int runCommand(const Options& options) {
  if (options.command == QLatin1String("changes")) return runChanges(options);
  if (options.command == QLatin1String("rank")) return runRank(options);
  if (options.command == QLatin1String("overview")) return runOverview(options);
  if (options.command == QLatin1String("settings")) return runSettings(options);
  if (options.action == QLatin1String("add")) return addSite(options);
  if (options.action == QLatin1String("remove")) return removeSite(options);
  return listSites(options);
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
    options = ParseCommandLine(args);
  } catch (const UsageError& usage) {
    writeErr(QStringLiteral("tandor: ") + usage.text);
    std::fputs(UsageText(usage.command).toUtf8().constData(), stderr);
    return 2;
  }
  if (options.help) {
    writeBytes(UsageText(options.command).toUtf8());
    return 0;
  }
  if (options.version) {
    writeOut(QStringLiteral("tandor " TANDOR_VERSION));
    return 0;
  }
  if (options.where) {
    writeOut(AppPaths::dataDir());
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
  try {
    AppPaths::prepareDataDir();
  } catch (const std::exception& e) {
    // A run on a database of its own needs no data folder; any other run does.
    if (options.database.isEmpty()) {
      writeErr(QStringLiteral("tandor: ") + oneLine(QString::fromUtf8(e.what())));
      return 2;
    }
  }
  Endpoints::load(AppPaths::inData(QStringLiteral("endpoints.ini")));
  if (options.command == QLatin1String("copy")) return runCopy(options);
  const QString database = options.database.isEmpty() ? ChosenDatabase() : options.database;
  if (options.worker && !IsServerAddress(database)) {
    writeErr(
        QStringLiteral("tandor: --worker shares a run through a server database "
                       "(--database postgresql://USER@HOST[:PORT]/NAME), not a file"));
    return 2;
  }
  // Before any page is asked for: a database that cannot serve the run ends it, untouched.
  if (const QString problem = DatabaseProblem(database, !readsOnly(options)); !problem.isEmpty()) {
    writeErr(QStringLiteral("tandor: ") + problem);
    return 2;
  }
  try {
    CreateDM(database);
  } catch (const std::exception& e) {
    writeErr(QStringLiteral("tandor: ") + oneLine(QString::fromUtf8(e.what())));
    return 2;
  }
  int status = 0;
  try {
    status = runCommand(options);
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
