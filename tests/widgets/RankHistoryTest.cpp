// The rank history window on the offscreen platform: its filters tried in order, the deletes,
// the grids' columns and the HTML export, with scripted message boxes.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QDir>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QRegularExpression>

#include "data/DataModule.h"
#include "platform/Clock.h"
#include "platform/Gbk.h"
#include "ranking/ui/RankHistory.h"
#include "tests/support/CsvReader.h"
#include "tests/support/GuiTestMain.h"
#include "tests/support/ScratchInstall.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/unit/DatabaseFixture.h"

using namespace tandor;
using namespace tandor::testing;

namespace {

// Four keywords dated May 1 to May 4 in ID order. "SEO" and "seo" differ only in case. "o''brien"
// is the SQL escape for an apostrophe. BaiduResults hold a rank text, a not-found text and two
// more ranks.
const char* const kBaiduRows =
    "INSERT INTO Key_BDResults (Web, KeyText, BaiduResults, BaiPage, BaiduDate, SDate) VALUES "
    "('www.abc.com', 'SEO', '搜索排名为3(推广0 - 自然3)', '第1页', '2008-4-30', '2008-05-01 "
    "10:00:00'),"
    "('www.abc.com', 'seo工具', '未找到', '--', '--', '2008-05-02 09:05:07'),"
    "('www.xyz.cn', 'seo', '搜索排名为5(推广2 - 自然3)', '第1页', '--', '2008-05-03 23:30:00'),"
    "('www.abc.com', 'o''brien', '搜索排名为9(推广0 - 自然9)', '第1页', '2008-5-2', '2008-05-04 "
    "10:00:00')";
// The Google table has no seo工具 row, so its expected lists are one shorter.
const char* const kGoogleRows =
    "INSERT INTO Key_GGResults (web, KeyText, GoogleResults, GooglePage, SDate) VALUES "
    "('www.abc.com', 'SEO', '第3位', '第1页', '2008-05-01 10:00:00'),"
    "('www.xyz.cn', 'seo', '第5位', '第1页', '2008-05-03 23:30:00'),"
    "('www.abc.com', 'o''brien', '第7位', '第1页', '2008-05-04 08:00:00')";

class RankHistoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    install.exec(QString::fromUtf8(kBaiduRows));
    install.exec(QString::fromUtf8(kGoogleRows));
    // Built after the rows are inserted, so both sets open with all rows.
    window = std::make_unique<TFrm_KeyDuiBi>();
  }

  // One field of every row that a grid shows, top to bottom.
  static QStringList column(QTableView* grid, DataSetModel& source, const char* field) {
    QStringList values;
    const int col = source.fieldColumn(QString::fromLatin1(field));
    for (int row = 0; row < grid->model()->rowCount(); ++row) {
      values << grid->model()->index(row, col).data().toString();
    }
    return values;
  }
  QStringList baiduKeys() const { return column(window->dxDBGrid1, DM().DataSource1, "KeyText"); }
  QStringList googleKeys() const { return column(window->dxDBGrid2, DM().DataSource2, "KeyText"); }
  // The grid's visible column titles, left to right.
  static QStringList visibleTitles(QTableView* grid) {
    QStringList titles;
    const QHeaderView* header = grid->horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
      const int logical = header->logicalIndex(visual);
      if (!header->isSectionHidden(logical)) {
        titles << grid->model()->headerData(logical, Qt::Horizontal).toString();
      }
    }
    return titles;
  }
  // Read straight from the database by ID, independent of what the grid shows.
  QStringList storedKeys(const char* table) const {
    QStringList keys;
    for (const QStringList& row :
         install.rows(QStringLiteral("select KeyText from %1 order by ID").arg(table))) {
      keys << row[0];
    }
    return keys;
  }
  // Both the HTML and the CSV exports write into this folder.
  QStringList htmlFiles() const {
    return QDir(install.dir() + QStringLiteral("/Html")).entryList(QDir::Files);
  }
  // A click on the title of a field's column.
  static void clickTitle(QTableView* grid, DataSetModel& source, const char* field) {
    // Emitting sectionClicked with the field's column has the same effect the test expects from a
    // click on that title.
    emit grid->horizontalHeader()->sectionClicked(source.fieldColumn(QString::fromLatin1(field)));
  }
  void filterByKeyword(const QString& keyword, bool fuzzy) {
    // Only the keyword box is checked here, and the other filter boxes stay as they were.
    window->sCheckBox1->setChecked(true);
    window->EKey->setText(keyword);
    window->mohu->setChecked(fuzzy);
    window->sBitBtn1->click();
  }

  ScratchInstall install;
  MessageScript messages;
  std::unique_ptr<TFrm_KeyDuiBi> window;
};

// The Baidu keywords in ID order, which is the order of saving.
const QString kAllBaidu[] = {"SEO", "seo工具", "seo", "o'brien"};

}  // namespace

TEST_F(RankHistoryTest, FilterControlsStartAsLaidOut) {
  EXPECT_EQ(window->sGroupBox1->title(), QStringLiteral("查询条件"));
  const struct {
    QAbstractButton* box;
    const char* caption;
  } boxes[] = {{window->sCheckBox1, "按关键字查询"}, {window->sCheckBox2, "按域名地址查询"},
               {window->sCheckBox3, "按时间段查询"}, {window->mohu, "模糊查询"},
               {window->sBitBtn1, "数据检索"},       {window->sSpeedButton1, "导出为HTML"}};
  for (const auto& b : boxes) {
    SCOPED_TRACE(b.caption);
    EXPECT_EQ(b.box->text(), QString::fromUtf8(b.caption));
    EXPECT_FALSE(b.box->isChecked());
  }
  EXPECT_EQ(window->Label1->text(), QStringLiteral("至"));
  // Every filter field starts disabled until its box is checked.
  for (QWidget* field : {static_cast<QWidget*>(window->EKey), static_cast<QWidget*>(window->Cweb),
                         static_cast<QWidget*>(window->SD), static_cast<QWidget*>(window->SD1)}) {
    SCOPED_TRACE(field->objectName().toStdString());
    EXPECT_FALSE(field->isEnabled());
  }
  EXPECT_EQ(window->Cweb->count(), 0);
  QStringList labels;
  for (const QLabel* label : window->findChildren<QLabel*>()) {
    if (!label->isEnabled()) labels << label->text();
  }
  labels.sort();
  // Only these two labels start disabled. Sorting makes the check independent of the order of
  // children.
  EXPECT_EQ(labels, (QStringList{"单关键字输入", "生成的HTML已放在根目录下的Html文件夹内"}));
}

TEST_F(RankHistoryTest, WindowGridsAndMenusAsLaidOut) {
  EXPECT_EQ(window->windowTitle(), QStringLiteral("关键字排名查询数据查看"));
  EXPECT_EQ(window->size(), QSize(731, 525));
  EXPECT_EQ(window->sPageControl1->tabText(0), QStringLiteral("百度排名数据"));
  EXPECT_EQ(window->sPageControl1->tabText(1), QStringLiteral("谷歌排名数据"));
  const QStringList shown = {"序号",     "网址",     "关键字", "排名情况",
                             "排名页数", "查询日期", "变化",   "排名页面"};
  EXPECT_EQ(visibleTitles(window->dxDBGrid1), shown);
  EXPECT_EQ(visibleTitles(window->dxDBGrid2), shown);
  // ID is hidden: second column of the Baidu grid, first of the Google grid.
  const struct {
    QTableView* grid;
    DataSetModel* source;
    int idPosition;
  } grids[] = {{window->dxDBGrid1, &DM().DataSource1, 1},
               {window->dxDBGrid2, &DM().DataSource2, 0}};
  // ID is hidden in both grids but sits at a different visual position in each.
  for (const auto& g : grids) {
    const int id = g.source->fieldColumn(QStringLiteral("ID"));
    EXPECT_TRUE(g.grid->horizontalHeader()->isSectionHidden(id));
    EXPECT_EQ(g.grid->horizontalHeader()->visualIndex(id), g.idPosition);
    EXPECT_EQ(g.grid->toolTip(), QStringLiteral("单击右键可删除数据"));
  }
  // FormCreate opened both sets with all rows; 序号 runs from 1.
  EXPECT_EQ(baiduKeys(), QStringList(std::begin(kAllBaidu), std::end(kAllBaidu)));
  EXPECT_EQ(column(window->dxDBGrid1, DM().DataSource1, "RecID"),
            (QStringList{"1", "2", "3", "4"}));
  // The Google grid shows dates without leading zeros, for example "2008-05-04 08:00:00" as
  // "2008-5-4 8:00:00".
  EXPECT_EQ(column(window->dxDBGrid2, DM().DataSource2, "SDate"),
            (QStringList{"2008-5-1 10:00:00", "2008-5-3 23:30:00", "2008-5-4 8:00:00"}));

  const struct {
    QMenu* menu;
    QStringList items;
  } menus[] = {{window->PopupMenu1, {"百度删除操作", "", "删除此条记录", "", "清空所有数据"}},
               {window->PopupMenu2, {"谷歌删除操作", "", "删除此条记录", "", "清空所有数据"}}};
  for (const auto& m : menus) {
    QStringList items;
    for (QAction* action : m.menu->actions()) items << action->text();
    EXPECT_EQ(items, m.items);
    // Each menu's first item is a disabled heading, and separators read as empty text.
    EXPECT_FALSE(m.menu->actions().first()->isEnabled());
  }
  EXPECT_EQ(window->N3->objectName(), QStringLiteral("N3"));
  EXPECT_EQ(window->N10->objectName(), QStringLiteral("N10"));
}

TEST_F(RankHistoryTest, FilterSwitchesEnableFocusAndEmptyTheirFields) {
  const struct {
    QCheckBox* box;
    QList<QWidget*> fields;
  } switches[] = {{window->sCheckBox1, {window->EKey}},
                  {window->sCheckBox2, {window->Cweb}},
                  {window->sCheckBox3, {window->SD, window->SD1}}};
  for (const auto& s : switches) {
    SCOPED_TRACE(s.box->text().toStdString());
    for (QWidget* field : s.fields) EXPECT_FALSE(field->isEnabled());
    s.box->setChecked(true);
    for (QWidget* field : s.fields) EXPECT_TRUE(field->isEnabled());
    EXPECT_EQ(window->focusWidget(), s.fields.first());
    // All four fields are filled on every pass, but only the fields of the box just unchecked must
    // come back empty.
    window->EKey->setText(QStringLiteral("x"));
    window->Cweb->setEditText(QStringLiteral("x"));
    window->SD->setText(QStringLiteral("2008-05-01"));
    window->SD1->setText(QStringLiteral("2008-05-01"));
    s.box->setChecked(false);
    for (QWidget* field : s.fields) EXPECT_FALSE(field->isEnabled());
    for (QWidget* field : s.fields) {
      const auto* edit = qobject_cast<QLineEdit*>(field);
      const QString text = edit ? edit->text() : window->Cweb->currentText();
      EXPECT_TRUE(text.isEmpty());
    }
  }
  // The date fields take yyyy-MM-dd and no more than ten characters.
  EXPECT_EQ(window->SD->maxLength(), 10);
  QString typed = QStringLiteral("2008-05-01");
  int position = 0;
  // The same cursor position is reused for both calls; only the typed text differs between the two
  // checks.
  EXPECT_EQ(window->SD->validator()->validate(typed, position), QValidator::Acceptable);
  typed = QStringLiteral("2008/05/01");
  EXPECT_EQ(window->SD->validator()->validate(typed, position), QValidator::Invalid);
}

// Each case builds a fresh window, so no box or field state leaks between cases.
TEST_F(RankHistoryTest, FiltersAreTriedInOrderAndTheLastValidOneDecides) {
  const QStringList all(std::begin(kAllBaidu), std::end(kAllBaidu));
  const QStringList allGoogle = {"SEO", "seo", "o'brien"};
  const struct {
    const char* name;
    const char* keyword;  // nullptr: filter not checked
    const char* site;
    const char* from;
    const char* to;
    bool fuzzy;
    const char* message;  // information shown, or nullptr
    const char* focus;    // control focused by the message
    QStringList baidu;
    QStringList google;
  } cases[] = {
      {"no filter: all rows", nullptr, nullptr, nullptr, nullptr, false, nullptr, nullptr, all,
       allGoogle},
      {"keyword exact, any case",
       "seo",
       nullptr,
       nullptr,
       nullptr,
       false,
       nullptr,
       nullptr,
       {"SEO", "seo"},
       {"SEO", "seo"}},
      {"keyword fuzzy, any case",
       "SEO",
       nullptr,
       nullptr,
       nullptr,
       true,
       nullptr,
       nullptr,
       {"SEO", "seo工具", "seo"},
       {"SEO", "seo"}},
      {"keyword with an apostrophe",
       "o'brien",
       nullptr,
       nullptr,
       nullptr,
       false,
       nullptr,
       nullptr,
       {"o'brien"},
       {"o'brien"}},
      {"site exact",
       nullptr,
       "WWW.abc.com",
       nullptr,
       nullptr,
       false,
       nullptr,
       nullptr,
       {"SEO", "seo工具", "o'brien"},
       {"SEO", "o'brien"}},
      {"site fuzzy", nullptr, "xyz", nullptr, nullptr, true, nullptr, nullptr, {"seo"}, {"seo"}},
      {"site with an apostrophe matches nothing",
       nullptr,
       "www.abc.com'",
       nullptr,
       nullptr,
       false,
       nullptr,
       nullptr,
       {},
       {}},
      {"date range after keyword: the range decides, last day whole",
       "SEO",
       nullptr,
       "2008-05-02",
       "2008-05-03",
       false,
       nullptr,
       nullptr,
       {"seo工具", "seo"},
       {"seo"}},
      {"equal dates accepted",
       nullptr,
       nullptr,
       "2008-05-04",
       "2008-05-04",
       false,
       nullptr,
       nullptr,
       {"o'brien"},
       {"o'brien"}},
      {"keyword empty stops everything", "", "www.xyz.cn", "2008-05-01", "2008-05-01", false,
       "对不起，关键字不能为空！", "EKey", all, allGoogle},
      {"site empty after a valid keyword",
       "seo工具",
       "",
       nullptr,
       nullptr,
       false,
       "对不起，网站地址不能为空！",
       "Cweb",
       {"seo工具"},
       {}},
      {"both dates empty", nullptr, nullptr, "", "", false, "对不起，时间段不能为空！", "SD", all,
       allGoogle},
      {"end before start", nullptr, nullptr, "2008-05-03", "2008-05-02", false,
       "对不起，结尾日期不能小于起始日期！", "SD1", all, allGoogle},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A case sets only the filters it names. Boxes for the others stay unchecked.
    window = std::make_unique<TFrm_KeyDuiBi>();
    messages->shown.clear();
    if (c.keyword) {
      window->sCheckBox1->setChecked(true);
      window->EKey->setText(QString::fromUtf8(c.keyword));
    }
    if (c.site) {
      window->sCheckBox2->setChecked(true);
      window->Cweb->setEditText(QString::fromUtf8(c.site));
    }
    if (c.from) {
      window->sCheckBox3->setChecked(true);
      window->SD->setText(QString::fromUtf8(c.from));
      window->SD1->setText(QString::fromUtf8(c.to));
    }
    window->mohu->setChecked(c.fuzzy);
    // Focus is put on the search button first, so any other focused widget afterwards comes from
    // the message handling.
    window->sBitBtn1->setFocus();
    window->sBitBtn1->click();

    // A message case expects exactly one information box with the common caption, and focus on the
    // control the message concerns.
    if (c.message) {
      ASSERT_EQ(messages->shown.size(), 1u);
      EXPECT_EQ(messages->shown[0].kind, ShownMessage::Information);
      EXPECT_EQ(messages->shown[0].text, QString::fromUtf8(c.message));
      EXPECT_EQ(messages->shown[0].caption, QStringLiteral("提示"));
      ASSERT_NE(window->focusWidget(), nullptr);
      EXPECT_EQ(window->focusWidget()->objectName(), QString::fromLatin1(c.focus));
    } else {
      EXPECT_TRUE(messages->shown.empty()) << messages->lastText().toStdString();
    }
    // In "site empty after a valid keyword" the keyword filter has already been applied when the
    // site check stops. In "keyword empty" nothing is applied and all rows stay.
    EXPECT_EQ(baiduKeys(), c.baidu);
    EXPECT_EQ(googleKeys(), c.google);
  }
}

TEST_F(RankHistoryTest, DateThatIsNoDateGoesToTheErrorBox) {
  window->sCheckBox3->setChecked(true);
  window->SD->setText(QStringLiteral("2008-13-01"));
  window->SD1->setText(QStringLiteral("2008-05-01"));
  window->sBitBtn1->click();
  ASSERT_EQ(messages->shown.size(), 1u);
  EXPECT_EQ(messages->shown[0].kind, ShownMessage::Error);
  // An impossible month goes to an error box rather than an information box, and the grids keep
  // all four rows.
  EXPECT_EQ(messages->shown[0].text, QStringLiteral("“2008-13-01”不是有效的日期"));
  EXPECT_EQ(baiduKeys().size(), 4);
}

TEST_F(RankHistoryTest, TypedPercentAndUnderscoreMatchOnlyThemselves) {
  // These rows contain '%', '_' and a backslash, and their sites differ only at the position an
  // '_' would match.
  install.exec(
      QStringLiteral("INSERT INTO Key_BDResults (Web, KeyText, SDate) VALUES "
                     "('www.a_b.com', '100%', '2008-05-05 10:00:00'), ('www.axb.com', 'a_b', "
                     "'2008-05-05 10:00:00'),"
                     "('www.a-b.com', 'axb', '2008-05-05 10:00:00'), ('www.a.com', 'a\\b', "
                     "'2008-05-05 10:00:00')"));
  const struct {
    const char* keyword;  // nullptr: the site filter with text
    const char* text;
    QStringList baidu;
  } cases[] = {
      {"keyword", "%", {"100%"}},    {"keyword", "_", {"a_b"}}, {"keyword", "a_b", {"a_b"}},
      {"keyword", "A\\B", {"a\\b"}}, {nullptr, "%", {}},        {nullptr, "a_b", {"100%"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.keyword ? "keyword " : "site ") + c.text);
    window = std::make_unique<TFrm_KeyDuiBi>();
    // Fuzzy matching is on in every case, so each result shows that '%' and '_' still match only
    // themselves.
    window->mohu->setChecked(true);
    if (c.keyword) {
      window->sCheckBox1->setChecked(true);
      window->EKey->setText(QString::fromUtf8(c.text));
    } else {
      window->sCheckBox2->setChecked(true);
      window->Cweb->setEditText(QString::fromUtf8(c.text));
    }
    window->sBitBtn1->click();
    EXPECT_TRUE(messages->shown.empty()) << messages->lastText().toStdString();
    EXPECT_EQ(baiduKeys(), c.baidu);
  }
}

namespace {

// Types text into a widget key by key, as the keyboard would.
void type(QWidget* widget, const QString& text) {
  // Each character becomes its own KeyPress, so the field can refuse keys one at a time.
  for (const QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &press);
  }
}

void pressEnter(QWidget* widget) {
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(widget, &press);
}

void leave(QWidget* widget) {
  // Sends only the focus-out event; focus itself does not move.
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(widget, &out);
}

}  // namespace

TEST_F(RankHistoryTest, DatesTypedAsTheGridShowsThemOrChosenFromTheCalendar) {
  window->show();
  window->sCheckBox3->setChecked(true);
  // Typed with one-digit month and day, as the grid's dates read: kept as typed, then written
  // with two digits when the field is left.
  type(window->SD, QStringLiteral("2008-5-3"));
  // The typed one-digit month and day are kept unchanged until the field loses focus.
  EXPECT_EQ(window->SD->text(), QStringLiteral("2008-5-3"));
  leave(window->SD);
  EXPECT_EQ(window->SD->text(), QStringLiteral("2008-05-03"));
  // Keys that would leave no date behind are refused.
  type(window->SD1, QStringLiteral("2008/5x-4a"));
  // '/', '5', 'x' and 'a' are refused, because after "2008" none of them could still lead to a
  // date. '-' and '4' are accepted, leaving "2008-4".
  EXPECT_EQ(window->SD1->text(), QStringLiteral("2008-4"));
  window->SD1->clear();

  // The calendar drops down on today's date for an empty field; Enter takes its date.
  Clock::setFixed(QDateTime(QDate(2008, 5, 4), QTime(12, 0)));
  // The clock is fixed only around opening, so the calendar's starting date comes from it.
  window->SD1->calendarButton()->trigger();
  Clock::setFixed(std::nullopt);
  QCalendarWidget* calendar = window->SD1->calendar();
  ASSERT_NE(calendar, nullptr);
  ASSERT_TRUE(waitUntil([&] { return calendar->isVisible(); }, 5000));
  EXPECT_EQ(calendar->selectedDate(), QDate(2008, 5, 4));
  // Enter on the calendar's day table takes the selected date and closes the popup.
  pressEnter(calendar->findChild<QTableView*>());
  EXPECT_FALSE(calendar->isVisible());
  EXPECT_EQ(window->SD1->text(), QStringLiteral("2008-05-04"));

  window->sBitBtn1->click();
  EXPECT_TRUE(messages->shown.empty()) << messages->lastText().toStdString();
  // The range runs from 2008-05-03, left in the first date field above, to 2008-05-04. Both tables
  // match the May 3 seo row and the May 4 o'brien row.
  EXPECT_EQ(baiduKeys(), (QStringList{"seo", "o'brien"}));
  EXPECT_EQ(googleKeys(), (QStringList{"seo", "o'brien"}));
}

TEST_F(RankHistoryTest, RankTextsAndDatesFitTheirColumns) {
  // The longest rank text, page text and date are added. FormCreate is run again so the grids
  // reload with this row.
  install.exec(QStringLiteral(
      "INSERT INTO Key_BDResults (Web, KeyText, BaiduResults, BaiPage, SDate) VALUES "
      "('www.abc.com', 'seo', '搜索排名为1000(推广10 - 自然990)', '第100页', "
      "'2008-12-31 23:59:59')"));
  window->FormCreate();
  window->show();
  const struct {
    QTableView* grid;
    DataSetModel* source;
    const char* field;
  } columns[] = {{window->dxDBGrid1, &DM().DataSource1, "BaiduResults"},
                 {window->dxDBGrid1, &DM().DataSource1, "SDate"},
                 {window->dxDBGrid2, &DM().DataSource2, "GoogleResults"},
                 {window->dxDBGrid2, &DM().DataSource2, "SDate"}};
  for (const auto& c : columns) {
    SCOPED_TRACE(c.field);
    const int column = c.source->fieldColumn(QString::fromLatin1(c.field));
    const QAbstractItemView* view = c.grid;
    EXPECT_GE(c.grid->columnWidth(column), view->sizeHintForColumn(column));
  }
}

TEST_F(RankHistoryTest, DeleteOneAsksAndRenumbers) {
  window->dxDBGrid1->selectRow(1);  // seo工具
  // Cancel leaves all four rows. With Ok the selected seo工具 row is deleted, and RecID is
  // renumbered from 1.
  messages->answers = {Answer::Cancel};
  window->N3->trigger();
  ASSERT_EQ(messages->shown.size(), 1u);
  EXPECT_EQ(messages->shown[0].kind, ShownMessage::Question);
  EXPECT_EQ(messages->shown[0].text, QStringLiteral("友情提示：您确认要删除此条数据吗？"));
  EXPECT_EQ(messages->shown[0].caption, QStringLiteral("删除提示"));
  EXPECT_EQ(storedKeys("Key_BDResults").size(), 4);

  messages->answers = {Answer::Ok};
  window->N3->trigger();
  EXPECT_EQ(storedKeys("Key_BDResults"), (QStringList{"SEO", "seo", "o'brien"}));
  EXPECT_EQ(baiduKeys(), (QStringList{"SEO", "seo", "o'brien"}));
  EXPECT_EQ(column(window->dxDBGrid1, DM().DataSource1, "RecID"), (QStringList{"1", "2", "3"}));

  // The Google grid's first row is SEO, which the second delete removes from storage.
  window->dxDBGrid2->selectRow(0);
  messages->answers = {Answer::Ok};
  window->N8->trigger();
  EXPECT_EQ(storedKeys("Key_GGResults"), (QStringList{"seo", "o'brien"}));
  EXPECT_EQ(column(window->dxDBGrid2, DM().DataSource2, "RecID"), (QStringList{"1", "2"}));
}

TEST_F(RankHistoryTest, DeleteAllAfterKeywordFilterRemovesOnlyTheFilteredRows) {
  filterByKeyword(QStringLiteral("seo"), true);
  ASSERT_EQ(baiduKeys().size(), 3);
  messages->shown.clear();
  // One Ok answer for each of the two clear actions.
  messages->answers = {Answer::Ok, Answer::Ok};
  window->N5->trigger();
  window->N10->trigger();
  ASSERT_EQ(messages->shown.size(), 2u);
  for (const ShownMessage& shown : messages->shown) {
    EXPECT_EQ(shown.kind, ShownMessage::Question);
    EXPECT_EQ(shown.text, QStringLiteral("您确认要清空所有数据吗？\r\r"
                                         "友情提示：该数据清空后将不可恢复，请慎重操作！"));
    EXPECT_EQ(shown.caption, QStringLiteral("删除提示"));
  }
  // The fuzzy seo filter selected every row except o'brien in both tables. Only those rows were
  // cleared, so o'brien is left in storage while both grids are empty.
  EXPECT_EQ(storedKeys("Key_BDResults"), QStringList{"o'brien"});
  EXPECT_EQ(storedKeys("Key_GGResults"), QStringList{"o'brien"});
  EXPECT_TRUE(baiduKeys().isEmpty());
  EXPECT_TRUE(googleKeys().isEmpty());

  // Nothing left to delete in the filtered sets.
  messages->shown.clear();
  const struct {
    QAction* action;
    const char* message;
  } empties[] = {{window->N3, "提示：暂时无记录可删除！"},
                 {window->N5, "提示：暂时无记录可清空！"},
                 {window->N8, "提示：暂时无记录可删除！"},
                 {window->N10, "提示：暂时无记录可清空！"}};
  // With nothing shown, each action shows an information box instead of asking, and storage is
  // unchanged.
  for (const auto& e : empties) {
    SCOPED_TRACE(e.action->objectName().toStdString());
    messages->shown.clear();
    e.action->trigger();
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].kind, ShownMessage::Information);
    EXPECT_EQ(messages->shown[0].text, QString::fromUtf8(e.message));
    EXPECT_EQ(messages->shown[0].caption, QStringLiteral("删除提示"));
  }
  EXPECT_EQ(storedKeys("Key_BDResults"), QStringList{"o'brien"});
}

TEST_F(RankHistoryTest, ExportWithOneSetEmptyDoesNothing) {
  install.exec(QStringLiteral(
      "INSERT INTO Key_GGResults (web, KeyText, GoogleResults, GooglePage, SDate) "
      "VALUES ('www.abc.com', 'google-only', '第1位', '第1页', '2008-05-05 10:00:00')"));
  for (const char* keyword : {"seo工具", "google-only"}) {
    SCOPED_TRACE(keyword);
    filterByKeyword(QString::fromUtf8(keyword), false);
    // Each keyword leaves exactly one of the two grids empty, which is the case where the HTML
    // export must write nothing and show nothing.
    ASSERT_NE(baiduKeys().isEmpty(), googleKeys().isEmpty());
    messages->shown.clear();
    window->sSpeedButton1->click();
    EXPECT_TRUE(messages->shown.empty());
    EXPECT_TRUE(htmlFiles().isEmpty());
  }
}

TEST_F(RankHistoryTest, ExportWritesTheFilteredRowsSevenBaiduAndSixGoogleColumns) {
  // The file name takes the fixed date without zero padding: 2008-5-6.
  Clock::setFixed(QDateTime(QDate(2008, 5, 6), QTime(9, 0)));
  filterByKeyword(QStringLiteral("seo"), false);
  messages->shown.clear();
  window->sSpeedButton1->click();
  Clock::setFixed(std::nullopt);

  ASSERT_EQ(messages->shown.size(), 1u);
  EXPECT_EQ(messages->shown[0].text, QStringLiteral("HTML文件已成功生成到根目录Html文件夹内！"));
  EXPECT_EQ(messages->shown[0].caption, QStringLiteral("提示"));
  ASSERT_EQ(htmlFiles(), QStringList{QStringLiteral("关键字排名2008-5-6.htm")});
  QFile file(install.dir() + QStringLiteral("/Html/关键字排名2008-5-6.htm"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  // The file is read as GBK bytes and decoded before the tables are parsed.
  const QString page = fromGbk(GbkText(bytes.constData(), static_cast<size_t>(bytes.size())));

  // Each table's rows, as lists of cell texts, caption row first.
  auto tableRows = [&page](const QString& id) {
    const qsizetype start = page.indexOf(QStringLiteral("id=\"%1\">").arg(id));
    const qsizetype end = page.indexOf(QStringLiteral("</table>"), start);
    QList<QStringList> rows;
    static const QRegularExpression rowPattern(QStringLiteral("<tr[^>]*>(.*?)</tr>"),
                                               QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression cellPattern(QStringLiteral("<td>(.*?)</td>"));
    auto it = rowPattern.globalMatch(page.mid(start, end - start));
    while (it.hasNext()) {
      QStringList cells;
      auto cell = cellPattern.globalMatch(it.next().captured(1));
      while (cell.hasNext()) cells << cell.next().captured(1);
      rows << cells;
    }
    return rows;
  };
  const QList<QStringList> baidu = tableRows(QStringLiteral("resTable"));
  const QList<QStringList> google = tableRows(QStringLiteral("resTable1"));
  // The exact "seo" filter matches SEO and seo regardless of case. Baidu rows have seven cells,
  // including the snapshot date; Google rows have six.
  EXPECT_EQ(baidu, (QList<QStringList>{{"序号", "网站地址", "关键字", "百度排名", "排名页数",
                                        "百度快照", "查询日期"},
                                       {"1", "www.abc.com", "SEO", "搜索排名为3(推广0 - 自然3)",
                                        "第1页", "2008-4-30", "2008-5-1 10:00:00"},
                                       {"2", "www.xyz.cn", "seo", "搜索排名为5(推广2 - 自然3)",
                                        "第1页", "--", "2008-5-3 23:30:00"}}));
  EXPECT_EQ(google, (QList<QStringList>{
                        {"序号", "网站地址", "关键字", "谷歌排名", "排名页数", "查询日期"},
                        {"1", "www.abc.com", "SEO", "第3位", "第1页", "2008-5-1 10:00:00"},
                        {"2", "www.xyz.cn", "seo", "第5位", "第1页", "2008-5-3 23:30:00"}}));
}

TEST_F(RankHistoryTest, CsvExportHoldsBothGridsAsShownAndReadsBack) {
  install.exec(QStringLiteral(
      "INSERT INTO Key_BDResults (Web, KeyText, BaiduResults, BaiPage, BaiduDate, SDate) VALUES "
      "('a,b.com', 'o''brien', 'say \"hi\"' || char(13) || char(10) || 'line2', "
      "'<script>x</script>', '--', '2008-05-05 00:00:00')"));
  Clock::setFixed(QDateTime(QDate(2008, 5, 6), QTime(9, 0)));
  filterByKeyword(QStringLiteral("o'brien"), false);
  messages->shown.clear();
  window->sSpeedButton2->click();
  Clock::setFixed(std::nullopt);

  // The message names the file's full path. The CSV goes into the same folder as the HTML export.
  ASSERT_EQ(messages->texts(), QStringList{QStringLiteral("CSV文件已成功生成：") + install.dir() +
                                           QStringLiteral("/Html/关键字排名2008-5-6.csv")});
  EXPECT_EQ(messages->shown[0].caption, QStringLiteral("提示"));
  ASSERT_EQ(htmlFiles(), QStringList{QStringLiteral("关键字排名2008-5-6.csv")});
  const std::optional<CsvFile> file =
      ReadCsv(FileBytes(install.dir() + QStringLiteral("/Html/关键字排名2008-5-6.csv")));
  ASSERT_TRUE(file.has_value());
  EXPECT_TRUE(file->byteOrderMark);
  // Rows carry their engine in the first column, with 序号 counted per engine. A first appearance
  // shows 首次. Midnight dates lose their time, and Google rows leave the snapshot column empty.
  EXPECT_EQ(file->records, (QList<QStringList>{
                               {"搜索引擎", "序号", "网址", "关键字", "排名情况", "排名页数",
                                "百度快照", "查询日期", "变化", "排名页面"},
                               {"百度", "1", "www.abc.com", "o'brien", "搜索排名为9(推广0 - 自然9)",
                                "第1页", "2008-5-2", "2008-05-04 10:00:00", "首次", ""},
                               // A text that is no rank has no change.
                               {"百度", "2", "a,b.com", "o'brien", "say \"hi\"\r\nline2",
                                "<script>x</script>", "--", "2008-05-05", "", ""},
                               {"谷歌", "1", "www.abc.com", "o'brien", "第7位", "第1页", "",
                                "2008-05-04 08:00:00", "首次", ""}}));
  // The grids' own columns stay as they were.
  EXPECT_EQ(visibleTitles(window->dxDBGrid1),
            (QStringList{"序号", "网址", "关键字", "排名情况", "排名页数", "查询日期", "变化",
                         "排名页面"}));
}

TEST_F(RankHistoryTest, CsvExportWithOneGridEmptyKeepsTheOtherAndWithBothEmptyDoesNothing) {
  filterByKeyword(QStringLiteral("seo工具"), false);
  ASSERT_TRUE(googleKeys().isEmpty());
  messages->shown.clear();
  window->sSpeedButton2->click();
  // With the Google grid empty the CSV is still written: a title row and the one Baidu record.
  ASSERT_EQ(htmlFiles().size(), 1);
  const std::optional<CsvFile> file =
      ReadCsv(FileBytes(install.dir() + QStringLiteral("/Html/") + htmlFiles().first()));
  ASSERT_TRUE(file.has_value());
  ASSERT_EQ(file->records.size(), 2);
  EXPECT_EQ(file->records[1].mid(0, 4), (QStringList{"百度", "1", "www.abc.com", "seo工具"}));

  // The file is removed so the emptiness check below sees only what the second export writes.
  QFile::remove(install.dir() + QStringLiteral("/Html/") + htmlFiles().first());
  filterByKeyword(QStringLiteral("nothing"), false);
  messages->shown.clear();
  window->sSpeedButton2->click();
  // With both grids empty no file is written and no box is shown.
  EXPECT_TRUE(messages->shown.empty());
  EXPECT_TRUE(htmlFiles().isEmpty());
}

TEST_F(RankHistoryTest, TitleClicksSortByDateRankTextAndSavingOrderAndAgainReverse) {
  const struct {
    QTableView* grid;
    DataSetModel* source;
    const char* field;
    // Sorting is by value, not by text. For equal values the keyword order shows how ties fall in
    // each direction.
    QStringList ascending;   // the keywords top to bottom after one click
    QStringList descending;  // and after a second one
  } cases[] = {
      {window->dxDBGrid1,
       &DM().DataSource1,
       "SDate",
       {"SEO", "seo工具", "seo", "o'brien"},
       {"o'brien", "seo", "seo工具", "SEO"}},
      // By the natural position, "自然3" twice in the order of saving; not found last both ways.
      {window->dxDBGrid1,
       &DM().DataSource1,
       "BaiduResults",
       {"SEO", "seo", "o'brien", "seo工具"},
       {"o'brien", "SEO", "seo", "seo工具"}},
      {window->dxDBGrid1,
       &DM().DataSource1,
       "Web",
       {"SEO", "seo工具", "o'brien", "seo"},
       {"seo", "o'brien", "seo工具", "SEO"}},
      {window->dxDBGrid1,
       &DM().DataSource1,
       "RecID",
       {"SEO", "seo工具", "seo", "o'brien"},
       {"o'brien", "seo", "seo工具", "SEO"}},
      {window->dxDBGrid2,
       &DM().DataSource2,
       "GoogleResults",
       {"SEO", "seo", "o'brien"},
       {"o'brien", "seo", "SEO"}},
      {window->dxDBGrid2,
       &DM().DataSource2,
       "KeyText",
       {"o'brien", "SEO", "seo"},
       {"seo", "SEO", "o'brien"}},
  };
  // One window serves every case, so each case starts from the previous sort. The first click on a
  // new title always sorts ascending.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    clickTitle(c.grid, *c.source, c.field);
    EXPECT_EQ(column(c.grid, *c.source, "KeyText"), c.ascending);
    const QHeaderView* header = c.grid->horizontalHeader();
    EXPECT_TRUE(header->isSortIndicatorShown());
    EXPECT_EQ(header->sortIndicatorSection(), c.source->fieldColumn(QString::fromLatin1(c.field)));
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
    clickTitle(c.grid, *c.source, c.field);
    EXPECT_EQ(column(c.grid, *c.source, "KeyText"), c.descending);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
    // 序号 follows the order shown.
    QStringList numbers;
    for (int i = 1; i <= c.descending.size(); ++i) numbers << QString::number(i);
    // After each sort RecID is renumbered to follow the rows shown.
    EXPECT_EQ(column(c.grid, *c.source, "RecID"), numbers);
  }
  EXPECT_TRUE(messages->shown.empty());
}

TEST_F(RankHistoryTest, SortedGridDeletesTheRowShownAndExportsInTheOrderShown) {
  // Two clicks give the descending rank order.
  clickTitle(window->dxDBGrid1, DM().DataSource1, "BaiduResults");
  clickTitle(window->dxDBGrid1, DM().DataSource1, "BaiduResults");
  ASSERT_EQ(baiduKeys(), (QStringList{"o'brien", "SEO", "seo", "seo工具"}));
  // The second row shown is SEO. Although SEO has the lowest ID, the delete removes SEO from
  // storage.
  window->dxDBGrid1->selectRow(1);
  messages->answers.push_back(Answer::Ok);
  window->N3->trigger();
  EXPECT_EQ(storedKeys("Key_BDResults"), (QStringList{"seo工具", "seo", "o'brien"}));
  EXPECT_EQ(baiduKeys(), (QStringList{"o'brien", "seo", "seo工具"}));
  EXPECT_EQ(column(window->dxDBGrid1, DM().DataSource1, "RecID"), (QStringList{"1", "2", "3"}));

  Clock::setFixed(QDateTime(QDate(2008, 5, 6), QTime(9, 0)));
  window->sSpeedButton2->click();
  Clock::setFixed(std::nullopt);
  const std::optional<CsvFile> file =
      ReadCsv(FileBytes(install.dir() + QStringLiteral("/Html/关键字排名2008-5-6.csv")));
  ASSERT_TRUE(file.has_value());
  QStringList keys;
  // Records 1 to 3 are the Baidu rows, and their fourth cell is the keyword. They keep the order
  // the grid shows.
  for (const QStringList& record : file->records.mid(1, 3)) keys << record.value(3);
  EXPECT_EQ(keys, (QStringList{"o'brien", "seo", "seo工具"}));

  // A new query shows the order of saving again, and the title's arrow goes.
  filterByKeyword(QStringLiteral("seo"), true);
  EXPECT_EQ(baiduKeys(), (QStringList{"seo工具", "seo"}));
  // The new filter returns the rows in order of saving and clears the sort arrow.
  EXPECT_FALSE(window->dxDBGrid1->horizontalHeader()->isSortIndicatorShown());
}
