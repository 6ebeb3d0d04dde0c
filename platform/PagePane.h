#pragma once
// A page pane: one browser page that loads a remote address and, once the top document has
// finished loading, takes its four reads in one script run and converts them to GBK before it
// raises DocumentComplete. Handlers therefore read synchronously. A pane needs no widget; a
// visible one is shown through a view that a window puts around page().
//
// DocumentComplete is raised from the event loop, never from inside the engine's own work, so a
// handler may wait (a message box, a blocking fetch, pumped events) while the other panes go on.
//
// Every load ends with an outcome: DocumentComplete fires once per Navigate, and loaded() tells
// whether the page arrived and was read. A page that does not load and get read within the time
// limit (a host that never answers, a script that never yields, a page that reloads itself without
// end, a renderer that hangs or dies) ends as not loaded, with empty reads. Readers must never take
// such a page for a value: they show notOpenedText() or their own wording instead.
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <string>

class QWebEnginePage;

namespace tandor {

class PaneWebPage;
class PaneRequestCounter;

class PagePane : public QObject {
  Q_OBJECT
 public:
  explicit PagePane(QObject* parent = nullptr);
  ~PagePane() override;

  // Starts loading the address and returns at once. The address is GBK text; it is handed over
  // as Unicode without escaping. The request may first wait its turn: the engine opens only a few
  // connections per host, so the pane lets at most that many loads of one host run at once and
  // queues the rest; time in that queue does not count against the time limit.
  void Navigate(const std::string& gbkUrl);
  void Navigate(const QString& url);

  // No dialog of a loaded page (alerts, confirms, prompts, authentication) is ever shown.
  void setSilent(bool silent);
  bool silent() const { return silent_; }
  // Refuses every new window a loaded page asks for.
  void setRefuseNewWindows(bool refuse);
  bool refusesNewWindows() const { return refuseNewWindows_; }

  // A pane the user looks at shows what the browser shows: its loads have no time limit and its
  // page may reload itself as often as it likes. A load that fails is still reported as not
  // loaded.
  void setShownToUser(bool shown) { shownToUser_ = shown; }

  // Hands the browser page, when the pane goes after a load that was read, to the next pane of
  // the same kind that loads from the same host, which saves both a page tear-down and a renderer
  // start. For panes nobody looks at: the page a view shows must not change under it.
  void setShelvesPage(bool shelves) { shelvesPage_ = shelves; }

  // A load that has not finished and been read this long after its request left the pane's queue
  // is stopped and reported complete as not loaded.
  void setTimeLimit(int milliseconds) { timeLimitMs_ = milliseconds; }
  int timeLimit() const { return timeLimitMs_; }
  static void setDefaultTimeLimit(int milliseconds);
  static int defaultTimeLimit();
  // At most this many loads per host run at once; the rest wait their turn.
  static constexpr int kLoadsPerHost = 6;
  // A page may move on by itself (a script or a refresh) this many times per load; one more and
  // it is taken for a page that reloads itself without end.
  static constexpr int kMaxSelfLoads = 5;

  // Whether the last completed load gave a page that was read. False also before the first load.
  bool loaded() const { return loaded_; }
  // Why the last load did not give a page (empty when it did), for messages and tests.
  const QString& failureReason() const { return failureReason_; }
  // What a field or row shows for a page that could not be opened.
  static QString notOpenedText();

  // Stops the current load, queued or running, without reporting it: no DocumentComplete follows.
  void stop();
  // For an owner that goes while a handler of the pane may still be running (a handler that lets
  // events run can see its page destroyed): stops the load, cuts the pane off from the owner's
  // handlers and from the owner, and deletes it once control is back in the event loop.
  void releaseFrom(QObject* owner);

  // The reads of the last completed load, GBK; empty when it did not load.
  const std::string& ReadDocumentText() const { return documentText_; }
  const std::string& ReadDocumentMarkup() const { return documentMarkup_; }
  const std::string& ReadBodyText() const { return bodyText_; }
  const std::string& ReadBodyMarkup() const { return bodyMarkup_; }

  // Sets an attribute of the document's body, as the home page does with scroll="no".
  void setBodyAttribute(const QString& name, const QString& value);
  // Runs a script in the loaded document, out of reach of the page's own scripts.
  void runScript(const QString& script);

  QString currentUrl() const;
  // True from Navigate until the load's outcome is reported (also while queued).
  bool loading() const { return state_ != State::Idle; }
  // The browser page. A page whose renderer got stuck is replaced by a fresh one, and a pane that
  // shelves pages may start its first load in a page another pane left (pageReplaced says so in
  // both cases), so a view around it must follow that signal.
  QWebEnginePage* page() const;

  // Mutes every pane that exists now; panes made later are muted when they are made.
  static void muteAll();
  // Releases the browser page of every pane that still exists; called before the browser profile
  // goes at the end of the process. The panes stay but load nothing more.
  static void releaseAllPages();

 signals:
  void DocumentComplete(tandor::PagePane* pane);
  void pageReplaced(QWebEnginePage* page);

 private:
  enum class State { Idle, Queued, Loading, Reading };
  friend class LoadGate;
  friend class PaneRequestCounter;

  void createPage();
  void attachPage();
  bool adoptShelvedPage();
  void discardPage();
  void beginLoad();
  void leaveGate();
  void onLoadStarted(const QUrl& address);
  void startTimeLimit();
  void onLoadFinished(bool ok, const QUrl& address);
  // The form in which two addresses of one page compare equal (fragment, escaping and case
  // aside), so that the end of a load can be told from the end of the load it replaced.
  static QString addressKey(const QUrl& address);
  void reportLoadedLater(quint64 serial);
  void onTimeLimit();
  void takeReads();
  // Counts one top-level request of the page; false when the page has moved on by itself more
  // often than a page that loads once may, and the request is to be refused.
  bool countTopLevelRequest(const QUrl& address);
  void reportNotLoaded(const QString& reason, bool discard);

  PaneWebPage* page_ = nullptr;
  QTimer timeLimitTimer_;
  int timeLimitMs_;
  bool silent_ = false;
  bool refuseNewWindows_ = false;
  State state_ = State::Idle;
  bool loaded_ = false;
  QString failureReason_;
  QString pendingUrl_;            // the address waiting in the queue
  QString gateHost_;              // the host whose load slot this pane holds, empty when none
  bool ownLoadStarting_ = false;  // the next loadStarted is the one Navigate asked for
  bool sawOwnStart_ = false;      // that loadStarted has come
  quint64 gateTicket_ = 0;        // turns handed out by the gate before a stop are void
  quint64 reportTicket_ = 0;      // outcomes waiting to be reported before a stop are void
  int topLevelRequests_ = 0;      // top-level requests of the page since the last Navigate
  PaneRequestCounter* requestCounter_ = nullptr;
  bool shelvesPage_ = false;
  bool shownToUser_ = false;
  bool pageUsed_ = false;        // the page has been asked to load something
  bool pageSettled_ = false;     // the page's last load was read and nothing has started since
  quint64 serial_ = 0;           // one number per load, so a stale read is dropped
  QSet<QString> loadAddresses_;  // the addresses the current load asked for (addressKey form)
  std::string documentText_, documentMarkup_, bodyText_, bodyMarkup_;
};

// A pane of owner, named as the form names it, that shows no dialog of its pages and opens no
// window; each completion runs onComplete as a user command (an error ends that handler only).
PagePane* MakeQuietPane(QObject* owner, const QString& name, std::function<void()> onComplete);

}  // namespace tandor
