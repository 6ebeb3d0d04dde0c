#include "tools/ui/RelatedKeywordsPage.h"

#include <QElapsedTimer>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPointer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <algorithm>
#include <stdexcept>

#include "pages/PageRecognition.h"
#include "platform/AppPaths.h"
#include "platform/Gbk.h"
#include "platform/HttpRequest.h"
#include "platform/MessageService.h"
#include "platform/PagePane.h"
#include "platform/ui/Controls.h"
#include "platform/ui/ReportList.h"

namespace tandor {
namespace {

const QString kCaption = QStringLiteral("提示");
const QString kRelatedQuery = QStringLiteral("相关关键字查询");
const QString kIndexQuery = QStringLiteral("关键字指数查询");
// How long the related keyword list fills at most before events run again.
constexpr qint64 kFillPumpMs = 10;

void tellFailure(const QString& query, const QString& reason) {
  MessageService::instance().information(query + QStringLiteral("失败：") + reason, kCaption);
}

std::string bytesOf(const QByteArray& body) {
  return std::string(body.constData(), static_cast<size_t>(body.size()));
}

// Why an answer of the keyword-index service is not the page asked for, or empty when it is.
QString noAnswerText(PageKind kind, const HttpResponse& response) {
  const std::string body = bytesOf(response.body);
  return VerdictText(kind, RecognisePage(kind, body, body, QString()));
}

// Stops a list from being drawn for as long as it lives, and draws the list again at the end if
// the list is still there.
class ListDrawingPaused {
 public:
  explicit ListDrawingPaused(QWidget* list) : list_(list) { list->setUpdatesEnabled(false); }
  ~ListDrawingPaused() {
    if (list_) list_->setUpdatesEnabled(true);
  }
  ListDrawingPaused(const ListDrawingPaused&) = delete;
  ListDrawingPaused& operator=(const ListDrawingPaused&) = delete;

 private:
  QPointer<QWidget> list_;
};

void loadFile(PagePane* pane, const QString& path) {
  pane->Navigate(QUrl::fromLocalFile(path).toString());
}

}  // namespace

TFrame_BDzhishu::TFrame_BDzhishu(QWidget* owner) : ToolPage(owner) {
  setObjectName(QStringLiteral("Frame_BDzhishu"));
  resize(595, 518);
  addTitle(QStringLiteral("百度相关关键字及指数查询"), QRect(12, 6, 400, 26));

  placeLabel(this, QStringLiteral("请输入关键字："), QRect(12, 46, 96, 22));
  Ekey = placeControl<QLineEdit>(this, "Ekey", QRect(108, 46, 200, 22));
  sBitBtn1 = placeControl<QPushButton>(this, "sBitBtn1", QRect(320, 40, 128, 34),
                                       QStringLiteral("查询相关关键字"));
  sBitBtn2 = placeControl<QPushButton>(this, "sBitBtn2", QRect(457, 40, 128, 34),
                                       QStringLiteral("关键字指数查询"));

  ListView1 = placeControl<QTreeWidget>(this, "ListView1", QRect(12, 86, 372, 420));
  const QStringList titles = {QStringLiteral("序号"), QStringLiteral("相关关键字"),
                              QStringLiteral("搜索量"), QStringLiteral("指数查看")};
  const int widths[] = {45, 120, 60, 120};
  std::vector<ListColumn> columns;
  for (int i = 0; i < titles.size(); ++i)
    columns.push_back({titles[i], widths[i], i > 0, ListView1CustomDrawSubItem(i)});
  configureReportList(*ListView1, columns);
  ListView1->header()->setStretchLastSection(false);
  QPalette purple = ListView1->palette();
  purple.setColor(QPalette::Text, QColor(0x80, 0x00, 0x80));
  ListView1->setPalette(purple);
  ListView1->header()->setSectionsClickable(true);
  ListView1->viewport()->installEventFilter(this);

  bsSkinListView2 = placeControl<QTreeWidget>(this, "bsSkinListView2", QRect(392, 86, 193, 420));
  configureReportList(*bsSkinListView2,
                      {{QStringLiteral("日期"), 90}, {QStringLiteral("用户关注度"), 90, true}});
  bsSkinListView2->header()->setStretchLastSection(false);

  sPanel1 = placeControl<QLabel>(this, "sPanel1", QRect(110, 230, 376, 48),
                                 QStringLiteral("正在获取相关关键字列表，请稍等..."));
  sPanel1->setAlignment(Qt::AlignCenter);
  sPanel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
  sPanel1->setAutoFillBackground(true);
  sPanel1->hide();

  // The panes render the local files and are never seen. The files hold the service's bytes
  // unchanged, without a declared code page, so they are read as GBK.
  WebBrowser2 = new PagePane(this);
  WebBrowser2->setObjectName(QStringLiteral("WebBrowser2"));
  WebBrowser3 = new PagePane(this);
  WebBrowser3->setObjectName(QStringLiteral("WebBrowser3"));
  const auto readAsGbk = [](QWebEnginePage* page) {
    page->settings()->setDefaultTextEncoding(QStringLiteral("GBK"));
  };
  for (PagePane* pane : {WebBrowser2, WebBrowser3}) {
    pane->setSilent(true);
    pane->setRefuseNewWindows(true);
    readAsGbk(pane->page());
    // A pane that gave up a stuck page goes on with a fresh one, which must read GBK too.
    connect(pane, &PagePane::pageReplaced, this, readAsGbk);
  }

  auto command = [this](void (TFrame_BDzhishu::*handler)()) {
    return [this, handler] { runCommand([this, handler] { (this->*handler)(); }); };
  };
  connect(WebBrowser2, &PagePane::DocumentComplete, this,
          command(&TFrame_BDzhishu::WebBrowser2DocumentComplete));
  connect(WebBrowser3, &PagePane::DocumentComplete, this,
          command(&TFrame_BDzhishu::WebBrowser3DocumentComplete));
  connect(sBitBtn1, &QPushButton::clicked, this, command(&TFrame_BDzhishu::sBitBtn1Click));
  connect(sBitBtn2, &QPushButton::clicked, this, command(&TFrame_BDzhishu::sBitBtn2Click));
  connect(ListView1->header(), &QHeaderView::sectionClicked, this,
          [this](int column) { runCommand([this, column] { ListView1ColumnClick(column); }); });
}

TFrame_BDzhishu::~TFrame_BDzhishu() {
  for (PagePane* pane : {WebBrowser2, WebBrowser3}) pane->releaseFrom(this);
}

QString TFrame_BDzhishu::RelatedKeywordsFile() {
  return AppPaths::inData(QStringLiteral("zhishu.htm"));
}

QString TFrame_BDzhishu::AttentionIndexFile() {
  return AppPaths::inData(QStringLiteral("temp.htm"));
}

QColor TFrame_BDzhishu::ListView1CustomDrawSubItem(int column) {
  if (column == 1) return QColor(0xff, 0x00, 0x00);
  if (column == 2) return QColor(0x80, 0x00, 0x80);
  return QColor(0x00, 0x00, 0x00);
}

bool TFrame_BDzhishu::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ListView1->viewport() && event->type() == QEvent::MouseButtonDblClick &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    // The query blocks while it waits for the service: it runs once the event has been
    // delivered, not inside it, so that nothing waits inside the list's own event handling.
    QMetaObject::invokeMethod(
        this, [this] { runCommand([this] { ListView1DblClick(); }); }, Qt::QueuedConnection);
  }
  return ToolPage::eventFilter(watched, event);
}

void TFrame_BDzhishu::writeScratch(const QString& path, const std::string& markup) {
  const QString error = WriteScratchPage(path, markup);
  if (!error.isEmpty())
    throw std::runtime_error(QStringLiteral("无法写入文件 %1：%2").arg(path, error).toStdString());
}

void TFrame_BDzhishu::sBitBtn1Click() {
  const QString keyword = Ekey->text();
  if (keyword.isEmpty()) {
    ListView1->clear();
    MessageService::instance().information(QStringLiteral("对不起，关键字不能为空！"), kCaption);
    Ekey->setFocus();
    return;
  }
  sPanel1->show();
  sPanel1->raise();
  QPointer<TFrame_BDzhishu> self(this);
  const HttpResponse response =
      SendHttpRequest(KeywordIndexRequest(KeywordIndexQuery::RelatedKeywords, keyword));
  if (!self) return;
  if (!response.ok()) {
    // The list keeps the rows of the last query that succeeded.
    sPanel1->hide();
    tellFailure(kRelatedQuery, response.error);
    return;
  }
  // An answer that is not the service's page (an error page, an empty body) is no list: the
  // list keeps its rows and the user hears what came back.
  if (const QString noAnswer = noAnswerText(PageKind::RelatedKeywords, response);
      !noAnswer.isEmpty()) {
    sPanel1->hide();
    tellFailure(kRelatedQuery, noAnswer);
    return;
  }
  const std::string markup = RewriteRelatedKeywords(bytesOf(response.body));
  if (!pumpMessages()) return;
  try {
    writeScratch(RelatedKeywordsFile(), markup);
  } catch (...) {
    // The list keeps the rows of the last query whose file could be written.
    sPanel1->hide();
    throw;
  }
  ListView1->clear();
  if (!pumpMessages()) return;
  loadFile(WebBrowser2, RelatedKeywordsFile());
  if (!pumpMessages()) return;
  sPanel1->hide();
}

void TFrame_BDzhishu::WebBrowser2DocumentComplete() {
  if (!WebBrowser2->loaded()) {
    sPanel1->hide();
    tellFailure(kRelatedQuery, PagePane::notOpenedText());
    return;
  }
  ListView1->clear();
  const quint64 fill = ++relatedFill_;
  const std::vector<RelatedKeywordRow> rows =
      ExtractRelatedKeywords(WebBrowser2->ReadDocumentText());
  // Events keep running while the list fills, as often as anyone could notice rather than after
  // every row (a round of the event loop costs more than a row), and the list is drawn once,
  // when it is full: drawing it after each row would cost more than the load of the page.
  const ListDrawingPaused paused(ListView1);
  QElapsedTimer sincePump;
  sincePump.start();
  int n = 0;
  for (const RelatedKeywordRow& row : rows) {
    ++n;
    new QTreeWidgetItem(ListView1, {QString::number(n), fromGbk(row.keyword), fromGbk(row.volume),
                                    QStringLiteral("双击显示指数")});
    if (sincePump.elapsed() < kFillPumpMs) continue;
    // A query that started meanwhile and filled the list again has the list to itself.
    if (!pumpMessages() || fill != relatedFill_) return;
    sincePump.restart();
  }
  sPanel1->hide();
}

void TFrame_BDzhishu::sBitBtn2Click() { queryAttentionIndex(Ekey->text()); }

void TFrame_BDzhishu::ListView1DblClick() {
  for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* row = ListView1->topLevelItem(i);
    if (row->isSelected()) {
      queryAttentionIndex(KeywordOfRelatedRow(row->text(1)));
      return;
    }
  }
}

void TFrame_BDzhishu::queryAttentionIndex(const QString& keyword) {
  QPointer<TFrame_BDzhishu> self(this);
  const HttpResponse response =
      SendHttpRequest(KeywordIndexRequest(KeywordIndexQuery::AttentionIndex, keyword));
  if (!self) return;
  if (!response.ok()) {
    tellFailure(kIndexQuery, response.error);
    return;
  }
  if (const QString noAnswer = noAnswerText(PageKind::AttentionIndex, response);
      !noAnswer.isEmpty()) {
    tellFailure(kIndexQuery, noAnswer);
    return;
  }
  writeScratch(AttentionIndexFile(), RewriteKeywordIndex(bytesOf(response.body)));
  indexKeyword_ = keyword;
  loadFile(WebBrowser3, AttentionIndexFile());
}

void TFrame_BDzhishu::WebBrowser3DocumentComplete() {
  if (!WebBrowser3->loaded()) {
    tellFailure(kIndexQuery, PagePane::notOpenedText());
    return;
  }
  bsSkinListView2->clear();
  const std::vector<AttentionIndexRow> rows =
      ExtractAttentionIndex(WebBrowser3->ReadDocumentText());
  for (const AttentionIndexRow& row : rows)
    new QTreeWidgetItem(bsSkinListView2, {fromGbk(row.date), fromGbk(row.value)});
  // An empty list alone would look like a query still under way or one that went wrong.
  if (rows.empty())
    MessageService::instance().information(
        QStringLiteral("没有查询到关键字“%1”的指数数据。").arg(indexKeyword_), kCaption);
}

void TFrame_BDzhishu::ListView1ColumnClick(int column) {
  const bool ascending = RelatedKeywordsSortDirection().next();
  struct Row {
    std::string key;
    QTreeWidgetItem* item;
    bool selected;
  };
  std::vector<Row> rows;
  for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = ListView1->topLevelItem(i);
    rows.push_back({toGbk(item->text(column)), item, item->isSelected()});
  }
  std::stable_sort(rows.begin(), rows.end(), [ascending](const Row& a, const Row& b) {
    const int order = CompareListText(a.key, b.key);
    return ascending ? order < 0 : order > 0;
  });
  ListView1->invisibleRootItem()->takeChildren();
  QList<QTreeWidgetItem*> sorted;
  for (const Row& row : rows) sorted << row.item;
  ListView1->addTopLevelItems(sorted);
  for (const Row& row : rows) row.item->setSelected(row.selected);
}

}  // namespace tandor
