#include "ranking/ui/RankQueryPage.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QRegularExpressionValidator>
#include <algorithm>
#include <limits>
#include <stdexcept>
#include <utility>

#include "data/DataModule.h"
#include "data/DatabaseError.h"
#include "data/ui/SitePicker.h"
#include "pages/TextHelpers.h"
#include "platform/Clock.h"
#include "platform/ConversionError.h"
#include "platform/Desktop.h"
#include "platform/Gbk.h"
#include "platform/MessageService.h"
#include "platform/ui/AppWindows.h"
#include "platform/ui/Controls.h"
#include "platform/ui/ReportList.h"
#include "ranking/KeywordSplit.h"
#include "ranking/RankChange.h"
#include "ranking/RankRules.h"
#include "ranking/RankStore.h"
#include "ranking/ui/RankWalker.h"

namespace tandor {
namespace {

const QString kCaption = QStringLiteral("提示");

QMenu* resultMenu(QWidget* parent, const QString& itemName, const QString& itemCaption,
                  QAction** item) {
  auto* menu = new QMenu(parent);
  menu->addAction(QStringLiteral("友情提示"))->setEnabled(false);
  menu->addSeparator();
  *item = menu->addAction(itemCaption);
  (*item)->setObjectName(itemName);
  return menu;
}

constexpr int kSavedRole = Qt::UserRole + 2;

// The rows of a list that a save stores: those that are answers and not saved yet. Unanswered
// rows are counted, not stored.
struct RowsToSave {
  QList<QTreeWidgetItem*> items;
  QList<RankResultRow> rows;
  int unanswered = 0;
};

RowsToSave rowsToSave(const QTreeWidget& list) {
  RowsToSave result;
  for (int i = 0; i < list.topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = list.topLevelItem(i);
    if (IsUnopenedRow(*item)) {
      ++result.unanswered;
      continue;
    }
    if (item->data(0, kSavedRole).toBool()) continue;
    RankResultRow row;
    for (int column = 0; column < list.columnCount(); ++column) row << item->text(column);
    if (const QString page = RankingPageOfRow(*item); !page.isEmpty()) row << page;
    result.items << item;
    result.rows << row;
  }
  return result;
}

// The keywords of the list's unanswered rows, in list order; the rows are taken out.
QStringList takeUnansweredRows(QTreeWidget& list) {
  QStringList keywords;
  for (int i = list.topLevelItemCount() - 1; i >= 0; --i) {
    if (!IsUnopenedRow(*list.topLevelItem(i))) continue;
    keywords.prepend(list.topLevelItem(i)->text(0));
    delete list.takeTopLevelItem(i);
  }
  return keywords;
}

}  // namespace

TFrame_guanjianzichaxun::TFrame_guanjianzichaxun(QWidget* owner) : ToolPage(owner) {
  setObjectName(QStringLiteral("Frame_guanjianzichaxun"));
  resize(595, 518);
  addTitle(QStringLiteral("关键字排名查询"), QRect(12, 6, 300, 26));

  placeLabel(this, QStringLiteral("请输入您的网址："), QRect(12, 42, 100, 22));
  sComboBox1 = new QComboBox(this);
  sComboBox1->setObjectName(QStringLiteral("sComboBox1"));
  sComboBox1->setGeometry(112, 42, 200, 22);
  preparePicker(*sComboBox1);
  sComboBox1->installEventFilter(this);

  placeLabel(this, QStringLiteral("关键字："), QRect(12, 72, 100, 22));
  sEdit1 = new QLineEdit(this);
  sEdit1->setObjectName(QStringLiteral("sEdit1"));
  sEdit1->setGeometry(112, 72, 200, 22);
  placeLabel(this, QStringLiteral("说明：如多个关键字请用\" | \"分开"), QRect(318, 72, 272, 22),
             true);

  CheckBox1 = new QCheckBox(QStringLiteral("百度"), this);
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  CheckBox1->setGeometry(112, 100, 60, 22);
  CheckBox2 = new QCheckBox(QStringLiteral("谷歌"), this);
  CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
  CheckBox2->setGeometry(180, 100, 60, 22);

  placeLabel(this, QStringLiteral("页数范围："), QRect(260, 100, 70, 22));
  sComboBox2 = new QComboBox(this);
  sComboBox2->setObjectName(QStringLiteral("sComboBox2"));
  sComboBox2->setGeometry(330, 100, 50, 22);
  sComboBox2->addItem(QStringLiteral("1"));
  sComboBox2->setCurrentIndex(0);
  placeLabel(this, QStringLiteral("页至"), QRect(386, 100, 30, 22));
  sComboBox3 = new QComboBox(this);
  sComboBox3->setObjectName(QStringLiteral("sComboBox3"));
  sComboBox3->setGeometry(420, 100, 60, 22);
  sComboBox3->setEditable(true);
  sComboBox3->setInsertPolicy(QComboBox::NoInsert);
  for (int page = 2; page <= 100; ++page) sComboBox3->addItem(QString::number(page));
  sComboBox3->setEditText(QStringLiteral("10"));
  // An editable drop-down hands the keys it gets straight to its edit line, past any filter
  // there, so the filter sits on both. Text that comes by other ways (an input method's commit,
  // a paste, a drop) meets the validator: only the digits 0 to 9 get in.
  sComboBox3->installEventFilter(this);
  sComboBox3->lineEdit()->installEventFilter(this);
  sComboBox3->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), sComboBox3));
  sComboBox3->lineEdit()->setAttribute(Qt::WA_InputMethodEnabled, false);

  sBitBtn1 = new QPushButton(QStringLiteral("开始查询"), this);
  sBitBtn1->setObjectName(QStringLiteral("sBitBtn1"));
  sBitBtn1->setGeometry(500, 40, 85, 26);
  placeLabel(this,
             QStringLiteral(
                 "提示：一段时间内请勿频繁查询操作，否则会导致查询数据不准确或被搜索引擎蒙蔽IP。"),
             QRect(12, 128, 575, 20), true);

  sSpeedButton1 = placeFlatButton(this, "sSpeedButton1", QStringLiteral("保存查询结果"),
                                  QRect(380, 150, 100, 24));
  sSpeedButton1->setEnabled(false);
  sSpeedButton2 = placeFlatButton(this, "sSpeedButton2", QStringLiteral("查看历史查询"),
                                  QRect(485, 150, 100, 24));
  sSpeedButton3 = placeFlatButton(this, "sSpeedButton3", QStringLiteral("重查未完成"),
                                  QRect(275, 150, 100, 24));
  sSpeedButton3->setToolTip(
      QStringLiteral("只重新查询结果页无法打开、不是搜索结果页或要求验证的关键字"));

  ListView1 = new QTreeWidget(this);
  ListView1->setObjectName(QStringLiteral("ListView1"));
  ListView1->setGeometry(12, 178, 575, 150);
  configureReportList(*ListView1, {{QStringLiteral("关键字"), 150},
                                   {QStringLiteral("百度排名"), 250, true},
                                   {QStringLiteral("页数"), 70, true},
                                   {QStringLiteral("百度快照"), 80, true}});
  ListView2 = new QTreeWidget(this);
  ListView2->setObjectName(QStringLiteral("ListView2"));
  ListView2->setGeometry(12, 334, 575, 150);
  configureReportList(*ListView2, {{QStringLiteral("关键字"), 150},
                                   {QStringLiteral("谷歌排名"), 250, true},
                                   {QStringLiteral("页数"), 70, true}});
  // Each row a walk adds says, as its tip, what moved since the last saved check.
  for (auto [list, engine] :
       {std::pair{ListView1, SearchEngine::Baidu}, std::pair{ListView2, SearchEngine::Google}}) {
    connect(list->model(), &QAbstractItemModel::rowsInserted, this,
            [this, list, engine](const QModelIndex&, int first, int last) {
              for (int row = first; row <= last; ++row)
                describeRow(*list->topLevelItem(row), engine);
            });
  }
  for (QTreeWidget* list : {ListView1, ListView2}) {
    list->setToolTip(QStringLiteral("单击右键可网页打开"));
    list->setContextMenuPolicy(Qt::CustomContextMenu);
  }
  PopupMenu1 = resultMenu(this, QStringLiteral("N3"), QStringLiteral("百度网页查看"), &N3);
  PopupMenu2 = resultMenu(this, QStringLiteral("N6"), QStringLiteral("谷歌网页查看"), &N6);
  connect(ListView1, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { PopupMenu1->popup(ListView1->viewport()->mapToGlobal(at)); });
  connect(ListView2, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { PopupMenu2->popup(ListView2->viewport()->mapToGlobal(at)); });

  // The status lines, Baidu's above Google's at the foot of the page: each caption is followed
  // by its status label as wide as the rest of its line, so that every text the walkers write,
  // an unfinished walk's included, shows whole and none runs into another.
  const QFontMetrics metrics = fontMetrics();
  const int captionWidth = metrics.horizontalAdvance(QStringLiteral("百度查询状态："));
  const int lineHeight = metrics.height();
  int top = height() - 2 * lineHeight;
  auto placeLine = [&](const QString& caption, const char* name) {
    auto* disabled = placeLabel(this, caption, QRect(12, top, captionWidth, lineHeight));
    disabled->setEnabled(false);
    QLabel* status =
        placeLabel(this, QString(),
                   QRect(12 + captionWidth, top, width() - 24 - captionWidth, lineHeight), true);
    status->setObjectName(QString::fromLatin1(name));
    top += lineHeight;
    return status;
  };
  sLabel8 = placeLine(QStringLiteral("百度查询状态："), "sLabel8");
  sLabel10 = placeLine(QStringLiteral("谷歌查询状态："), "sLabel10");

  auto command = [this](auto handler) {
    return [this, handler] { runCommand([this, handler] { (this->*handler)(); }); };
  };
  connect(sBitBtn1, &QPushButton::clicked, this, command(&TFrame_guanjianzichaxun::sBitBtn1Click));
  connect(sSpeedButton1, &QToolButton::clicked, this,
          command(&TFrame_guanjianzichaxun::sSpeedButton1Click));
  connect(sSpeedButton3, &QToolButton::clicked, this,
          command(&TFrame_guanjianzichaxun::sSpeedButton3Click));
  connect(N3, &QAction::triggered, this, command(&TFrame_guanjianzichaxun::N3Click));
  connect(N6, &QAction::triggered, this, command(&TFrame_guanjianzichaxun::N6Click));
  connect(sSpeedButton2, &QToolButton::clicked, this, [] {
    runCommand([] {
      if (appWindows().rankHistory) appWindows().rankHistory->exec();
    });
  });
}

void TFrame_guanjianzichaxun::FrameResize() {
  sComboBox3->setCurrentIndex(8);  // the item "10"
  runCommand([this] { addlist(*sComboBox1); });
}

namespace {

// Only digits and backspace can be typed into the end page; keys that type nothing (arrows,
// Delete, Home, End) move and delete as usual.
bool TypesIntoEndPage(const QKeyEvent& key) {
  if (key.key() == Qt::Key_Delete) return true;
  const QString text = key.text();
  return text.isEmpty() || text == QStringLiteral("\b") ||
         (text.size() == 1 && text[0] >= QLatin1Char('0') && text[0] <= QLatin1Char('9'));
}

}  // namespace

bool TFrame_guanjianzichaxun::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == sComboBox3 || watched == sComboBox3->lineEdit()) &&
      event->type() == QEvent::KeyPress && !TypesIntoEndPage(*static_cast<QKeyEvent*>(event))) {
    return true;
  }
  if (watched == sComboBox1 && event->type() == QEvent::FocusOut) {
    // Leaving the picker for another control of the page loads the site's settings; its own
    // drop-down, a message box or another window taking the focus does not: the user has not
    // left the picker, and the settings would overwrite what he typed.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
      runCommand([this] { sComboBox1Exit(); });
  }
  return ToolPage::eventFilter(watched, event);
}

void TFrame_guanjianzichaxun::sComboBox1Exit() {
  const std::optional<RankSettings> stored = LoadRankSettings(sComboBox1->currentText());
  if (!stored) {
    sEdit1->clear();
    CheckBox1->setChecked(false);
    CheckBox2->setChecked(false);
    return;
  }
  sEdit1->setText(stored->keywords);
  CheckBox1->setChecked(stored->baidu);
  CheckBox2->setChecked(stored->google);
  if (!stored->endPage.isEmpty()) sComboBox3->setEditText(stored->endPage);
}

RankSettings TFrame_guanjianzichaxun::currentSettings() const {
  RankSettings settings;
  settings.keywords = sEdit1->text();
  settings.baidu = CheckBox1->isChecked();
  settings.google = CheckBox2->isChecked();
  settings.beginPage = sComboBox2->currentText();
  settings.endPage = sComboBox3->currentText();
  return settings;
}

bool TFrame_guanjianzichaxun::accepted(const std::optional<RankSettingsRefusal>& refusal) {
  if (!refusal) return true;
  MessageService::instance().information(refusal->message, kCaption);
  switch (refusal->reason) {
    case RankSettingsRefusal::EmptySite:
      sComboBox1->setFocus();
      break;
    case RankSettingsRefusal::EmptyKeywords:
      sEdit1->setFocus();
      break;
    case RankSettingsRefusal::NoEngine:
      break;
    case RankSettingsRefusal::BadPageRange:
      sComboBox3->setFocus();
      break;
  }
  return false;
}

void TFrame_guanjianzichaxun::sBitBtn1Click() {
  // Walks of an earlier query end here, so none of their rows reaches the emptied lists.
  for (const QPointer<TFm_Search>& walker : walkers_) {
    if (walker) walker->StopWalk();
  }
  walkers_.clear();
  ListView1->clear();
  ListView2->clear();
  if (!accepted(CheckRankStart(sComboBox1->currentText(), currentSettings()))) return;
  AppendRankSettings(sComboBox1->currentText(), currentSettings());
  sSpeedButton1->setEnabled(true);
  // A search for nothing is no result: empty keywords (two "|" in a row, a "|" at either end)
  // start no walk.
  QStringList keywords = SplitKeywords(sEdit1->text());
  keywords.removeAll(QString());
  sBitBtn1->setEnabled(false);
  ClearWalkStatus(*sLabel8);
  ClearWalkStatus(*sLabel10);
  verified_ = std::make_shared<VerifiedEngines>();
  for (const QString& keyword : keywords) {
    if (CheckBox1->isChecked()) StartRankWalker(keyword, 1);
    if (CheckBox2->isChecked()) StartRankWalker(keyword, 2);
  }
  // Blanks only give no keyword and so no walker that could enable the button again.
  if (keywords.isEmpty()) sBitBtn1->setEnabled(true);
}

void TFrame_guanjianzichaxun::sSpeedButton3Click() {
  if (!accepted(CheckRankSite(sComboBox1->currentText()))) return;
  // An end page that is no number stops here, before any row is taken out.
  PageNumber(sComboBox3->currentText());
  const QStringList baidu = takeUnansweredRows(*ListView1);
  const QStringList google = takeUnansweredRows(*ListView2);
  if (baidu.isEmpty() && google.isEmpty()) {
    MessageService::instance().information(QStringLiteral("友情提示：没有需要重新查询的关键字！"),
                                           kCaption);
    return;
  }
  // The user asks again on purpose, also an engine that asked for verification before.
  verified_ = std::make_shared<VerifiedEngines>();
  sBitBtn1->setEnabled(false);
  sSpeedButton1->setEnabled(true);
  ClearWalkStatus(*sLabel8);
  ClearWalkStatus(*sLabel10);
  for (const QString& keyword : baidu) StartRankWalker(keyword, 1);
  for (const QString& keyword : google) StartRankWalker(keyword, 2);
}

TFm_Search* TFrame_guanjianzichaxun::StartRankWalker(const QString& keyword, int engine) {
  auto* walker = new TFm_Search();
  walker->Engine = engine;
  walker->SiteAddress = sComboBox1->currentText();
  walker->Keyword = keyword;
  walker->PageCount = PageNumber(sComboBox3->currentText());
  walker->StartButton = sBitBtn1;
  walker->BaiduList = ListView1;
  walker->GoogleList = ListView2;
  walker->GoogleStatus = sLabel10;
  walker->BaiduStatus = sLabel8;
  if (!verified_) verified_ = std::make_shared<VerifiedEngines>();
  walker->Verified = verified_;
  walkers_.append(walker);
  walker->StartWalk();
  return walker;
}

void TFrame_guanjianzichaxun::openResultPage(QTreeWidget* list, int engine) {
  // The first selected row in list order, as the list's selection reads.
  QTreeWidgetItem* row = nullptr;
  for (int i = 0; i < list->topLevelItemCount() && !row; ++i) {
    if (list->topLevelItem(i)->isSelected()) row = list->topLevelItem(i);
  }
  if (!row || row->text(0).isEmpty()) return;
  const std::string pageText = toGbk(row->text(2));
  const int page = PageNumber(fromGbk(CopyBetweenMarkers(pageText, gbk("第"), gbk("页"))));
  const SearchEngine searchEngine = engine == 1 ? SearchEngine::Baidu : SearchEngine::Google;
  Desktop::openUrl(fromGbk(ResultAddress(searchEngine, toGbk(row->text(0)), page - 1)));
}

void TFrame_guanjianzichaxun::describeRow(QTreeWidgetItem& row, SearchEngine engine) {
  QString tip;
  if (IsUnopenedRow(row)) {
    tip = QStringLiteral("未得到查询结果，不会保存；可点“重查未完成”再次查询");
  } else if (DMCreated()) {
    StoredCheck check;
    check.id = std::numeric_limits<qint64>::max();
    check.site = sComboBox1->currentText();
    check.keyword = row.text(0);
    check.rankText = row.text(1);
    // Compared with the last check saved before now.
    check.saved = Clock::now().addSecs(1);
    try {
      tip = QStringLiteral("变化：") + StoredRankChange(engine, check);
    } catch (const DatabaseError&) {
      tip.clear();  // without the history the row has no change to tell
    }
    if (const QString page = RankingPageOfRow(row); !page.isEmpty())
      tip += QStringLiteral("\n排名页面：") + page;
  }
  for (int column = 0; column < row.columnCount(); ++column) row.setToolTip(column, tip);
}

void TFrame_guanjianzichaxun::N3Click() { openResultPage(ListView1, 1); }

void TFrame_guanjianzichaxun::N6Click() { openResultPage(ListView2, 2); }

void TFrame_guanjianzichaxun::sSpeedButton1Click() {
  if (!accepted(CheckSiteAndKeywords(sComboBox1->currentText(), sEdit1->text(),
                                     QStringLiteral("友情提示：关键字内容不能为空！"))))
    return;
  const RowsToSave baidu = rowsToSave(*ListView1);
  const RowsToSave google = rowsToSave(*ListView2);
  SaveRankResults(sComboBox1->currentText(), currentSettings(), baidu.rows, google.rows,
                  Clock::now());
  // Saved rows are not saved again by a later save (after the unanswered ones were asked again).
  for (QTreeWidgetItem* item : baidu.items + google.items) item->setData(0, kSavedRole, true);
  const int unanswered = baidu.unanswered + google.unanswered;
  if (unanswered == 0) {
    MessageService::instance().information(
        QStringLiteral("查询设置及查询结果已成功保存到数据库中！"), QStringLiteral("保存成功"));
  } else {
    MessageService::instance().information(
        QStringLiteral("已保存%1行查询结果，%2行未保存：这些关键字的结果页无法打开、不是搜索结果页"
                       "或搜索引擎要求验证，不是查询结果。可点“重查未完成”再次查询后保存。")
            .arg(baidu.rows.size() + google.rows.size())
            .arg(unanswered),
        kCaption);
  }
  sSpeedButton1->setEnabled(false);
}

}  // namespace tandor
