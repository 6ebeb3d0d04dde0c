#pragma once
// The rank walker: finds where one site stands in one engine's results for one keyword. It
// loads result pages one after another in its pane and reports one row when it finds the site or
// has looked through PageCount pages. It hosts its panes without any visible widget and releases
// itself when its walk ends.
//
// The walker writes into no widget itself: it reports its progress, its row and its end to a
// listener. The rank query page's lists, status labels and start button are one listener (made
// from the fields below); the command line's printer and saver is another.
#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTreeWidget>
#include <functional>
#include <memory>
#include <string>

#include "ranking/RankRules.h"

namespace tandor {

class PagePane;
class TFm_Search;

// What a walk reports, in this order: progress texts, then at most one row, then its end.
class RankWalkListener {
 public:
  virtual ~RankWalkListener() = default;
  // A progress or final status text; unfinished when the walk ended on a result page that could
  // not be opened.
  virtual void walkStatus(SearchEngine engine, const QString& text, bool unfinished) = 0;
  // The walk's row: the keyword, then the rank (or position) text and the page text, and for
  // Baidu the snapshot date (RankRowColumns in all); a found row has the address of the site's
  // ranking page after them. Unopened rows say which result page could not be opened.
  virtual void walkRow(SearchEngine engine, const QStringList& row, bool unopened) = 0;
  // The walk has ended, with or without a row.
  virtual void walkEnded(TFm_Search& walker) = 0;
};

// Paces the requests of walks: the walker asks before each result page it loads.
class RankRequestPacer {
 public:
  virtual ~RankRequestPacer() = default;
  // Calls go once the engine may be asked again; never after context has gone.
  virtual void whenReady(SearchEngine engine, QObject* context, std::function<void()> go) = 0;
};

// A row of a walk that ended unanswered (its result page could not be opened, was no result page,
// or the engine asked for verification): shown in the list, never saved as a result.
bool IsUnopenedRow(const QTreeWidgetItem& row);
// The ranking page kept with a list row, or empty.
QString RankingPageOfRow(const QTreeWidgetItem& row);
// A status label that reports an unfinished walk keeps that text until the next query clears it,
// so that walks ending after it cannot hide it.
void ClearWalkStatus(QLabel& status);

class TFm_Search : public QObject {
  Q_OBJECT
 public:
  explicit TFm_Search(QObject* owner = nullptr);
  ~TFm_Search() override;

  // Set by the starting page before StartWalk.
  int Engine = 1;  // 1 = Baidu, 2 = Google
  QString Keyword;
  QString SiteAddress;
  int PageCount = 1;
  // The starting page's controls. When they are set and no Listener is given, the walk reports
  // into them; once one of them goes, the walk stops, writing nothing.
  QPointer<QTreeWidget> BaiduList;
  QPointer<QTreeWidget> GoogleList;
  QPointer<QPushButton> StartButton;
  QPointer<QLabel> BaiduStatus;
  QPointer<QLabel> GoogleStatus;
  // Another listener instead of the controls; it outlives the walk.
  RankWalkListener* Listener = nullptr;
  // Paces the result page requests; none: each page is asked for at once.
  RankRequestPacer* Pacer = nullptr;
  // The engines that asked for verification in this query, shared by its walks; none: this
  // walk alone.
  std::shared_ptr<VerifiedEngines> Verified;

  // A result page that could not be opened or was not a result page is asked for once more
  // after this pause.
  static int retryPauseMs();
  static void setRetryPauseMs(int milliseconds);

  // Shows the walker (it has no visible part) and starts loading result page 1.
  void StartWalk();
  // Ends the walk where it stands: nothing more is loaded or reported, and the walker goes.
  void StopWalk();

  int BaiduPageIndex = 0;
  int GooglePageIndex = 0;

  PagePane* WebBrowser1;  // Baidu
  PagePane* WebBrowser2;  // Google

 signals:
  // Raised once when the walk has ended, whichever way.
  void walkEnded();

 private:
  void FormShow();
  void WebBrowser1DocumentComplete();
  void WebBrowser2DocumentComplete();
  bool active() const { return !ended_; }
  void endWalk();
  // Loads a result page, unless the engine asked for verification in this query: then the walk
  // ends unanswered at once. A second try waits the retry pause first.
  void loadPage(SearchEngine engine, int pageIndex, bool secondTry = false);
  // Reports the row and the final status, then ends the walk.
  void finish(SearchEngine engine, const QStringList& row, const QString& status,
              bool unopened = false);
  // After a page without the site: the progress text, the next page or the not-found row.
  void nextPage(SearchEngine engine, int& pageIndex, bool progressAfterIncrease);
  // Whether the engine's page is a result page. A page that did not load or is no result page is
  // asked for once more; after a second failure the walk ends with a row that says which page
  // failed and how. A verification page ends the walk at once and the engine's other walks of
  // the query with it.
  bool pageAnswered(SearchEngine engine);
  void endUnanswered(SearchEngine engine, const std::string& why);

  std::unique_ptr<RankWalkListener> ownListener_;  // made from the controls
  std::string keyword_;                            // GBK
  std::string site_;                               // GBK
  bool ended_ = false;
  bool retried_ = false;  // the current result page has been asked for a second time
};

}  // namespace tandor
