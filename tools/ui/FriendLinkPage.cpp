/*
 * Friend-link batch check page: a click fetches the link-check service's page for the site, cuts
 * the partner addresses out of it into a hidden list, and starts one TFrm_YOUCHA per chosen
 * position, handing each the page's widgets so it writes its own row. The page keeps those checks
 * in checks_ with a running count; stopChecks ends them before a new batch and when the page goes.
 * When the count drops to zero, a single-shot timer returns freed memory two seconds later.
 * Double-clicking a row opens its address.
 */
#include "tools/ui/FriendLinkPage.h"

#include <QEvent>

#include "data/ui/SitePicker.h"
#include "pages/PageRecognition.h"
#include "pages/ui/ListForms.h"
#include "platform/Desktop.h"
#include "platform/FetchUrlText.h"
#include "platform/Gbk.h"
#include "platform/MemoryReturn.h"
#include "platform/MessageService.h"
#include "platform/PagePane.h"
#include "platform/ui/ReportList.h"
#include "tools/FriendLinkCheck.h"
#include "tools/ui/PartnerCheck.h"

namespace tandor {

TFrame_YoulianJianCe::TFrame_YoulianJianCe(QWidget* owner) : ToolPage(owner) {
  setObjectName(QStringLiteral("Frame_YoulianJianCe"));
  resize(595, 518);
  addTitle(QStringLiteral("友情链接批量检查"), QRect(12, 6, 300, 26));

  placeLabel(this, QStringLiteral("请输入您的网址："), QRect(12, 42, 100, 22));
  cweb = new QComboBox(this);
  cweb->setObjectName(QStringLiteral("cweb"));
  cweb->setGeometry(112, 42, 250, 22);
  preparePicker(*cweb);

  sBitBtn1 = new QPushButton(QStringLiteral("检测"), this);
  sBitBtn1->setObjectName(QStringLiteral("sBitBtn1"));
  sBitBtn1->setGeometry(375, 40, 85, 26);

  Label1 = new QLabel(
      QStringLiteral("为保障查询结果的完整性，查询速度可能会稍慢些，查询中请不要操作其他功能。"),
      this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setGeometry(12, 72, 575, 20);
  Label1->setStyleSheet(QStringLiteral("color: gray;"));

  ListView1 = new QTreeWidget(this);
  ListView1->setObjectName(QStringLiteral("ListView1"));
  ListView1->setGeometry(12, 98, 575, 410);
  configureReportList(*ListView1, {{QStringLiteral("序号"), 50},
                                   {QStringLiteral("网站地址"), 160, true},
                                   {QStringLiteral("百度收录量"), 82, true},
                                   {QStringLiteral("百度快照"), 85, true},
                                   {QStringLiteral("PR"), 40, true},
                                   {QStringLiteral("有无本站链接"), 130, true}});
  ListView1->setToolTip(QStringLiteral("双击网站地址可WEB打开查看"));
  // Mouse events of a tree widget arrive at its viewport, so the filter is installed there rather
  // than on the tree.
  ListView1->viewport()->installEventFilter(this);

  ListBox2 = new QListWidget(this);
  ListBox2->setObjectName(QStringLiteral("ListBox2"));
  ListBox2->setGeometry(470, 40, 110, 26);
  // Hidden store of the partner addresses; startPartnerCheck reads each check's address from it by
  // position.
  ListBox2->hide();

  sPanel1 = new QLabel(this);
  sPanel1->setObjectName(QStringLiteral("sPanel1"));
  sPanel1->setGeometry(120, 240, 355, 40);
  sPanel1->setAlignment(Qt::AlignCenter);
  // Its caption names a partner host cut from the service's page: outside text, shown as text.
  sPanel1->setTextFormat(Qt::PlainText);
  sPanel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
  sPanel1->setAutoFillBackground(true);
  sPanel1->hide();

  connect(sBitBtn1, &QPushButton::clicked, this,
          [this] { runCommand([this] { sBitBtn1Click(); }); });
  // The engine lets go of a released pane's page a moment after the pane itself has gone.
  memoryReturn_.setSingleShot(true);
  memoryReturn_.setInterval(2000);
  connect(&memoryReturn_, &QTimer::timeout, this, [] { ReturnFreedMemory(); });
}

// Stopping the checks here halts their panes before the page's widgets are destroyed.
TFrame_YoulianJianCe::~TFrame_YoulianJianCe() { stopChecks(); }

void TFrame_YoulianJianCe::FrameResize() {
  runCommand([this] { addlist(*cweb); });
}

bool TFrame_YoulianJianCe::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ListView1->viewport() && event->type() == QEvent::MouseButtonDblClick)
    runCommand([this] { ListView1DblClick(); });
  // The double click is still passed on, so the tree keeps its own handling of it.
  return ToolPage::eventFilter(watched, event);
}

void TFrame_YoulianJianCe::ListView1DblClick() {
  const QList<QTreeWidgetItem*> selected = ListView1->selectedItems();
  if (selected.isEmpty()) return;
  // Column 1 holds the partner host without a scheme, hence the prefix.
  Desktop::openUrl(QStringLiteral("http://") + selected.first()->text(1));
}

void TFrame_YoulianJianCe::stopChecks() {
  // A copy is walked because checks_ is emptied first; a check already released reads as null and
  // is skipped.
  const QList<QPointer<TFrm_YOUCHA>> checks = checks_;
  checks_.clear();
  for (const QPointer<TFrm_YOUCHA>& check : checks) {
    if (check) check->StopCheck();
  }
}

void TFrame_YoulianJianCe::sBitBtn1Click() {
  stopChecks();
  ListBox2->clear();
  ListView1->clear();
  const QString site = cweb->currentText();
  if (site.isEmpty()) {
    MessageService::instance().information(QStringLiteral("对不起，网站地址不能为空！"),
                                           QStringLiteral("提示"));
    cweb->setFocus();
    return;
  }
  // FetchPage waits on an event loop in which the page itself may be destroyed, so nothing is
  // touched afterwards unless self is still set.
  QPointer<TFrame_YoulianJianCe> self(this);
  const FetchedPage service = FetchPage(LinkCheckRequest(toGbk(site)));
  if (!self) return;
  const PageVerdict verdict = RecogniseFetched(PageKind::LinkCheckService, service);
  if (verdict != PageVerdict::Answer) {
    // Without the service's own page there is no partner list: say what came back rather than
    // report none.
    MessageService::instance().information(VerdictText(PageKind::LinkCheckService, verdict),
                                           QStringLiteral("提示"));
    return;
  }
  const std::vector<std::string> partners = CollectPartnerAddresses(service.text);
  for (const std::string& partner : partners) ListBox2->addItem(fromGbk(partner));
  for (size_t position : PartnerPositions(partners.size())) {
    startPartnerCheck(static_cast<int>(position));
    // Starting a check runs events, during which the page may go; the loop stops at once if it
    // has.
    if (!self) return;
  }
}

void TFrame_YoulianJianCe::startPartnerCheck(int position) {
  // The check has no owner: it releases itself with deleteLater once it ends, and the QPointer in
  // checks_ then reads null.
  auto* check = new TFrm_YOUCHA();
  check->PartnerAddress = ListBox2->item(position)->text();
  check->Ordinal = position;
  check->sBitBtn1 = sBitBtn1;
  check->ListView1 = ListView1;
  check->ListBox2 = ListBox2;
  check->sPanel1 = sPanel1;
  check->cweb = cweb;
  checks_ << check;
  ++checksRunning_;
  connect(check, &TFrm_YOUCHA::checkEnded, this, [this] {
    // Each check raises checkEnded once, so with three partners the count goes 3, 2, 1, 0 and the
    // timer starts only after the third ends.
    if (--checksRunning_ == 0) memoryReturn_.start();
  });
  check->Show();
}

}  // namespace tandor
