/*
 * One walk looks up one keyword in one engine. StartWalk encodes the keyword and site as GBK, sets
 * up a listener when none was given, and FormShow loads the first result page. Each load ends in
 * that engine's DocumentComplete handler. The handler checks the page with pageAnswered, which
 * retries once after a pause and ends the walk on verification. It then evaluates the page and
 * either finishes with a found row or goes on through nextPage until PageCount pages are read.
 * Every ending passes through finish, endWalk or StopWalk, each of which deletes the walk later.
 * Callbacks check active() before acting.
 */
#include "ranking/ui/RankWalker.h"

#include <QCoreApplication>
#include <QTimer>
#include <stdexcept>

#include "pages/PageRecognition.h"
#include "pages/ui/ListForms.h"
#include "platform/Gbk.h"
#include "platform/MessageService.h"
#include "platform/PagePane.h"

namespace tandor {
namespace {

// Data roles on column 0 of a list row, read back by IsUnopenedRow and RankingPageOfRow.
constexpr int kUnopenedRole = Qt::UserRole + 1;
constexpr int kRankingPageRole = Qt::UserRole + 3;
// A dynamic property on a status label. Once it is set, later texts that are not unfinished leave
// the label's text in place until ClearWalkStatus resets it.
const char* const kUnfinishedProperty = "walkUnfinished";

// The starting page's lists, status labels and start button as a walk's listener: rows are added
// to the engine's list (Baidu rows without repeats), the status label shows the last text, and the
// first walk that ends enables the start button.
class ControlsListener final : public RankWalkListener {
 public:
  // The controls are held as QPointer, so a control deleted during the walk reads as null instead
  // of dangling.
  explicit ControlsListener(const TFm_Search& walker)
      : baiduList_(walker.BaiduList),
        googleList_(walker.GoogleList),
        startButton_(walker.StartButton),
        baiduStatus_(walker.BaiduStatus),
        googleStatus_(walker.GoogleStatus) {}

  bool alive() const {
    return baiduList_ && googleList_ && startButton_ && baiduStatus_ && googleStatus_;
  }

  // An unfinished text always shows and marks the label. After that, progress and completion texts
  // from other walks of the same engine are dropped, so the failure stays visible.
  void walkStatus(SearchEngine engine, const QString& text, bool unfinished) override {
    QLabel* status = engine == SearchEngine::Baidu ? baiduStatus_ : googleStatus_;
    if (!status) return;
    if (unfinished) {
      status->setText(text);
      status->setProperty(kUnfinishedProperty, true);
    } else if (!status->property(kUnfinishedProperty).toBool()) {
      status->setText(text);
    }
  }

  void walkRow(SearchEngine engine, const QStringList& row, bool unopened) override {
    QTreeWidget* list = engine == SearchEngine::Baidu ? baiduList_ : googleList_;
    if (!list) return;
    // The list's columns; a found row carries the ranking page after them.
    const int columns = RankRowColumns(engine);
    // Only the list's columns become visible cells; a found row's extra last string is kept under
    // the ranking page role.
    auto* item = new QTreeWidgetItem(row.mid(0, columns));
    if (unopened) item->setData(0, kUnopenedRole, true);
    if (row.size() > columns) item->setData(0, kRankingPageRole, row.value(columns));
    list->addTopLevelItem(item);
    // Two walks of one keyword on Baidu give one row.
    if (engine == SearchEngine::Baidu && !unopened) del_listview(*list);
  }

  void walkEnded(TFm_Search&) override {
    if (startButton_) startButton_->setEnabled(true);
  }

 private:
  QPointer<QTreeWidget> baiduList_, googleList_;
  QPointer<QPushButton> startButton_;
  QPointer<QLabel> baiduStatus_, googleStatus_;
};

}  // namespace

bool IsUnopenedRow(const QTreeWidgetItem& row) { return row.data(0, kUnopenedRole).toBool(); }

QString RankingPageOfRow(const QTreeWidgetItem& row) {
  return row.data(0, kRankingPageRole).toString();
}

// Resets the label for a new query so progress texts show again.
void ClearWalkStatus(QLabel& status) {
  status.setProperty(kUnfinishedProperty, false);
  status.clear();
}

TFm_Search::TFm_Search(QObject* owner)
    : QObject(owner),
      WebBrowser1(MakeQuietPane(this, QStringLiteral("WebBrowser1"),
                                [this] { WebBrowser1DocumentComplete(); })),
      WebBrowser2(MakeQuietPane(this, QStringLiteral("WebBrowser2"),
                                [this] { WebBrowser2DocumentComplete(); })) {}

TFm_Search::~TFm_Search() = default;

void TFm_Search::StartWalk() {
  keyword_ = toGbk(Keyword);
  site_ = toGbk(SiteAddress);
  // A listener is built only when the caller gave none; the walk owns it through ownListener_.
  if (!Listener) {
    ownListener_ = std::make_unique<ControlsListener>(*this);
    Listener = ownListener_.get();
    // The walk stops with the page that started it: once one of its controls goes, it reports
    // no more and releases itself.
    for (QObject* target : std::initializer_list<QObject*>{BaiduList, GoogleList, StartButton,
                                                           BaiduStatus, GoogleStatus}) {
      if (target) connect(target, &QObject::destroyed, this, &TFm_Search::StopWalk);
    }
    // A control already gone at the start stops the walk before any page loads.
    if (!static_cast<ControlsListener*>(Listener)->alive()) {
      StopWalk();
      return;
    }
  }
  FormShow();
}

// Engine 1 is Baidu and 2 is Google; any other value loads nothing, and the walk never ends by
// itself.
void TFm_Search::FormShow() {
  if (Engine == 1) {
    BaiduPageIndex = 0;
    loadPage(SearchEngine::Baidu, BaiduPageIndex);
  } else if (Engine == 2) {
    GooglePageIndex = 0;
    loadPage(SearchEngine::Google, GooglePageIndex);
  }
}

namespace {
// One pause shared by every walk; setRetryPauseMs changes it for all of them.
int gRetryPauseMs = 2000;
}  // namespace

int TFm_Search::retryPauseMs() { return gRetryPauseMs; }

void TFm_Search::setRetryPauseMs(int milliseconds) { gRetryPauseMs = milliseconds; }

void TFm_Search::loadPage(SearchEngine engine, int pageIndex, bool secondTry) {
  // Once an engine has asked for verification during this query, later walks on it end unanswered
  // without loading a page.
  if (Verified && Verified->asked(engine)) {
    endUnanswered(engine, VerificationText(engine));
    return;
  }
  PagePane* pane = engine == SearchEngine::Baidu ? WebBrowser1 : WebBrowser2;
  const std::string address = ResultAddress(engine, keyword_, pageIndex);
  // The request may run later, after the retry pause or the pacer, so it checks again that the
  // walk is active and the engine not blocked.
  auto request = [this, engine, pane, address] {
    if (!active()) return;
    if (Verified && Verified->asked(engine)) {
      endUnanswered(engine, VerificationText(engine));
    } else if (Pacer) {
      // The pacer decides when this engine may be asked again; the walk may have ended by then.
      Pacer->whenReady(engine, this, [this, pane, address] {
        if (active()) pane->Navigate(address);
      });
    } else {
      pane->Navigate(address);
    }
  };
  if (secondTry) {
    QTimer::singleShot(gRetryPauseMs, this, request);
  } else {
    request();
  }
}

// Unlike endWalk, this does not call the listener's walkEnded, so a stopped walk does not enable
// the start button. The ended_ check makes repeated calls harmless, as when several controls are
// destroyed together.
void TFm_Search::StopWalk() {
  if (ended_) return;
  ended_ = true;
  WebBrowser1->stop();
  WebBrowser2->stop();
  emit walkEnded();
  deleteLater();
}

void TFm_Search::endWalk() {
  ended_ = true;
  if (Listener) Listener->walkEnded(*this);
  emit walkEnded();
  deleteLater();
}

void TFm_Search::finish(SearchEngine engine, const QStringList& row, const QString& status,
                        bool unopened) {
  // Listener is set by StartWalk before any page loads, so it is expected to be present here.
  Listener->walkRow(engine, row, unopened);
  Listener->walkStatus(engine, status, unopened);
  endWalk();
}

// An answer resets retried_, so each page gets its own retry. A verification page marks the engine
// for the whole query. Any other page is loaded once more after the pause, and a second failure
// ends the walk with a text for that page.
bool TFm_Search::pageAnswered(SearchEngine engine) {
  const bool baidu = engine == SearchEngine::Baidu;
  PagePane* pane = baidu ? WebBrowser1 : WebBrowser2;
  const PageVerdict verdict =
      RecognisePane(baidu ? PageKind::BaiduResults : PageKind::GoogleResults, *pane);
  if (verdict == PageVerdict::Answer) {
    retried_ = false;
    return true;
  }
  if (verdict == PageVerdict::Verification) {
    if (Verified) Verified->mark(engine);
    endUnanswered(engine, VerificationText(engine));
    return false;
  }
  const int pageIndex = baidu ? BaiduPageIndex : GooglePageIndex;
  if (!retried_) {
    retried_ = true;
    loadPage(engine, pageIndex, true);
    return false;
  }
  endUnanswered(engine, verdict == PageVerdict::NotOpened ? UnopenedPageText(pageIndex)
                                                          : ForeignPageText(pageIndex));
  return false;
}

void TFm_Search::endUnanswered(SearchEngine engine, const std::string& why) {
  // Baidu rows have one column more than Google rows, so an unanswered Baidu row gets a second
  // "--".
  QStringList row = {Keyword, fromGbk(why), QStringLiteral("--")};
  if (engine == SearchEngine::Baidu) row << QStringLiteral("--");
  finish(engine, row, fromGbk(UnfinishedWalkText(engine, why)), true);
}

// progressAfterIncrease decides which page number the progress text shows. Baidu reports the index
// just read; Google reports the next one, so on index 0 it shows ProgressText(1).
void TFm_Search::nextPage(SearchEngine engine, int& pageIndex, bool progressAfterIncrease) {
  if (!progressAfterIncrease) Listener->walkStatus(engine, fromGbk(ProgressText(pageIndex)), false);
  ++pageIndex;
  if (progressAfterIncrease) Listener->walkStatus(engine, fromGbk(ProgressText(pageIndex)), false);
  QPointer<TFm_Search> self(this);
  // Processing events can run handlers that stop or delete this walk, so the guarded pointer is
  // checked after each call.
  QCoreApplication::processEvents();
  if (!self || !active()) return;
  // With PageCount 5, reading index 4 raises the index to 5, no page loads, and the not-found row
  // below finishes the walk.
  if (pageIndex < PageCount) loadPage(engine, pageIndex);
  QCoreApplication::processEvents();
  if (!self || !active()) return;
  if (pageIndex == PageCount) {
    const bool baidu = engine == SearchEngine::Baidu;
    QStringList row = {Keyword, fromGbk(BaiduNotFoundText(PageCount)), QStringLiteral("--")};
    if (baidu) row << QStringLiteral("--");
    finish(engine, row,
           baidu ? QStringLiteral("百度关键字查询完毕，未查询到结果！")
                 : QStringLiteral("谷歌关键字查询完毕，未查询到结果！"));
  }
}

void TFm_Search::WebBrowser1DocumentComplete() {
  // The engine check ignores completions from the other engine's pane.
  if (Engine != 1 || !active()) return;
  if (!pageAnswered(SearchEngine::Baidu)) return;
  const std::string page = WebBrowser1->ReadDocumentMarkup();
  BaiduPageOutcome outcome;
  try {
    outcome = EvaluateBaiduPage(page, site_, BaiduPageIndex);
  } catch (const std::invalid_argument&) {
    // The position could not be read: the walk ends without a row, the page stays usable, and
    // the error goes to the general error box.
    endWalk();
    // endWalk runs first, so the listener still enables the start button and the walk is deleted
    // before the exception leaves.
    throw;
  }
  // A promoted site ends the walk without a row or a status text.
  if (outcome.kind == BaiduPageOutcome::PromotedSite) {
    MessageService::instance().information(
        QStringLiteral("您的站为百度推广站，程序拒绝检查百度推广站的排名！"),
        QStringLiteral("愤怒提示"));
    endWalk();
    return;
  }
  if (outcome.kind == BaiduPageOutcome::Found) {
    finish(SearchEngine::Baidu,
           {Keyword, fromGbk(outcome.rankText), fromGbk(outcome.pageText),
            fromGbk(outcome.snapshotDate), fromGbk(outcome.rankingPage)},
           QStringLiteral("百度关键字查询完毕！"));
    return;
  }
  nextPage(SearchEngine::Baidu, BaiduPageIndex, false);
}

void TFm_Search::WebBrowser2DocumentComplete() {
  if (Engine != 2 || !active()) return;
  if (!pageAnswered(SearchEngine::Google)) return;
  const std::string page = WebBrowser2->ReadDocumentMarkup();
  const GooglePageOutcome outcome = EvaluateGooglePage(page, site_, GooglePageIndex);
  if (outcome.found) {
    finish(SearchEngine::Google,
           {Keyword, fromGbk(outcome.positionText), fromGbk(outcome.pageText),
            fromGbk(outcome.rankingPage)},
           QStringLiteral("谷歌关键字查询完毕！"));
    return;
  }
  nextPage(SearchEngine::Google, GooglePageIndex, true);
}

}  // namespace tandor
