#pragma once
// The competitor backlink walker: walks the site explorer's result pages of one site's inbound
// links, 50 to a page, collects each linking page into the competitor page's collection list and,
// after the last page, lists the collection in the page's list view. It hosts its pane without
// any visible widget, reports its progress in the page's status panel, releases itself when the
// list is built or the walk stops, and stops, touching nothing, once the page's controls are gone.
#include <QLabel>
#include <QListWidget>
#include <QObject>
#include <QPointer>
#include <QTreeWidget>
#include <string>

namespace tandor {

class PagePane;

class TForm_DuiShouFenxi : public QObject {
  Q_OBJECT
 public:
  explicit TForm_DuiShouFenxi(QObject* owner = nullptr);
  ~TForm_DuiShouFenxi() override;

  // Set by the competitor page before StartWalk.
  QString SiteAddress;
  QPointer<QTreeWidget> LinkList;
  QPointer<QLabel> StatusPanel;
  QPointer<QListWidget> CollectionList;
  // The b key of the result page requested last.
  int ResultOffset = 0;

  PagePane* WebBrowser1;

  // Shows the walker (it has no visible part) and requests the first result page.
  void StartWalk();
  // Ends the walk where it stands: nothing more is requested or written, and the walker goes.
  void StopWalk();

 signals:
  // Raised once when the walk has ended, whichever way.
  void walkEnded();

 private:
  void FormShow();
  void WebBrowser1DocumentComplete();
  bool targetsAlive() const;
  // Lets queued events run; false when the walk stopped or its targets went meanwhile.
  bool pumpMessages();
  void collect(const std::string& cleanedMarkup);
  // Lists the collection in the list view under the given caption; false when the walk stopped
  // on the way.
  bool buildList(const QString& caption);
  void endWalk();

  std::string site_;  // GBK
  bool ended_ = false;
};

}  // namespace tandor
