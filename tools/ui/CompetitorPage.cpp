/*
 * Lays out the competitor analysis page and runs one analysis per start click. Six hidden panes
 * load the competitor's whois, Baidu snapshot, PageRank and Baidu, Google and Yahoo count pages,
 * and each pane's completion handler fills its own read-only field. A separately created backlink
 * walker fills the link list through the hidden collection list and the status panel. The pane
 * index ties panes_, paneSites_, the handler and the field together, so they keep the same order.
 */
#include "tools/ui/CompetitorPage.h"

#include <QCoreApplication>
#include <QHeaderView>

#include "data/ui/SitePicker.h"
#include "overview/SiteMetrics.h"
#include "pages/PageRecognition.h"
#include "pages/TextHelpers.h"
#include "platform/Gbk.h"
#include "platform/MessageService.h"
#include "platform/PagePane.h"
#include "platform/ui/ReportList.h"
#include "tools/ui/CompetitorBacklinkWalker.h"

namespace tandor {
namespace {

QLineEdit* readOnlyEdit(QWidget* parent, const char* name, const QRect& bounds) {
  auto* widget = new QLineEdit(parent);
  widget->setObjectName(QString::fromLatin1(name));
  widget->setGeometry(bounds);
  widget->setReadOnly(true);
  return widget;
}

// Each adapter has the Measure shape (page text, site) and returns only the extracted text;
// adapters whose extractor needs no site ignore it.
std::string CreationDate(std::string_view text, std::string_view) {
  return ExtractCreationDate(text).text;
}
std::string SnapshotDate(std::string_view text, std::string_view site) {
  return ExtractBaiduSnapshotDate(text, site).text;
}
// Only the PageRank text is trimmed here.
std::string PageRank(std::string_view text, std::string_view) {
  return Trim(ExtractPageRank(text).text);
}
std::string BaiduPages(std::string_view text, std::string_view) {
  return ExtractBaiduCount(text).text;
}
std::string GooglePages(std::string_view text, std::string_view site) {
  return ExtractGoogleSiteCount(text, site).text;
}
std::string YahooPages(std::string_view text, std::string_view) {
  return ExtractYahooPageCount(text).text;
}

}  // namespace

TFrame_duishoufenxi::TFrame_duishoufenxi(QWidget* owner) : ToolPage(owner) {
  setObjectName(QStringLiteral("Frame_duishoufenxi"));
  resize(595, 518);

  sLabelFX1 = addTitle(QStringLiteral("对手网站综合分析"), QRect(12, 6, 300, 26));
  sLabelFX1->setObjectName(QStringLiteral("sLabelFX1"));
  placeLabel(this, QStringLiteral("请输入您对手网站的域名："), QRect(12, 42, 160, 22));
  cwEB = new QComboBox(this);
  cwEB->setObjectName(QStringLiteral("cwEB"));
  cwEB->setGeometry(172, 42, 240, 22);
  preparePicker(*cwEB);
  sBitBtn1 = new QPushButton(QStringLiteral("开始分析"), this);
  sBitBtn1->setObjectName(QStringLiteral("sBitBtn1"));
  sBitBtn1->setGeometry(430, 40, 100, 26);

  const struct {
    QLineEdit** edit;
    const char* name;
    const char* caption;
  } measures[] = {
      {&sEdit1, "sEdit1", "域名注册日期："}, {&sEdit2, "sEdit2", "百度快照："},
      {&sEdit3, "sEdit3", "网站PR值："},     {&sEdit4, "sEdit4", "百度收录量："},
      {&sEdit5, "sEdit5", "谷歌收录量："},   {&sEdit6, "sEdit6", "雅虎收录量："},
  };
  // Two columns of three rows: entry i goes to column i % 2 and row i / 2, so entry 3 (the Baidu
  // count) sits at x 302, y 106.
  for (int i = 0; i < 6; ++i) {
    const int x = 12 + (i % 2) * 290;
    const int y = 76 + (i / 2) * 30;
    placeLabel(this, QString::fromUtf8(measures[i].caption), QRect(x, y, 100, 22));
    *measures[i].edit = readOnlyEdit(this, measures[i].name, QRect(x + 100, y, 180, 22));
  }

  sLabelFX2 = addTitle(QStringLiteral("对手网站外链列表"), QRect(12, 172, 300, 26));
  sLabelFX2->setObjectName(QStringLiteral("sLabelFX2"));
  ListView1 = new QTreeWidget(this);
  ListView1->setObjectName(QStringLiteral("ListView1"));
  ListView1->setGeometry(12, 204, 571, 300);
  configureReportList(*ListView1, {{QStringLiteral("序号"), 40},
                                   {QStringLiteral("网站名称"), 375},
                                   {QStringLiteral("网站域名"), 140}});
  // Columns keep the widths given above instead of the last one filling the remaining width.
  ListView1->header()->setStretchLastSection(false);

  // The hidden list is the walker's collection list: it holds one entry text per linking page
  // until the walk builds the visible list.
  ListBox1 = new QListWidget(this);
  ListBox1->setObjectName(QStringLiteral("ListBox1"));
  ListBox1->hide();
  sPanel1 = new QLabel(this);
  sPanel1->setObjectName(QStringLiteral("sPanel1"));
  sPanel1->setGeometry(120, 320, 355, 40);
  sPanel1->setAlignment(Qt::AlignCenter);
  // A caption longer than the panel wraps rather than losing both its ends.
  sPanel1->setWordWrap(true);
  // Captions show as plain text, so any markup in them is not interpreted.
  sPanel1->setTextFormat(Qt::PlainText);
  sPanel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
  sPanel1->setAutoFillBackground(true);
  sPanel1->hide();

  // The panes have no visible part; they show no dialog of their pages and refuse new windows.
  PagePane** named[] = {&WebBrowser1, &WebBrowser2, &WebBrowser3,
                        &WebBrowser4, &WebBrowser5, &WebBrowser6};
  void (TFrame_duishoufenxi::*handlers[])() = {&TFrame_duishoufenxi::WebBrowser1DocumentComplete,
                                               &TFrame_duishoufenxi::WebBrowser2DocumentComplete,
                                               &TFrame_duishoufenxi::WebBrowser3DocumentComplete,
                                               &TFrame_duishoufenxi::WebBrowser4DocumentComplete,
                                               &TFrame_duishoufenxi::WebBrowser5DocumentComplete,
                                               &TFrame_duishoufenxi::WebBrowser6DocumentComplete};
  // Pane i gets the name WebBrowser(i + 1) and the handler at the same position, and is kept both
  // in its named member and in panes_.
  for (size_t i = 0; i < panes_.size(); ++i) {
    const auto handler = handlers[i];
    PagePane* pane = MakeQuietPane(this, QStringLiteral("WebBrowser%1").arg(i + 1),
                                   [this, handler] { (this->*handler)(); });
    *named[i] = pane;
    panes_[i] = pane;
  }
  connect(sBitBtn1, &QPushButton::clicked, this,
          [this] { runCommand([this] { sBitBtn1Click(); }); });
}

TFrame_duishoufenxi::~TFrame_duishoufenxi() {
  stopBacklinkWalk();
  // The walk is stopped first, so it writes nothing into this page while the panes are released.
  for (PagePane* pane : panes_) pane->releaseFrom(this);
}

void TFrame_duishoufenxi::FrameResize() {
  runCommand([this] { addlist(*cwEB); });
}

void TFrame_duishoufenxi::navigate(size_t index, const std::string& address,
                                   const std::string& site) {
  // The site is stored before navigating, because the completion handler passes it from paneSites_
  // to the measures that need it.
  paneSites_[index] = site;
  panes_[index]->Navigate(address);
}

void TFrame_duishoufenxi::sBitBtn1Click() {
  // The walk of an earlier start writes nothing more into this page.
  stopBacklinkWalk();
  const std::string site = toGbk(cwEB->currentText());
  for (QLineEdit* edit : {sEdit1, sEdit2, sEdit3, sEdit4, sEdit5, sEdit6})
    edit->setText(QStringLiteral("查询中"));

  // When CreationDateRequest gives no address, pane 0 is stopped rather than navigated, and the
  // field shows the failure text at once.
  if (const std::optional<std::string> whois = CreationDateRequest(site)) {
    navigate(0, *whois, site);
    // A false from pumpMessages ends the click here: the remaining panes are not navigated and no
    // walk starts.
    if (!pumpMessages()) return;
  } else {
    panes_[0]->stop();
    sEdit1->setText(QStringLiteral("查询失败."));
  }
  navigate(1, BaiduSnapshotRequest(site), site);
  if (!pumpMessages()) return;
  navigate(2, PageRankRequest(site), site);
  navigate(3, BaiduSiteCountRequest(site), site);
  navigate(4, GoogleSiteCountRequest(site), site);
  navigate(5, YahooPageCountRequest(site), site);
  // Cleared before the walk starts, because the walk only adds rows.
  ListView1->clear();
  StartBacklinkWalk();
}

void TFrame_duishoufenxi::stopBacklinkWalk() {
  if (walker_) walker_->StopWalk();
  // A stopped walker releases itself through deleteLater, so the pointer is dropped here rather
  // than deleted.
  walker_ = nullptr;
}

void TFrame_duishoufenxi::StartBacklinkWalk() {
  stopBacklinkWalk();
  // Created without a parent; it goes by its own deleteLater when the walk ends.
  walker_ = new TForm_DuiShouFenxi();
  walker_->SiteAddress = cwEB->currentText();
  walker_->LinkList = ListView1;
  walker_->StatusPanel = sPanel1;
  walker_->CollectionList = ListBox1;
  walker_->StartWalk();
}

void TFrame_duishoufenxi::showMeasure(size_t index, PageKind kind, QLineEdit* edit,
                                      Measure measure) {
  PagePane* pane = panes_[index];
  const PageVerdict verdict = RecognisePane(kind, *pane);
  // Only a page recognised as an answer is cut; otherwise the field shows the verdict text for
  // that page kind.
  edit->setText(verdict == PageVerdict::Answer
                    ? fromGbk(measure(pane->ReadDocumentText(), paneSites_[index]))
                    : VerdictText(kind, verdict));
  // Focus and cursor position 0 show the start of a long value in the narrow field.
  edit->setFocus();
  edit->setCursorPosition(0);
}

void TFrame_duishoufenxi::WebBrowser1DocumentComplete() {
  showMeasure(0, PageKind::Whois, sEdit1, CreationDate);
}
void TFrame_duishoufenxi::WebBrowser2DocumentComplete() {
  showMeasure(1, PageKind::BaiduSnapshot, sEdit2, SnapshotDate);
}
void TFrame_duishoufenxi::WebBrowser3DocumentComplete() {
  showMeasure(2, PageKind::PageRank, sEdit3, PageRank);
}
void TFrame_duishoufenxi::WebBrowser4DocumentComplete() {
  showMeasure(3, PageKind::BaiduCount, sEdit4, BaiduPages);
}
void TFrame_duishoufenxi::WebBrowser5DocumentComplete() {
  showMeasure(4, PageKind::GoogleSiteCount, sEdit5, GooglePages);
}
void TFrame_duishoufenxi::WebBrowser6DocumentComplete() {
  showMeasure(5, PageKind::YahooPageCount, sEdit6, YahooPages);
}

}  // namespace tandor
