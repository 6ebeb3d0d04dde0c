#include "tools/ui/CompetitorBacklinkWalker.h"

#include <QCoreApplication>

#include "pages/PageRecognition.h"
#include "pages/ui/ListForms.h"
#include "platform/Gbk.h"
#include "platform/MessageService.h"
#include "platform/PagePane.h"
#include "tools/CompetitorBacklinks.h"

namespace tandor {

TForm_DuiShouFenxi::TForm_DuiShouFenxi(QObject* owner)
    : QObject(owner), WebBrowser1(new PagePane(this)) {
  connect(WebBrowser1, &PagePane::DocumentComplete, this,
          [this] { runCommand([this] { WebBrowser1DocumentComplete(); }); });
}

TForm_DuiShouFenxi::~TForm_DuiShouFenxi() = default;

void TForm_DuiShouFenxi::StartWalk() {
  site_ = toGbk(SiteAddress);
  for (QObject* target : std::initializer_list<QObject*>{LinkList, StatusPanel, CollectionList}) {
    if (target) connect(target, &QObject::destroyed, this, &TForm_DuiShouFenxi::StopWalk);
  }
  if (!targetsAlive()) {
    StopWalk();
    return;
  }
  FormShow();
}

void TForm_DuiShouFenxi::FormShow() {
  // A walk lists only what it found itself.
  CollectionList->clear();
  ResultOffset = kBacklinkFirstOffset;
  StatusPanel->setText(BacklinkProgressText(ResultOffset));
  StatusPanel->show();
  WebBrowser1->Navigate(BacklinkResultRequest(site_, ResultOffset));
}

bool TForm_DuiShouFenxi::targetsAlive() const {
  return !ended_ && LinkList && StatusPanel && CollectionList;
}

bool TForm_DuiShouFenxi::pumpMessages() {
  QPointer<TForm_DuiShouFenxi> self(this);
  QCoreApplication::processEvents();
  return self && targetsAlive();
}

void TForm_DuiShouFenxi::StopWalk() {
  if (ended_) return;
  WebBrowser1->stop();
  endWalk();
}

void TForm_DuiShouFenxi::endWalk() {
  ended_ = true;
  emit walkEnded();
  deleteLater();
}

void TForm_DuiShouFenxi::collect(const std::string& cleanedMarkup) {
  for (const BacklinkEntry& entry : BacklinkEntries(cleanedMarkup))
    CollectionList->addItem(fromGbk(CollectionEntryText(entry)));
}

bool TForm_DuiShouFenxi::buildList(const QString& caption) {
  StatusPanel->setText(caption);
  QStringList entries;
  for (int i = 0; i < CollectionList->count(); ++i) entries << CollectionList->item(i)->text();
  for (int i = 0; i < entries.size(); ++i) {
    const BacklinkEntry entry = ParseCollectionEntry(toGbk(entries[i]));
    new QTreeWidgetItem(LinkList,
                        {QString::number(i + 1), fromGbk(entry.title), fromGbk(entry.host)});
    if (!pumpMessages()) return false;
  }
  // Rows whose caption repeats an earlier one go. Once at the end leaves the same rows as after
  // every row (the first of each caption always stays) without going over the list each time.
  del_listview(*LinkList);
  return true;
}

void TForm_DuiShouFenxi::WebBrowser1DocumentComplete() {
  if (!targetsAlive()) return;
  if (RecognisePane(PageKind::BacklinkList, *WebBrowser1) != PageVerdict::Answer) {
    // A result page that could not be opened, or that is not a result page (an error page, an
    // empty body), is not the last page: the walk ends here with what it collected. The panel
    // goes, so that it covers none of the list, and a message says that the walk ended early.
    const QString stopped = BacklinkStoppedText(ResultOffset, CollectionList->count());
    if (!buildList(stopped)) return;
    StatusPanel->hide();
    endWalk();
    MessageService::instance().information(stopped, QStringLiteral("提示"));
    return;
  }
  const std::string page = CleanBacklinkPage(WebBrowser1->ReadDocumentMarkup());
  // The last page's entries count as much as those of the pages before it.
  collect(page);
  if (!HasNextBacklinkPage(page)) {
    if (!buildList(BacklinkFinishedText(CollectionList->count()))) return;
    StatusPanel->hide();
    endWalk();
    return;
  }
  ResultOffset += kBacklinksPerPage;
  if (!pumpMessages()) return;
  StatusPanel->setText(BacklinkProgressText(ResultOffset));
  if (ResultOffset >= kBacklinkOffsetLimit) {
    // The walk ends at the offset limit without a list; the panel keeps its last caption.
    endWalk();
    return;
  }
  WebBrowser1->Navigate(BacklinkResultRequest(site_, ResultOffset));
  pumpMessages();
}

}  // namespace tandor
