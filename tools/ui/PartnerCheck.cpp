#include "tools/ui/PartnerCheck.h"

#include <QCoreApplication>

#include "pages/PageRecognition.h"
#include "pages/ui/ListForms.h"
#include "platform/AudioMute.h"
#include "platform/FetchUrlText.h"
#include "platform/Gbk.h"
#include "platform/PagePane.h"
#include "tools/FriendLinkCheck.h"

namespace tandor {
TFrm_YOUCHA::TFrm_YOUCHA(QObject* owner)
    : QObject(owner),
      WebBrowser1(MakeQuietPane(this, QStringLiteral("WebBrowser1"),
                                [this] { WebBrowser1DocumentComplete(); })),
      WebBrowser2(MakeQuietPane(this, QStringLiteral("WebBrowser2"),
                                [this] { WebBrowser2DocumentComplete(); })),
      WebBrowser3(MakeQuietPane(this, QStringLiteral("WebBrowser3"),
                                [this] { WebBrowser3DocumentComplete(); })) {
  MuteProcessAudio();
}

TFrm_YOUCHA::~TFrm_YOUCHA() = default;

bool TFrm_YOUCHA::targetsAlive() const {
  return !ended_ && sBitBtn1 && ListView1 && ListBox2 && sPanel1 && cweb;
}

void TFrm_YOUCHA::Show() {
  partner_ = toGbk(PartnerAddress);
  // The check stops with the page that started it: once one of its targets goes, it writes
  // nothing more and releases itself.
  for (QObject* target :
       std::initializer_list<QObject*>{sBitBtn1, ListView1, ListBox2, sPanel1, cweb}) {
    if (target) connect(target, &QObject::destroyed, this, &TFrm_YOUCHA::StopCheck);
  }
  QPointer<TFrm_YOUCHA> self(this);
  showing_ = true;
  FormShow();
  if (!self) return;
  showing_ = false;
  if (releaseAfterShow_) deleteLater();
}

void TFrm_YOUCHA::FormShow() {
  if (!targetsAlive()) return;
  // The button and panel belong to the page; they are put back even when the check ends early.
  const QPointer<QPushButton> button = sBitBtn1;
  const QPointer<QLabel> panel = sPanel1;
  auto putBack = [&] {
    if (panel) panel->hide();
    if (button) button->setEnabled(true);
  };
  button->setEnabled(false);
  panel->setText(QStringLiteral("正在检测[ ") + PartnerAddress +
                 QStringLiteral(" ]的站点,请稍等..."));
  panel->show();
  QCoreApplication::processEvents();
  if (!targetsAlive()) return putBack();

  WebBrowser1->Navigate(PartnerCountRequest(partner_));
  QCoreApplication::processEvents();
  if (!targetsAlive()) return putBack();
  WebBrowser2->Navigate(PartnerSnapshotRequest(partner_));
  QCoreApplication::processEvents();
  if (!targetsAlive()) return putBack();

  // No pause before the home page: every pane's reads are complete when it reports, so a wait
  // here would only hold up the partners that follow.
  if (!fetchPageRank()) return putBack();
  QCoreApplication::processEvents();
  if (!targetsAlive()) return putBack();

  WebBrowser3->Navigate(PartnerHomeRequest(partner_));
  QCoreApplication::processEvents();
  putBack();
}

bool TFrm_YOUCHA::fetchPageRank() {
  // The fetch waits on an event loop in which the check may be stopped and released: nothing of
  // it is touched unless it is still there.
  QPointer<TFrm_YOUCHA> self(this);
  const FetchedPage page = FetchPage(PartnerPageRankRequest(partner_));
  if (!self) return false;
  pageRankVerdict_ = RecogniseFetched(PageKind::PartnerPageRank, page);
  PageRank =
      pageRankVerdict_ == PageVerdict::Answer ? fromGbk(PartnerPageRank(page.text)) : QString();
  return true;
}

QString TFrm_YOUCHA::pageRankShown() const {
  if (PageRank.isEmpty() && pageRankVerdict_ != PageVerdict::Answer)
    return VerdictText(PageKind::PartnerPageRank, pageRankVerdict_);
  return PageRank;
}

void TFrm_YOUCHA::WebBrowser1DocumentComplete() {
  if (!targetsAlive()) return;
  const PageVerdict verdict = RecognisePane(PageKind::BaiduCount, *WebBrowser1);
  BaiduCount = verdict == PageVerdict::Answer
                   ? fromGbk(PartnerBaiduCount(WebBrowser1->ReadDocumentText()))
                   : VerdictText(PageKind::BaiduCount, verdict);
  countReported_ = true;
  writeRowWhenReady();
}

void TFrm_YOUCHA::WebBrowser2DocumentComplete() {
  if (!targetsAlive()) return;
  const PageVerdict verdict = RecognisePane(PageKind::BaiduSnapshot, *WebBrowser2);
  Snapshot = verdict == PageVerdict::Answer
                 ? fromGbk(PartnerSnapshot(WebBrowser2->ReadDocumentText(), partner_))
                 : VerdictText(PageKind::BaiduSnapshot, verdict);
  snapshotReported_ = true;
  writeRowWhenReady();
}

void TFrm_YOUCHA::WebBrowser3DocumentComplete() {
  if (!targetsAlive()) return;
  homeVerdict_ = RecognisePane(PageKind::PartnerHome, *WebBrowser3);
  homeMarkup_ = WebBrowser3->ReadBodyMarkup();
  homeReported_ = true;
  writeRowWhenReady();
}

void TFrm_YOUCHA::writeRowWhenReady() {
  // A count or snapshot that has not arrived yet would read as "none found": the row waits for
  // both pages, each of which reports within its time limit, loaded or not.
  if (rowStarted_ || !homeReported_ || !countReported_ || !snapshotReported_) return;
  rowStarted_ = true;
  QPointer<TFrm_YOUCHA> self(this);
  if (homeVerdict_ != PageVerdict::Answer) {
    // An empty home page says nothing about a link back.
    LinkVerdict = VerdictText(PageKind::PartnerHome, homeVerdict_);
  } else if (LinksBack(homeMarkup_, toGbk(cweb->currentText()))) {
    LinkVerdict = QStringLiteral("√ 首页有本站链接");
  } else {
    LinkVerdict = QStringLiteral("× 首页无本站链接");
  }
  QCoreApplication::processEvents();
  if (!self || !targetsAlive()) return;
  if (PageRank.isEmpty()) {
    if (!fetchPageRank() || !targetsAlive()) return;
  }
  new QTreeWidgetItem(ListView1, {QString::number(Ordinal), PartnerAddress, BaiduCount, Snapshot,
                                  pageRankShown(), LinkVerdict});
  QCoreApplication::processEvents();
  if (!self || !targetsAlive()) return;
  del_listview(*ListView1);
  endCheck();
}

void TFrm_YOUCHA::StopCheck() {
  if (ended_) return;
  endCheck();
}

void TFrm_YOUCHA::endCheck() {
  ended_ = true;
  for (PagePane* pane : {WebBrowser1, WebBrowser2, WebBrowser3}) pane->stop();
  emit checkEnded();
  if (showing_) {
    releaseAfterShow_ = true;
  } else {
    deleteLater();
  }
}

}  // namespace tandor
