/*
 * A dialog that shows the saved Baidu and Google rank rows on two tabs. Both tabs read
 * DM().ADO_Key_Results and DM().ADO_Key_GGResults through DataSource1 and DataSource2. FormCreate
 * loads every row, and sBitBtn1Click reloads both queries with one where suffix and bound values.
 * Deletion, HTML and CSV export and the trend window all act on whatever those two queries hold at
 * that moment. Every handler runs inside runCommand.
 */
#include "ranking/ui/RankHistory.h"

#include <stdexcept>

#include "data/CsvText.h"
#include "data/DataModule.h"
#include "data/SqlText.h"
#include "data/ui/HistoryGrid.h"
#include "platform/ConversionError.h"
#include "platform/MessageService.h"
#include "platform/ui/Controls.h"
#include "ranking/RankChange.h"
#include "ranking/RankHistoryReport.h"
#include "ranking/ui/RankTrendWindow.h"

namespace tandor {
namespace {

const QString kCaption = QStringLiteral("提示");
// loadBoth appends the same where suffix to each of these, so both tabs always show the same
// filter.
const QString kBaiduAll = QStringLiteral("select * from Key_BDResults");
const QString kGoogleAll = QStringLiteral("select * from Key_GGResults");

QCheckBox* checkBox(QWidget* parent, const char* name, const QString& caption,
                    const QRect& bounds) {
  auto* box = new QCheckBox(caption, parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setGeometry(bounds);
  return box;
}

// The date fields start disabled and only sCheckBox3Click turns them on.
DateField* dateField(QWidget* parent, const char* name, const QRect& bounds) {
  auto* field = new DateField(parent);
  field->setObjectName(QString::fromLatin1(name));
  field->setGeometry(bounds);
  field->setEnabled(false);
  return field;
}

// The label is disabled so that it draws greyed as a hint.
QLabel* greyLabel(QWidget* parent, const QString& text, const QRect& bounds) {
  auto* label = new QLabel(text, parent);
  label->setGeometry(bounds);
  label->setEnabled(false);
  return label;
}

}  // namespace

TFrm_KeyDuiBi::TFrm_KeyDuiBi(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Frm_KeyDuiBi"));
  setWindowTitle(QStringLiteral("关键字排名查询数据查看"));
  setFixedSize(731, 525);

  sGroupBox1 = new QGroupBox(QStringLiteral("查询条件"), this);
  sGroupBox1->setObjectName(QStringLiteral("sGroupBox1"));
  sGroupBox1->setGeometry(8, 6, 715, 90);
  sCheckBox1 =
      checkBox(sGroupBox1, "sCheckBox1", QStringLiteral("按关键字查询"), QRect(12, 24, 110, 22));
  EKey = new QLineEdit(sGroupBox1);
  EKey->setObjectName(QStringLiteral("EKey"));
  EKey->setGeometry(124, 24, 150, 22);
  EKey->setEnabled(false);
  greyLabel(sGroupBox1, QStringLiteral("单关键字输入"), QRect(280, 24, 90, 22));
  sCheckBox2 =
      checkBox(sGroupBox1, "sCheckBox2", QStringLiteral("按域名地址查询"), QRect(380, 24, 120, 22));
  Cweb = new QComboBox(sGroupBox1);
  Cweb->setObjectName(QStringLiteral("Cweb"));
  Cweb->setGeometry(502, 24, 200, 22);
  Cweb->setEditable(true);
  Cweb->setInsertPolicy(QComboBox::NoInsert);
  Cweb->setEnabled(false);

  sCheckBox3 =
      checkBox(sGroupBox1, "sCheckBox3", QStringLiteral("按时间段查询"), QRect(12, 56, 110, 22));
  SD = dateField(sGroupBox1, "SD", QRect(124, 56, 100, 22));
  Label1 = new QLabel(QStringLiteral("至"), sGroupBox1);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setGeometry(231, 56, 16, 22);
  SD1 = dateField(sGroupBox1, "SD1", QRect(250, 56, 100, 22));
  mohu = checkBox(sGroupBox1, "mohu", QStringLiteral("模糊查询"), QRect(380, 56, 100, 22));
  sBitBtn1 = new QPushButton(QStringLiteral("数据检索"), sGroupBox1);
  sBitBtn1->setObjectName(QStringLiteral("sBitBtn1"));
  sBitBtn1->setGeometry(602, 53, 100, 28);

  sPageControl1 = new QTabWidget(this);
  sPageControl1->setObjectName(QStringLiteral("sPageControl1"));
  sPageControl1->setGeometry(8, 104, 715, 413);
  auto* baiduTab = new QWidget;
  auto* googleTab = new QWidget;
  sPageControl1->addTab(baiduTab, QStringLiteral("百度排名数据"));
  sPageControl1->addTab(googleTab, QStringLiteral("谷歌排名数据"));
  // Rank texts fit whole up to four-digit positions; the date column takes the rest.
  const int rankWidth =
      fontMetrics().horizontalAdvance(QStringLiteral("搜索排名为1000(推广10 - 自然990)")) + 16;
  // Both data sources get this call before the grids are built over them.
  AddRankChangeColumns(DM().DataSource1, SearchEngine::Baidu);
  AddRankChangeColumns(DM().DataSource2, SearchEngine::Google);
  // In the column lists, RankSortOrder on the rank column makes a click sort by natural position,
  // unranked rows last, rather than by the text.
  dxDBGrid1 = MakeHistoryGrid(baiduTab, "dxDBGrid1", DM().DataSource1,
                              {{"RecID", "序号", 40},
                               {"ID", {}},
                               {"Web", "网址", 120},
                               {"KeyText", "关键字", 100},
                               {"BaiduResults", "排名情况", rankWidth, RankSortOrder},
                               {"BaiPage", "排名页数", 60},
                               {"SDate", "查询日期", 140},
                               {"BianHua", "变化", 50},
                               {"PaiMingYe", "排名页面", 200}},
                              22);
  dxDBGrid2 = MakeHistoryGrid(googleTab, "dxDBGrid2", DM().DataSource2,
                              {{"ID", {}},
                               {"RecID", "序号", 40},
                               {"web", "网址", 120},
                               {"KeyText", "关键字", 100},
                               {"GoogleResults", "排名情况", rankWidth, RankSortOrder},
                               {"GooglePage", "排名页数", 60},
                               {"SDate", "查询日期", 140},
                               {"BianHua", "变化", 50},
                               {"PaiMingYe", "排名页面", 200}},
                              22);
  for (QTableView* grid : {dxDBGrid1, dxDBGrid2}) {
    grid->setGeometry(4, 4, 701, 376);
    grid->setToolTip(QStringLiteral("单击右键可删除数据"));
  }

  // Above the grids at the right, beside the tabs.
  auto* hint = greyLabel(this, QStringLiteral("生成的HTML已放在根目录下的Html文件夹内"),
                         QRect(362, 104, 250, 24));
  hint->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  sSpeedButton1 = placeFlatButton(this, "sSpeedButton1", QStringLiteral("导出为HTML"),
                                  QRect(618, 103, 100, 24));
  sSpeedButton3 =
      placeFlatButton(this, "sSpeedButton3", QStringLiteral("趋势图"), QRect(226, 103, 60, 24));
  sSpeedButton2 =
      placeFlatButton(this, "sSpeedButton2", QStringLiteral("导出CSV"), QRect(290, 103, 70, 24));

  const QString deleteAll = QStringLiteral("清空所有数据");
  PopupMenu1 =
      MakeDeleteMenu(this, QStringLiteral("百度删除操作"), deleteAll, "N3", &N3, "N5", &N5);
  PopupMenu2 =
      MakeDeleteMenu(this, QStringLiteral("谷歌删除操作"), deleteAll, "N8", &N8, "N10", &N10);
  AttachDeleteMenu(dxDBGrid1, PopupMenu1);
  AttachDeleteMenu(dxDBGrid2, PopupMenu2);

  // Each handler is wrapped in runCommand, so an exception it throws, such as NotADate from
  // dateOf, goes to runCommand instead of out of the Qt slot.
  auto command = [this](void (TFrm_KeyDuiBi::*handler)()) {
    return [this, handler] { runCommand([this, handler] { (this->*handler)(); }); };
  };
  // toggled also fires on setChecked from code. The handlers read the box's state themselves
  // rather than the signal's argument.
  connect(sCheckBox1, &QCheckBox::toggled, this, command(&TFrm_KeyDuiBi::sCheckBox1Click));
  connect(sCheckBox2, &QCheckBox::toggled, this, command(&TFrm_KeyDuiBi::sCheckBox2Click));
  connect(sCheckBox3, &QCheckBox::toggled, this, command(&TFrm_KeyDuiBi::sCheckBox3Click));
  connect(sBitBtn1, &QPushButton::clicked, this, command(&TFrm_KeyDuiBi::sBitBtn1Click));
  connect(N3, &QAction::triggered, this, command(&TFrm_KeyDuiBi::N3Click));
  connect(N5, &QAction::triggered, this, command(&TFrm_KeyDuiBi::N5Click));
  connect(N8, &QAction::triggered, this, command(&TFrm_KeyDuiBi::N8Click));
  connect(N10, &QAction::triggered, this, command(&TFrm_KeyDuiBi::N10Click));
  connect(sSpeedButton1, &QToolButton::clicked, this, command(&TFrm_KeyDuiBi::sSpeedButton1Click));
  connect(sSpeedButton2, &QToolButton::clicked, this, command(&TFrm_KeyDuiBi::sSpeedButton2Click));
  connect(sSpeedButton3, &QToolButton::clicked, this, command(&TFrm_KeyDuiBi::sSpeedButton3Click));

  runCommand([this] { FormCreate(); });
}

void TFrm_KeyDuiBi::FormCreate() {
  // Starts unfiltered, with every saved row of both engines.
  DM().ADO_Key_Results.Reopen(kBaiduAll);
  DM().ADO_Key_GGResults.Reopen(kGoogleAll);
}

void TFrm_KeyDuiBi::sCheckBox1Click() {
  if (sCheckBox1->isChecked()) {
    EKey->setEnabled(true);
    EKey->setFocus();
  } else {
    // Clearing matters beyond the filter: sSpeedButton3Click takes EKey's text as the default
    // trend keyword.
    EKey->clear();
    EKey->setEnabled(false);
  }
}

void TFrm_KeyDuiBi::sCheckBox2Click() {
  if (sCheckBox2->isChecked()) {
    Cweb->setEnabled(true);
    Cweb->setFocus();
  } else {
    Cweb->setEditText(QString());
    Cweb->setEnabled(false);
  }
}

void TFrm_KeyDuiBi::sCheckBox3Click() {
  if (sCheckBox3->isChecked()) {
    SD->setEnabled(true);
    SD1->setEnabled(true);
    SD->setFocus();
  } else {
    SD->clear();
    SD1->clear();
    SD->setEnabled(false);
    SD1->setEnabled(false);
  }
}

// For example, " where KeyText = ?" with {k} runs "select * from Key_BDResults where KeyText = ?"
// and the Google counterpart, both bound to k.
void TFrm_KeyDuiBi::loadBoth(const QString& where, const QVariantList& values) {
  DM().ADO_Key_Results.Reopen(kBaiduAll + where, values);
  DM().ADO_Key_GGResults.Reopen(kGoogleAll + where, values);
}

QDate TFrm_KeyDuiBi::dateOf(const DateField& field) {
  const QDate date = field.date();
  // An empty or partial field fails here. The throw ends sBitBtn1Click before the range is loaded.
  if (!date.isValid()) {
    throw NotADate(field.text());
  }
  return date;
}

void TFrm_KeyDuiBi::sBitBtn1Click() {
  MessageService& messages = MessageService::instance();
  if (!sCheckBox1->isChecked() && !sCheckBox2->isChecked() && !sCheckBox3->isChecked()) {
    loadBoth(QString(), {});
    return;
  }
  // The filters are not combined: each valid one replaces what the one before it loaded. The
  // typed texts travel as bound values, so an apostrophe is a character like any other, and a
  // part matches only itself: a typed "%" or "_" is no wildcard.
  if (sCheckBox1->isChecked()) {
    const QString keyword = EKey->text();
    if (keyword.isEmpty()) {
      messages.information(QStringLiteral("对不起，关键字不能为空！"), kCaption);
      EKey->setFocus();
      return;
    }
    // mohu switches keyword and site alike between an exact match and a contains match.
    if (mohu->isChecked()) {
      loadBoth(QStringLiteral(" where KeyText like ? escape '\\'"),
               {sql::ContainsPattern(keyword)});
    } else {
      loadBoth(QStringLiteral(" where KeyText = ?"), {keyword});
    }
  }
  if (sCheckBox2->isChecked()) {
    const QString address = Cweb->currentText();
    if (address.isEmpty()) {
      messages.information(QStringLiteral("对不起，网站地址不能为空！"), kCaption);
      Cweb->setFocus();
      return;
    }
    if (mohu->isChecked()) {
      loadBoth(QStringLiteral(" where Web like ? escape '\\'"), {sql::ContainsPattern(address)});
    } else {
      loadBoth(QStringLiteral(" where Web = ?"), {address});
    }
  }
  if (sCheckBox3->isChecked()) {
    // Only both fields empty gets this message. With just one empty, dateOf throws instead.
    if (SD->text().isEmpty() && SD1->text().isEmpty()) {
      messages.information(QStringLiteral("对不起，时间段不能为空！"), kCaption);
      SD->setFocus();
      return;
    }
    const QDate from = dateOf(*SD);
    const QDate to = dateOf(*SD1);
    // Equal days pass, and load that single day whole.
    if (to < from) {
      messages.information(QStringLiteral("对不起，结尾日期不能小于起始日期！"), kCaption);
      SD1->setFocus();
      return;
    }
    // Results carry the time of saving; the last day counts whole, up to its last second.
    loadBoth(QStringLiteral(" where SDate >= ? and SDate < ?"),
             {QDateTime(from, QTime(0, 0)), QDateTime(to.addDays(1), QTime(0, 0))});
  }
}

// N3 and N5 act on the Baidu query, N8 and N10 on the Google one.
void TFrm_KeyDuiBi::N3Click() { DeleteCurrentRow(DM().ADO_Key_Results); }
void TFrm_KeyDuiBi::N5Click() { DeleteShownRows(DM().ADO_Key_Results); }
void TFrm_KeyDuiBi::N8Click() { DeleteCurrentRow(DM().ADO_Key_GGResults); }
void TFrm_KeyDuiBi::N10Click() { DeleteShownRows(DM().ADO_Key_GGResults); }

void TFrm_KeyDuiBi::sSpeedButton1Click() {
  AdoQuery& baidu = DM().ADO_Key_Results;
  AdoQuery& google = DM().ADO_Key_GGResults;
  // The report is written only when both engines have rows; otherwise nothing happens and no
  // message shows.
  if (google.IsEmpty() || baidu.IsEmpty()) return;
  WriteRankHistoryReport(baidu, google);
  MessageService::instance().information(QStringLiteral("HTML文件已成功生成到根目录Html文件夹内！"),
                                         kCaption);
}

void TFrm_KeyDuiBi::sSpeedButton2Click() {
  // Counting the grids' model rows, a CSV is written when at least one tab shows rows.
  if (dxDBGrid1->model()->rowCount() == 0 && dxDBGrid2->model()->rowCount() == 0) return;
  // The two grids show the same columns; one table with the engine in front of them keeps the
  // file one sheet that a spreadsheet sorts and filters as a whole.
  // The Baidu snapshot stands where the HTML report has it, before the date; Google rows have
  // none and leave it empty.
  const QList<FileColumn> snapshot{
      {QStringLiteral("BaiduDate"), QStringLiteral("百度快照"), QStringLiteral("SDate")}};
  CsvWriter csv;
  csv.Record(QStringList{QStringLiteral("搜索引擎")} + ShownTitles(dxDBGrid1, snapshot));
  WriteShownRows(dxDBGrid1, {QStringLiteral("百度")}, csv, snapshot);
  WriteShownRows(dxDBGrid2, {QStringLiteral("谷歌")}, csv, snapshot);
  // The message is built from what SaveCsvReport returns.
  const QString saved = SaveCsvReport(QStringLiteral("关键字排名"), csv.Bytes());
  MessageService::instance().information(CsvSavedText(saved), kCaption);
}

void TFrm_KeyDuiBi::sSpeedButton3Click() {
  // Rows are read from both queries as they stand now, so the trend follows the current filter.
  std::vector<RankRow> baidu = RankRowsOf(DM().ADO_Key_Results, QStringLiteral("BaiduResults"));
  std::vector<RankRow> google = RankRowsOf(DM().ADO_Key_GGResults, QStringLiteral("GoogleResults"));
  if (baidu.empty() && google.empty()) return;
  // With no usable selection, the subject is the typed keyword with an empty site, and the keyword
  // is empty when sCheckBox1 is unchecked.
  RankSubject preferred{QString(), EKey->text()};
  // Tab 0 holds the Baidu grid, so the selection is read from whichever engine's tab is showing.
  QTableView* grid = sPageControl1->currentIndex() == 0 ? dxDBGrid1 : dxDBGrid2;
  const std::vector<RankRow>& shown = grid == dxDBGrid1 ? baidu : google;
  const QModelIndexList selected = grid->selectionModel()->selectedRows();
  // The selected grid row number indexes the rows read from that tab's query. A number past their
  // end keeps the typed keyword.
  if (!selected.isEmpty() && selected.first().row() < static_cast<int>(shown.size())) {
    const RankRow& row = shown[static_cast<std::size_t>(selected.first().row())];
    preferred = {row.site, row.keyword};
  }
  auto* window = new RankTrendWindow(this, std::move(baidu), std::move(google), preferred);
  // The window is deleted on closing, so each click builds a new one from the rows read now.
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->open();
}

}  // namespace tandor
