/*
 * Runs one site overview: the query command sends up to twelve hidden panes for world rank, Baidu
 * snapshot, PageRank, domain date, six index and backlink counts, and a Baidu and a Google
 * keyword-rank walk. Each pane's DocumentComplete reaches its own handler. That handler recognises
 * the page, shows a value or verdict in the field roles_ pairs with the pane and, when the pane
 * was sent for the site still in the picker, writes the shared PendingOverviewValues. shujuduibi
 * enables the comparison and saves the row for today once all nine values are present; editing or
 * picking another site clears them.
 */
#include "overview/ui/OverviewPage.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

#include "data/ui/SitePicker.h"
#include "overview/OverviewRankRules.h"
#include "overview/OverviewStore.h"
#include "overview/SiteMetrics.h"
#include "overview/ui/ComparisonDialog.h"
#include "pages/PageRecognition.h"
#include "pages/TextHelpers.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/Gbk.h"
#include "platform/MessageService.h"
#include "platform/PagePane.h"
#include "platform/ui/AppWindows.h"
#include "platform/ui/Controls.h"
#include "ranking/RankRules.h"
#include "ranking/ui/RankWalker.h"

namespace tandor {
namespace {

// Byte pattern counted in every Baidu result page of the walk; ListBox1 gets one entry per
// occurrence.
const char* const kPromotedMarker = "fm':'pp','title':";

QLineEdit* edit(QWidget* parent, const char* name, const QRect& bounds, bool readOnly) {
  auto* widget = new QLineEdit(parent);
  widget->setObjectName(QString::fromLatin1(name));
  widget->setGeometry(bounds);
  widget->setReadOnly(readOnly);
  return widget;
}

QGroupBox* group(QWidget* parent, const QString& title, const QRect& bounds) {
  auto* box = new QGroupBox(title, parent);
  box->setGeometry(bounds);
  return box;
}

}  // namespace

LinkLabel::LinkLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
  setCursor(Qt::PointingHandCursor);
  setStyleSheet(QStringLiteral("color: blue; text-decoration: underline;"));
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  // Emits only for a left-button release inside the label, so pressing and then dragging off it
  // does not count as a click.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
    emit clicked();
}

TFramezonghechaxun::TFramezonghechaxun(QWidget* owner) : ToolPage(owner) {
  setObjectName(QStringLiteral("Framezonghechaxun"));
  resize(595, 518);

  sLabelFX1 = addTitle(QStringLiteral("网站综合查询"), QRect(12, 6, 300, 26));
  sLabelFX1->setObjectName(QStringLiteral("sLabelFX1"));

  placeLabel(this, QStringLiteral("请输入您的网址："), QRect(12, 42, 110, 22));
  CWeb = new QComboBox(this);
  CWeb->setObjectName(QStringLiteral("CWeb"));
  CWeb->setGeometry(122, 42, 220, 22);
  preparePicker(*CWeb);
  placeLabel(this, QStringLiteral("请输入单个关键字："), QRect(12, 72, 110, 22));
  Ekey = edit(this, "Ekey", QRect(122, 72, 220, 22), false);

  sBitBtn1 = new QPushButton(QStringLiteral("开始查询"), this);
  sBitBtn1->setObjectName(QStringLiteral("sBitBtn1"));
  sBitBtn1->setGeometry(360, 42, 100, 52);
  sSpeedButton3 =
      placeFlatButton(this, "sSpeedButton3", QStringLiteral(" 数据对比"), QRect(470, 42, 115, 24));
  // Stays disabled until shujuduibi finds all nine pending values.
  sSpeedButton3->setEnabled(false);
  sSpeedButton2 = placeFlatButton(this, "sSpeedButton2", QStringLiteral(" 打开历史记录"),
                                  QRect(470, 70, 115, 24));
  Label3 = placeLabel(this, QStringLiteral("友情提示：程序会自动保存您查询的结果。"),
                      QRect(12, 102, 575, 20), true);
  Label3->setObjectName(QStringLiteral("Label3"));

  // The six counts: a row of indexed pages and a row of inbound links, one column per engine.
  QGroupBox* counts = group(this, QStringLiteral("网站收录查询"), QRect(12, 128, 575, 110));
  const char* const columns[] = {"百度收录", "谷歌收录", "雅虎收录"};
  for (int c = 0; c < 3; ++c)
    placeLabel(counts, QString::fromUtf8(columns[c]), QRect(90 + c * 160, 20, 150, 18));
  placeLabel(counts, QStringLiteral("收录数量："), QRect(10, 44, 80, 22));
  placeLabel(counts, QStringLiteral("反链数量："), QRect(10, 76, 80, 22));
  sEdit6 = edit(counts, "sEdit6", QRect(90, 44, 150, 22), true);
  sEdit7 = edit(counts, "sEdit7", QRect(250, 44, 150, 22), true);
  sEdit8 = edit(counts, "sEdit8", QRect(410, 44, 150, 22), true);
  sEdit9 = edit(counts, "sEdit9", QRect(90, 76, 150, 22), true);
  sEdit10 = edit(counts, "sEdit10", QRect(250, 76, 150, 22), true);
  sEdit11 = edit(counts, "sEdit11", QRect(410, 76, 150, 22), true);

  // PageRank, snapshot, domain date and world rank.
  QGroupBox* measures = group(this, QString(), QRect(12, 246, 575, 110));
  placeLabel(measures, QStringLiteral("PR值："), QRect(10, 16, 80, 22));
  // Image1 and the retry link sWebLabel1 share one rectangle. The PageRank code shows one of them
  // and hides the other: the picture on success, the link otherwise.
  Image1 = new QLabel(measures);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setGeometry(90, 16, 180, 22);
  sWebLabel1 = new LinkLabel(QStringLiteral("查询失败,点击重查."), measures);
  sWebLabel1->setObjectName(QStringLiteral("sWebLabel1"));
  sWebLabel1->setGeometry(90, 16, 180, 22);
  sWebLabel1->hide();
  placeLabel(measures, QStringLiteral(" 百度快照："), QRect(290, 16, 80, 22));
  sEdit2 = edit(measures, "sEdit2", QRect(370, 16, 190, 22), true);
  placeLabel(measures, QStringLiteral("域名日期："), QRect(10, 48, 80, 22));
  sEdit3 = edit(measures, "sEdit3", QRect(90, 48, 180, 22), true);
  placeLabel(measures, QStringLiteral("世界排名："), QRect(290, 48, 80, 22));
  sEdit1 = edit(measures, "sEdit1", QRect(370, 48, 190, 22), false);
  // Hidden holder of the last PageRank text found.
  sEdit12 = edit(measures, "sEdit12", QRect(10, 80, 60, 22), true);
  sEdit12->hide();

  QGroupBox* ranks = group(this, QStringLiteral("关键字排名"), QRect(12, 364, 575, 80));
  placeLabel(ranks, QStringLiteral("百度排名："), QRect(10, 20, 80, 22));
  sEdit4 = edit(ranks, "sEdit4", QRect(90, 20, 470, 22), false);
  placeLabel(ranks, QStringLiteral("谷歌排名："), QRect(10, 48, 80, 22));
  sEdit5 = edit(ranks, "sEdit5", QRect(90, 48, 470, 22), false);

  // Hidden lists that the walk handlers refill: ListBox1 with Baidu marker hits, ListBox4 with
  // Google first-page pieces.
  ListBox1 = new QListWidget(this);
  ListBox1->setObjectName(QStringLiteral("ListBox1"));
  ListBox1->hide();
  ListBox4 = new QListWidget(this);
  ListBox4->setObjectName(QStringLiteral("ListBox4"));
  ListBox4->hide();

  // The panes have no visible part. Panes 1 to 10 show no dialog of their pages and refuse new
  // windows; the two rank walks only show no dialog.
  PagePane** named[] = {&WebBrowser1, &WebBrowser2,  &WebBrowser3,  &WebBrowser4,
                        &WebBrowser5, &WebBrowser6,  &WebBrowser7,  &WebBrowser8,
                        &WebBrowser9, &WebBrowser10, &WebBrowser11, &WebBrowser12};
  // Same order as named: handler i answers pane i, and panes_, roles_, paneSites_ and
  // paneSiteTexts_ are all read with that same index.
  void (TFramezonghechaxun::*handlers[])() = {&TFramezonghechaxun::WebBrowser1DocumentComplete,
                                              &TFramezonghechaxun::WebBrowser2DocumentComplete,
                                              &TFramezonghechaxun::WebBrowser3DocumentComplete,
                                              &TFramezonghechaxun::WebBrowser4DocumentComplete,
                                              &TFramezonghechaxun::WebBrowser5DocumentComplete,
                                              &TFramezonghechaxun::WebBrowser6DocumentComplete,
                                              &TFramezonghechaxun::WebBrowser7DocumentComplete,
                                              &TFramezonghechaxun::WebBrowser8DocumentComplete,
                                              &TFramezonghechaxun::WebBrowser9DocumentComplete,
                                              &TFramezonghechaxun::WebBrowser10DocumentComplete,
                                              &TFramezonghechaxun::WebBrowser11DocumentComplete,
                                              &TFramezonghechaxun::WebBrowser12DocumentComplete};
  for (size_t i = 0; i < panes_.size(); ++i) {
    auto* pane = new PagePane(this);
    pane->setObjectName(QStringLiteral("WebBrowser%1").arg(i + 1));
    pane->setSilent(true);
    pane->setRefuseNewWindows(i < 10);
    *named[i] = pane;
    panes_[i] = pane;
    const auto handler = handlers[i];
    // Each finished load is dispatched through runCommand to the pane's own handler.
    connect(pane, &PagePane::DocumentComplete, this,
            [this, handler] { runCommand([this, handler] { (this->*handler)(); }); });
  }

  // Entry i describes pane i+1: the page kind it is recognised as, the field showing its result,
  // and the pending value it fills. Exactly nine entries carry a pending value, the nine the
  // comparison needs. Whois and the two walks have none, and PageRank has no field because its
  // result goes to Image1. Panes 5 and 8 are both recognised as BaiduCount.
  roles_ = {{{PageKind::WorldRank, sEdit1, &PendingOverview::shijiepaiming},
             {PageKind::BaiduSnapshot, sEdit2, &PendingOverview::baidukuaizhao},
             {PageKind::PageRank, nullptr, &PendingOverview::pr},
             {PageKind::Whois, sEdit3, nullptr},
             {PageKind::BaiduCount, sEdit6, &PendingOverview::baidushoulu},
             {PageKind::GoogleSiteCount, sEdit7, &PendingOverview::gugeshoulu},
             {PageKind::YahooPageCount, sEdit8, &PendingOverview::yahushoulu},
             {PageKind::BaiduCount, sEdit9, &PendingOverview::baidufanlian},
             {PageKind::GoogleLinkCount, sEdit10, &PendingOverview::gugefanlian},
             {PageKind::YahooLinkCount, sEdit11, &PendingOverview::yahufanlian},
             {PageKind::BaiduResults, sEdit4, nullptr},
             {PageKind::GoogleResults, sEdit5, nullptr}}};

  // Wraps a member handler so that the signal runs it through runCommand.
  auto command = [this](void (TFramezonghechaxun::*handler)()) {
    return [this, handler] { runCommand([this, handler] { (this->*handler)(); }); };
  };
  connect(sBitBtn1, &QPushButton::clicked, this, command(&TFramezonghechaxun::sBitBtn1Click));
  connect(sSpeedButton3, &QToolButton::clicked, this,
          command(&TFramezonghechaxun::sSpeedButton3Click));
  connect(sSpeedButton2, &QToolButton::clicked, this,
          command(&TFramezonghechaxun::sSpeedButton2Click));
  connect(sWebLabel1, &LinkLabel::clicked, this, command(&TFramezonghechaxun::sWebLabel1Click));
  // Only the user's own edits and choices count: the picker's refill keeps its text silently.
  connect(CWeb->lineEdit(), &QLineEdit::textEdited, this, command(&TFramezonghechaxun::CWebChange));
  connect(CWeb, &QComboBox::activated, this, command(&TFramezonghechaxun::CWebClick));
}

TFramezonghechaxun::~TFramezonghechaxun() {
  // The page's loads and walks end with it.
  for (PagePane* pane : panes_) pane->releaseFrom(this);
}

void TFramezonghechaxun::FrameResize() {
  runCommand([this] { addlist(*CWeb); });
}

namespace {

// Only Baidu and Google pages have an engine. Pages of the Other family are never skipped and
// never marked by the verification tracking.
std::optional<SearchEngine> engineOf(PageKind kind) {
  switch (FamilyOf(kind)) {
    case PageFamily::Baidu:
      return SearchEngine::Baidu;
    case PageFamily::Google:
      return SearchEngine::Google;
    case PageFamily::Other:
      break;
  }
  return std::nullopt;
}

}  // namespace

// Linear search by pane; a pane not in panes_ gets the world-rank role of entry 0.
const TFramezonghechaxun::PaneRole& TFramezonghechaxun::roleOf(const PagePane* pane) const {
  for (size_t i = 0; i < panes_.size(); ++i) {
    if (panes_[i] == pane) return roles_[i];
  }
  return roles_[0];
}

void TFramezonghechaxun::noteVerification(const PagePane* pane) {
  const std::optional<SearchEngine> engine = engineOf(roleOf(pane).kind);
  // Verified may be null, in which case nothing is recorded.
  if (Verified && engine) Verified->mark(*engine);
}

void TFramezonghechaxun::navigate(PagePane* pane, const std::string& address, const QString& site) {
  // The site is recorded before the verification check, so a skipped pane still knows which site
  // it stood for when feedsPending and siteOf ask.
  for (size_t i = 0; i < panes_.size(); ++i) {
    if (panes_[i] != pane) continue;
    paneSites_[i] = toGbk(site);
    paneSiteTexts_[i] = site;
  }
  // An engine that asked for verification is asked nothing more: the measure says so at once.
  const PaneRole& role = roleOf(pane);
  const std::optional<SearchEngine> engine = engineOf(role.kind);
  // The skip does what a failed load would. The pane counts as unanswered and its field shows the
  // verification verdict. Its pending value is emptied when it feeds them, and shujuduibi
  // re-evaluates the comparison.
  if (Verified && engine && Verified->asked(*engine)) {
    skipped_.insert(pane);
    unanswered_.insert(pane);
    if (role.field) role.field->setText(VerdictText(role.kind, PageVerdict::Verification));
    if (role.value && feedsPending(pane)) (PendingOverviewValues().*role.value).clear();
    // PageRank has no field, so its failure shows as the retry link instead.
    if (pane == WebBrowser3) {
      sWebLabel1->show();
      Image1->hide();
    }
    shujuduibi();
    return;
  }
  pane->Navigate(address);
}

const std::string& TFramezonghechaxun::siteOf(const PagePane* pane) const {
  for (size_t i = 0; i < panes_.size(); ++i) {
    if (panes_[i] == pane) return paneSites_[i];
  }
  // An unknown pane gets a static empty string, so the returned reference stays valid.
  static const std::string none;
  return none;
}

bool TFramezonghechaxun::feedsPending(const PagePane* pane) const {
  for (size_t i = 0; i < panes_.size(); ++i) {
    // True only when the pane's last request was for exactly the picker's current text. For
    // example, if a.com was queried and b.com has been typed since, a.com's answers still show but
    // leave the pending values alone.
    if (panes_[i] == pane) return paneSiteTexts_[i] == CWeb->currentText();
  }
  return false;
}

void TFramezonghechaxun::sBitBtn1Click() {
  if (CWeb->currentText().isEmpty()) {
    MessageService::instance().information(QStringLiteral("对不起，网站域名不能为空！"),
                                           QStringLiteral("提示"));
    CWeb->setFocus();
    return;
  }
  const QString site = CWeb->currentText();
  const std::string siteGbk = toGbk(site);
  // Both sets start empty for each query; the handlers and the skipped requests refill them.
  unanswered_.clear();
  skipped_.clear();
  // The six counts go first; their fields are set to waiting inside shouluchaxun.
  shouluchaxun();
  for (QLineEdit* waiting : {sEdit2, sEdit1, sEdit3}) waiting->setText(QStringLiteral("查询中..."));

  // CreationDateRequest may give no address. In that case no whois pane is sent and the field says
  // the query failed at once.
  if (const std::optional<std::string> whois = CreationDateRequest(siteGbk)) {
    navigate(WebBrowser4, *whois, site);
    // A false result from pumpMessages ends the command, so the requests after it are not sent.
    if (!pumpMessages()) return;
  } else {
    sEdit3->setText(QStringLiteral("查询失败."));
  }
  navigate(WebBrowser1, WorldRankRequest(siteGbk), site);
  if (!pumpMessages()) return;
  navigate(WebBrowser2, BaiduSnapshotRequest(siteGbk), site);
  if (!pumpMessages()) return;
  navigate(WebBrowser3, PageRankRequest(siteGbk), site);
  if (!pumpMessages()) return;

  // The walks navigate their panes directly rather than through navigate. They are therefore sent
  // even to an engine that asked for verification, and they record no site.
  if (!Ekey->text().isEmpty()) {
    walkSite_ = siteGbk;
    walkKeyword_ = toGbk(Ekey->text());
    // Each walk's page index and retry flag are reset before its first request, since its handler
    // reads them.
    BaiduPageIndex = 0;
    baiduWalkRetried_ = false;
    googleWalkRetried_ = false;
    WebBrowser11->Navigate(BaiduResultAddress(walkKeyword_, BaiduPageIndex));
    GooglePageIndex = 0;
    WebBrowser12->Navigate(GoogleResultAddress(walkKeyword_, GooglePageIndex));
  } else {
    sEdit4->setText(QStringLiteral("未输入关键字！"));
    sEdit5->setText(QStringLiteral("未输入关键字！"));
  }
}

void TFramezonghechaxun::shouluchaxun() {
  const QString site = CWeb->currentText();
  const std::string siteGbk = toGbk(site);
  // The fields wait first, so that a measure that ends at once (an engine not asked again) keeps
  // what it says.
  for (QLineEdit* count : {sEdit6, sEdit7, sEdit8, sEdit9, sEdit10, sEdit11})
    count->setText(QStringLiteral("数据查询中."));
  // The six requests go out back to back without pumping; navigate writes a skipped engine's field
  // immediately.
  navigate(WebBrowser5, BaiduSiteCountRequest(siteGbk), site);
  navigate(WebBrowser6, GoogleSiteCountRequest(siteGbk), site);
  navigate(WebBrowser7, YahooPageCountRequest(siteGbk), site);
  navigate(WebBrowser8, BaiduDomainCountRequest(siteGbk), site);
  navigate(WebBrowser9, GoogleLinkCountRequest(siteGbk), site);
  navigate(WebBrowser10, YahooLinkCountRequest(siteGbk), site);
}

void TFramezonghechaxun::shujuduibi() {
  // Every call made while all nine values are present saves again through saveshuju; any
  // incomplete state disables the comparison.
  if (PendingOverviewValues().complete()) {
    sSpeedButton3->setEnabled(true);
    saveshuju();
  } else {
    sSpeedButton3->setEnabled(false);
  }
}

void TFramezonghechaxun::saveshuju() {
  // The row is written only while the comparison is available, that is, with all nine values.
  if (!sSpeedButton3->isEnabled()) return;
  // The row is saved under the picker's current text and today's date.
  SaveOverviewRow(CWeb->currentText(), PendingOverviewValues(), Clock::today());
}

void TFramezonghechaxun::clearPending() {
  PendingOverviewValues().clear();
  // Disabling here also stops saveshuju until a later query completes the nine values again.
  sSpeedButton3->setEnabled(false);
}

void TFramezonghechaxun::CWebChange() { clearPending(); }

void TFramezonghechaxun::CWebClick() { clearPending(); }

void TFramezonghechaxun::sSpeedButton3Click() {
  saveshuju();
  // The dialog compares the values just saved, not the edits, which may show a later query's
  // progress by now.
  ComparisonHandOver handOver;
  // Fills the OverviewMeasures base of the hand-over from the pending values.
  static_cast<OverviewMeasures&>(handOver) = MeasuresOf(PendingOverviewValues());
  handOver.Web = CWeb->currentText();
  handOver.compareCommand = sSpeedButton3;
  // The dialog is parented to the top-level window and deleted on close, so each click builds a
  // fresh dialog.
  auto* dialog = new TFrm_ZongHeShuJuDuiBi(window());
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->ShowComparison(handOver);
}

void TFramezonghechaxun::sSpeedButton2Click() {
  // The history window may be absent; exec shows it modally and returns when it is closed.
  if (appWindows().overviewHistory) appWindows().overviewHistory->exec();
}

void TFramezonghechaxun::sWebLabel1Click() {
  const QString site = CWeb->currentText();
  // The retry goes through navigate, so it too is skipped when the page's engine asked for
  // verification.
  navigate(WebBrowser3, PageRankRetryRequest(toGbk(site)), site);
  pumpMessages();
}

bool TFramezonghechaxun::paneAnswered(PagePane* pane, PageKind kind, QLineEdit* field,
                                      QString PendingOverview::*value) {
  // A non-answer leaves the pane unanswered and records a verification page against its engine. It
  // also shows the verdict text, empties the pending value only when the pane feeds it, and
  // re-evaluates the comparison.
  const PageVerdict verdict = RecognisePane(kind, *pane);
  if (verdict == PageVerdict::Answer) {
    unanswered_.erase(pane);
    return true;
  }
  unanswered_.insert(pane);
  if (verdict == PageVerdict::Verification) noteVerification(pane);
  if (field) field->setText(VerdictText(kind, verdict));
  if (value && feedsPending(pane)) (PendingOverviewValues().*value).clear();
  shujuduibi();
  return false;
}

bool TFramezonghechaxun::walkPageAnswered(PagePane* pane, SearchEngine engine, int pageIndex,
                                          QLineEdit* rankField, bool& retried) {
  const PageVerdict verdict = RecognisePane(
      engine == SearchEngine::Baidu ? PageKind::BaiduResults : PageKind::GoogleResults, *pane);
  if (verdict == PageVerdict::Answer) {
    retried = false;
    unanswered_.erase(pane);
    return true;
  }
  // A verification page is never asked for again: that is what gets an address blocked.
  if (verdict == PageVerdict::Verification) noteVerification(pane);
  // Other failures are retried once after TFm_Search::retryPauseMs(). For example, if index 2
  // fails to open, index 2 is reloaded; if that load fails too, retried is already true and the
  // field shows the unopened-page text for index 2.
  if (verdict != PageVerdict::Verification && !retried) {
    retried = true;
    QPointer<PagePane> again(pane);
    const std::string address = ResultAddress(engine, walkKeyword_, pageIndex);
    // The pane is both the timer's context and held in a QPointer, so a pane destroyed meanwhile
    // is not navigated.
    QTimer::singleShot(TFm_Search::retryPauseMs(), pane, [again, address] {
      if (again) again->Navigate(address);
    });
    return false;
  }
  // The retry path returns before this line, so a pane that is being retried is not counted as
  // unanswered.
  unanswered_.insert(pane);
  showRank(rankField, verdict == PageVerdict::Verification ? VerificationText(engine)
                      : verdict == PageVerdict::NotOpened  ? UnopenedPageText(pageIndex)
                                                           : ForeignPageText(pageIndex));
  return false;
}

void TFramezonghechaxun::WebBrowser1DocumentComplete() {
  if (!paneAnswered(WebBrowser1, PageKind::WorldRank, sEdit1, &PendingOverview::shijiepaiming))
    return;
  const MetricValue rank = ExtractWorldRank(WebBrowser1->ReadBodyText());
  sEdit1->setText(fromGbk(rank.text));
  // The field always shows the extracted text, but the pending value takes it only when a rank was
  // found.
  if (rank.found && feedsPending(WebBrowser1))
    PendingOverviewValues().shijiepaiming = fromGbk(rank.text);
  shujuduibi();
}

void TFramezonghechaxun::WebBrowser2DocumentComplete() {
  if (!paneAnswered(WebBrowser2, PageKind::BaiduSnapshot, sEdit2, &PendingOverview::baidukuaizhao))
    return;
  const SnapshotValue snapshot =
      ExtractBaiduSnapshot(WebBrowser2->ReadDocumentText(), siteOf(WebBrowser2));
  sEdit2->setText(fromGbk(snapshot.display));
  // The stored form of the snapshot goes to the pending values and the display form to the field.
  if (feedsPending(WebBrowser2)) PendingOverviewValues().baidukuaizhao = fromGbk(snapshot.stored);
  if (!pumpMessages()) return;
  shujuduibi();
}

void TFramezonghechaxun::WebBrowser3DocumentComplete() {
  // The PageRank page is read even when it is not recognised as an answer. The picture shows only
  // when the load was an answer and a rank was also found.
  const bool loaded = paneAnswered(WebBrowser3, PageKind::PageRank, nullptr, &PendingOverview::pr);
  const MetricValue pageRank = ExtractPageRank(WebBrowser3->ReadDocumentText());
  if (loaded && pageRank.found) {
    sWebLabel1->hide();
    Image1->show();
    const QString value = fromGbk(pageRank.text);
    sEdit12->setText(value);
    if (feedsPending(WebBrowser3)) PendingOverviewValues().pr = value;
    showPageRankPicture(fromGbk(Trim(pageRank.text)));
  } else {
    sWebLabel1->show();
    Image1->hide();
  }
  shujuduibi();
  pumpMessages();
}

void TFramezonghechaxun::showPageRankPicture(const QString& value) {
  // The value comes from an outside page: only a plain name picks a file of the PR folder.
  static const QRegularExpression plainName(QStringLiteral("^[A-Za-z0-9]+$"));
  QPixmap picture;
  // A value with a dot, slash or space never reaches load, so the picture stays null and the text
  // branch is taken.
  if (plainName.match(value).hasMatch())
    picture.load(AppPaths::beside(QStringLiteral("PR/") + value + QStringLiteral(".jpg")));
  if (picture.isNull()) {
    // A value without a picture is shown as text.
    Image1->setText(value);
  } else {
    Image1->setPixmap(picture);
  }
}

void TFramezonghechaxun::WebBrowser4DocumentComplete() {
  // The domain date is not one of the nine, so no pending value is passed and none is cleared.
  if (!paneAnswered(WebBrowser4, PageKind::Whois, sEdit3)) return;
  const QString creationDate = fromGbk(ExtractCreationDate(WebBrowser4->ReadDocumentText()).text);
  // If pumping ends the command, the field keeps its waiting text.
  if (!pumpMessages()) return;
  sEdit3->setText(creationDate);
}

// Shared by the six count handlers. A recognised page gives the extractor's text, found or not, to
// the field and, for the picker's site, to the pending value. Only pane 5 passes pumpFirst.
void TFramezonghechaxun::countComplete(PagePane* pane, PageKind kind, QLineEdit* edit,
                                       QString PendingOverview::*value,
                                       const CountExtractor& extract, bool pumpFirst) {
  if (!paneAnswered(pane, kind, edit, value)) return;
  const QString text = fromGbk(extract(pane->ReadDocumentText(), siteOf(pane)).text);
  edit->setText(text);
  if (feedsPending(pane)) PendingOverviewValues().*value = text;
  if (pumpFirst && !pumpMessages()) return;
  shujuduibi();
}

namespace {

// These adapters drop the site argument so the Baidu and Yahoo extractors fit CountExtractor
// beside the Google ones, which take it.
MetricValue BaiduCount(std::string_view page, std::string_view) { return ExtractBaiduCount(page); }
MetricValue YahooPages(std::string_view page, std::string_view) {
  return ExtractYahooPageCount(page);
}
MetricValue YahooLinks(std::string_view page, std::string_view) {
  return ExtractYahooLinkCount(page);
}

}  // namespace

void TFramezonghechaxun::WebBrowser5DocumentComplete() {
  countComplete(WebBrowser5, PageKind::BaiduCount, sEdit6, &PendingOverview::baidushoulu,
                BaiduCount, true);
}

void TFramezonghechaxun::WebBrowser6DocumentComplete() {
  countComplete(WebBrowser6, PageKind::GoogleSiteCount, sEdit7, &PendingOverview::gugeshoulu,
                ExtractGoogleSiteCount, false);
}

void TFramezonghechaxun::WebBrowser7DocumentComplete() {
  countComplete(WebBrowser7, PageKind::YahooPageCount, sEdit8, &PendingOverview::yahushoulu,
                YahooPages, false);
}

// Same kind and extractor as pane 5; only the request shouluchaxun sends differs, and the result
// fills the backlink row.
void TFramezonghechaxun::WebBrowser8DocumentComplete() {
  countComplete(WebBrowser8, PageKind::BaiduCount, sEdit9, &PendingOverview::baidufanlian,
                BaiduCount, false);
}

void TFramezonghechaxun::WebBrowser9DocumentComplete() {
  countComplete(WebBrowser9, PageKind::GoogleLinkCount, sEdit10, &PendingOverview::gugefanlian,
                ExtractGoogleLinkCount, false);
}

void TFramezonghechaxun::WebBrowser10DocumentComplete() {
  countComplete(WebBrowser10, PageKind::YahooLinkCount, sEdit11, &PendingOverview::yahufanlian,
                YahooLinks, false);
}

void TFramezonghechaxun::showRank(QLineEdit* edit, const std::string& text) {
  // Rank texts arrive in GBK and are converted for the field.
  edit->setText(fromGbk(text));
}

void TFramezonghechaxun::WebBrowser11DocumentComplete() {
  if (!walkPageAnswered(WebBrowser11, SearchEngine::Baidu, BaiduPageIndex, sEdit4,
                        baiduWalkRetried_))
    return;
  // The marker count in ListBox1 is rebuilt on every page of the walk.
  const std::string markup = WebBrowser11->ReadDocumentMarkup();
  ListBox1->clear();
  for (size_t i = CountByteOccurrences(markup, kPromotedMarker); i > 0; --i)
    ListBox1->addItem(QString::fromLatin1(kPromotedMarker));
  // A paid entry of the site gives a sentence instead of a rank, and this walk ends quietly.
  continueWalk(EvaluateOverviewBaiduPage(markup, walkSite_), SearchEngine::Baidu, BaiduPageIndex,
               WebBrowser11, sEdit4);
}

void TFramezonghechaxun::WebBrowser12DocumentComplete() {
  if (!walkPageAnswered(WebBrowser12, SearchEngine::Google, GooglePageIndex, sEdit5,
                        googleWalkRetried_))
    return;
  const std::string markup = WebBrowser12->ReadDocumentMarkup();
  ListBox4->clear();
  // The first-page pieces are listed only on page 0, and only when ByteSearch for the site does
  // not give 0.
  if (GooglePageIndex == 0 && ByteSearch(markup, walkSite_) != 0) {
    for (const std::string& piece : GoogleFirstPagePieces(markup, walkSite_))
      ListBox4->addItem(fromGbk(piece));
  }
  continueWalk(EvaluateOverviewGooglePage(markup, walkSite_, GooglePageIndex), SearchEngine::Google,
               GooglePageIndex, WebBrowser12, sEdit5);
}

// Decides the walk after a page is read. A found outcome shows its text and ends the walk.
// Otherwise the index moves to the next page, which is requested while the index stays below
// kOverviewRankPages.
void TFramezonghechaxun::continueWalk(const OverviewRankOutcome& outcome, SearchEngine engine,
                                      int& pageIndex, PagePane* pane, QLineEdit* rankField) {
  if (outcome.found) {
    showRank(rankField, outcome.text);
    return;
  }
  // An index already at the limit means every allowed page was read without a match.
  if (pageIndex >= kOverviewRankPages) {
    showRank(rankField, BaiduNotFoundText(kOverviewRankPages));
    return;
  }
  showRank(rankField, ProgressText(pageIndex));
  ++pageIndex;
  if (!pumpMessages()) return;
  // Reading the last allowed page, index kOverviewRankPages-1, raises the index to the limit.
  // Nothing more is requested, and the not-found text replaces the progress text.
  if (pageIndex < kOverviewRankPages)
    pane->Navigate(ResultAddress(engine, walkKeyword_, pageIndex));
  if (!pumpMessages()) return;
  if (pageIndex >= kOverviewRankPages) showRank(rankField, BaiduNotFoundText(kOverviewRankPages));
}

}  // namespace tandor
