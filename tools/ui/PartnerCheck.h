#pragma once
// The partner check window: examines one partner site of the friend-link batch check. It loads
// Baidu's count of the partner's pages, Baidu's result page for the partner (the snapshot) and the
// partner's home page in its three panes, reads the PageRank directly, and writes one row into the
// starting page's list once all three pages have reported, loaded or not. It hosts its panes
// without any visible widget, releases itself once its row is written, and stops, writing
// nothing, as soon as the page that started it is gone.
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QTreeWidget>
#include <string>

#include "pages/PageRecognition.h"

namespace tandor {

class PagePane;

class TFrm_YOUCHA : public QObject {
  Q_OBJECT
 public:
  explicit TFrm_YOUCHA(QObject* owner = nullptr);
  ~TFrm_YOUCHA() override;

  // Set by the starting page before Show.
  QString PartnerAddress;  // host name, without scheme
  int Ordinal = 0;         // the partner's position in the page's partner list
  QPointer<QPushButton> sBitBtn1;
  QPointer<QTreeWidget> ListView1;
  QPointer<QListWidget> ListBox2;
  QPointer<QLabel> sPanel1;
  QPointer<QComboBox> cweb;

  // Filled as the pages complete.
  QString BaiduCount;
  QString Snapshot;
  QString PageRank;
  QString LinkVerdict;

  PagePane* WebBrowser1;  // Baidu count of the partner's pages
  PagePane* WebBrowser2;  // Baidu result page for the partner (snapshot)
  PagePane* WebBrowser3;  // the partner's home page

  // Starts the partner's queries; returns once all of them are under way.
  void Show();
  // Ends the check where it stands: nothing more is loaded or written, and the window goes.
  void StopCheck();

 signals:
  // Raised once when the check has ended, whichever way.
  void checkEnded();

 private:
  void FormShow();
  void WebBrowser1DocumentComplete();
  void WebBrowser2DocumentComplete();
  void WebBrowser3DocumentComplete();
  // Writes the result row once the home page, the count page and the snapshot page have all
  // reported, then ends the check.
  void writeRowWhenReady();
  bool targetsAlive() const;
  // Reads the partner's PageRank; false when the check was released during the fetch.
  bool fetchPageRank();
  QString pageRankShown() const;
  // Ends the check after its row: panes stopped, window released (deferred while Show runs).
  void endCheck();

  std::string partner_;  // GBK
  bool ended_ = false;
  bool showing_ = false;                                  // Show is on the stack
  bool releaseAfterShow_ = false;                         // the check ended while Show ran
  PageVerdict pageRankVerdict_ = PageVerdict::NotOpened;  // of the last PageRank lookup
  bool countReported_ = false;
  bool snapshotReported_ = false;
  bool homeReported_ = false;
  PageVerdict homeVerdict_ = PageVerdict::NotOpened;
  std::string homeMarkup_;  // GBK
  bool rowStarted_ = false;
};

}  // namespace tandor
