// The comparison dialog on the offscreen platform over a database with the site's stored days:
// its controls, the date choice, the verdicts and label colours of each run, the report byte for
// byte, and the overview page's compare command that it disables when it closes.
#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QDir>
#include <QToolButton>
#include <QValidator>

#include "data/DataModule.h"
#include "overview/ui/ComparisonDialog.h"
#include "platform/Clock.h"
#include "platform/Gbk.h"
#include "tests/support/ScratchInstall.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/unit/DatabaseFixture.h"

using namespace tandor;
using namespace tandor::testing;

namespace {

// The fixed clock's day, so "yesterday" is 2008-5-1.
const QDate kToday(2008, 5, 2);

// Yesterday's, today's and an earlier day's rows of www.abc.com; today's is the one the overview
// page saved from the values it hands over.
const char* const kRows =
    "INSERT INTO ZongHeChaXun (Web, PR, Baidukuaizhao, shijiepaiming, Baidushoulu, Gugeshoulu, "
    "Yahushoulu, BaiduFanlian, GugeFanlian, YahuFanlian, CDate) VALUES "
    "('www.abc.com', '3', '12K 2008-4-30', '没有排名数据', '1,200篇', '1,230篇', '4,560篇', "
    "'321篇', '1,020篇', '800篇', '2008-05-01 00:00:00'),"
    "('www.abc.com', '4', '13K 2008-5-1', '第12,300位', '1,150篇', '1,230篇', "
    "'2,147,483,648篇', '400篇', '1,020篇', '750篇', '2008-05-02 00:00:00'),"
    "('www.abc.com', '4', '9K 2008-5-1', '第12,300位', '1,150篇', '1,230篇', "
    "'2,147,483,648篇', '400篇', '1,020篇', '750篇', '2008-04-28 00:00:00'),"
    "('o''neil.com', '2', '<b>\"x\"</b>', '第5位', '1篇', '1篇', '1篇', '1篇', '1篇', '1篇', "
    "'2008-05-01 00:00:00')";

// Today's values as the overview page would hand them over. The PR " 4 " carries spaces, which the
// dialog trims. Yahoo pages, 2,147,483,648, is one past the largest 32-bit int.
ComparisonHandOver HandOverOf(const QString& site) {
  ComparisonHandOver handOver;
  // Assigning through the base reference sets only the measure fields, leaving Web and the compare
  // command as they are.
  static_cast<OverviewMeasures&>(handOver) = {" 4 ",     "13K 2008-5-1", "第12,300位",
                                              "1,150篇", "1,230篇",      "2,147,483,648篇",
                                              "400篇",   "1,020篇",      "750篇"};
  handOver.Web = site;
  return handOver;
}

class ComparisonDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Clock::setFixed(QDateTime(kToday, QTime(10, 0)));
    AdoQuery& create = DM().ADOQuery1;
    create.SetSQL(CreateZongHeChaXunStatement());
    create.ExecSQL();
    install.exec(QString::fromUtf8(kRows));
    dialog.HandOver = HandOverOf(QStringLiteral("www.abc.com"));
  }
  // Releases the clock so later tests see real time.
  void TearDown() override { Clock::setFixed(std::nullopt); }

  // Verdict field texts in judging order, to compare with kYesterdayVerdicts.
  QStringList fields() const {
    QStringList texts;
    for (const Measure measure : kJudgingOrder) texts << dialog.VerdictField(measure)->text();
    return texts;
  }
  // The measures whose label is red, in judging order.
  QList<Measure> redLabels() const {
    QList<Measure> red;
    for (const Measure measure : kJudgingOrder) {
      // A label counts as red only when its WindowText colour is exactly (255, 0, 0).
      if (dialog.MeasureLabel(measure)->palette().color(QPalette::WindowText) == QColor(255, 0, 0))
        red << measure;
    }
    return red;
  }
  // Checks the custom-day button first, because choosing yesterday empties and disables the date
  // field.
  void chooseDay(const QDate& day) {
    dialog.sRadioButton2->setChecked(true);
    dialog.sDateEdit1->setDate(day);
  }
  // Exported reports land in the scratch install's Html folder.
  QByteArray report(const QString& name) const {
    return FileBytes(install.dir() + QStringLiteral("/Html/") + name);
  }

  ScratchInstall install;
  // Records every message box the dialog shows, read through shown and lastText.
  MessageScript messages;
  TFrm_ZongHeShuJuDuiBi dialog;
};

// The verdicts of today's values against yesterday's row, in judging order.
const QStringList kYesterdayVerdicts = {"您网站的PR值提升了1位",
                                        "快照有变化。原快照日期：2008-4-30 | 现快照日期：2008-5-1",
                                        "无法对比：原数据“没有排名数据”不是有效的数字",
                                        "百度收录减少了 50篇",
                                        "贵站谷歌收录无变化 1230篇",
                                        "雅虎收录增加了 2147479088篇",
                                        "百度反链增加了 79篇",
                                        "贵站谷歌反链无变化 1020篇",
                                        "雅虎反链减少了 50篇"};

}  // namespace

// The dialog's title, size, captions and initial state before any run.
TEST_F(ComparisonDialogTest, ControlsAsLaidOut) {
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("综合查询数据对比"));
  EXPECT_EQ(dialog.size(), QSize(571, 460));
  EXPECT_EQ(dialog.sRadioButton1->text(), QStringLiteral("与昨天数据对比"));
  EXPECT_TRUE(dialog.sRadioButton1->isChecked());
  EXPECT_EQ(dialog.sRadioButton2->text(), QStringLiteral("自定义日期对比"));
  EXPECT_TRUE(dialog.sDateEdit1->text().isEmpty());
  EXPECT_FALSE(dialog.sDateEdit1->isEnabled());
  EXPECT_EQ(dialog.sBitBtn2->text(), QStringLiteral("开始对比"));
  EXPECT_EQ(dialog.sBitBtn3->text(), QStringLiteral("生成HTML"));
  EXPECT_FALSE(dialog.sBitBtn3->isEnabled());
  EXPECT_EQ(dialog.sGroupBox1->title(), QStringLiteral("对比结果"));
  // Label names do not follow judging order (Baidu links is sLabel7), while the fields run sEdit1
  // to sEdit9 in order.
  const struct {
    Measure measure;
    const char* label;
    const char* caption;
    const char* field;
  } pairs[] = {{Measure::Snapshot, "sLabel1", "百度快照：", "sEdit1"},
               {Measure::PageRank, "sLabel2", "网站PR值：", "sEdit2"},
               {Measure::WorldRank, "sLabel3", "世界排名：", "sEdit3"},
               {Measure::BaiduPages, "sLabel4", "百度收录：", "sEdit4"},
               {Measure::BaiduLinks, "sLabel7", "百度反链：", "sEdit5"},
               {Measure::GooglePages, "sLabel5", "谷歌收录：", "sEdit6"},
               {Measure::GoogleLinks, "sLabel8", "谷歌反链：", "sEdit7"},
               {Measure::YahooPages, "sLabel6", "雅虎收录：", "sEdit8"},
               {Measure::YahooLinks, "sLabel9", "雅虎反链：", "sEdit9"}};
  for (const auto& p : pairs) {
    SCOPED_TRACE(p.label);
    EXPECT_EQ(dialog.MeasureLabel(p.measure)->objectName(), QString::fromLatin1(p.label));
    EXPECT_EQ(dialog.MeasureLabel(p.measure)->text(), QString::fromUtf8(p.caption));
    EXPECT_EQ(dialog.VerdictField(p.measure)->objectName(), QString::fromLatin1(p.field));
    EXPECT_TRUE(dialog.VerdictField(p.measure)->isReadOnly());
    EXPECT_TRUE(dialog.VerdictField(p.measure)->text().isEmpty());
  }
  // No label is red before the first comparison.
  EXPECT_TRUE(redLabels().isEmpty());
}

TEST_F(ComparisonDialogTest, TheDayIsPickedFromACalendarAndEmptiedWithYesterday) {
  dialog.show();
  dialog.sRadioButton2->setChecked(true);
  EXPECT_TRUE(dialog.sDateEdit1->isEnabled());
  EXPECT_TRUE(dialog.sDateEdit1->text().isEmpty());
  dialog.sDateEdit1->showCalendar();
  EXPECT_TRUE(dialog.sDateEdit1->calendarShown());
  // The calendar opens on the clock's day even though the field is empty.
  EXPECT_EQ(dialog.sDateEdit1->calendar()->selectedDate(), kToday);
  // Emitting clicked acts as the user's pick: the pop-up closes and the field fills with
  // 2008-04-28.
  emit dialog.sDateEdit1->calendar()->clicked(QDate(2008, 4, 28));
  EXPECT_FALSE(dialog.sDateEdit1->calendarShown());
  EXPECT_EQ(dialog.sDateEdit1->text(), QStringLiteral("2008-04-28"));
  EXPECT_EQ(dialog.sDateEdit1->date(), QDate(2008, 4, 28));

  // Typing takes a whole real day only.
  QString typed = QStringLiteral("2008-02-30");
  int position = 0;
  // 2008 is a leap year, so February has 29 days and 02-30 cannot be accepted.
  EXPECT_NE(dialog.sDateEdit1->validator()->validate(typed, position), QValidator::Acceptable);
  typed = QStringLiteral("2008/04");
  // A wrong separator can never become a date, so this is Invalid rather than Intermediate.
  EXPECT_EQ(dialog.sDateEdit1->validator()->validate(typed, position), QValidator::Invalid);

  // Switching back to yesterday clears the chosen day and disables the field.
  dialog.sRadioButton1->setChecked(true);
  EXPECT_TRUE(dialog.sDateEdit1->text().isEmpty());
  EXPECT_FALSE(dialog.sDateEdit1->isEnabled());
}

// Compares today's values with 2008-5-1, checks the verdicts and red labels, then exports and
// matches the golden file byte for byte.
TEST_F(ComparisonDialogTest, YesterdayComparisonAndItsReportByteForByte) {
  dialog.sBitBtn2->click();
  // lastText is streamed only so a failure shows the unexpected message.
  EXPECT_TRUE(messages->shown.empty()) << messages->lastText().toStdString();
  // For example, Baidu pages 1150−1200 gives a drop of 50, Yahoo pages 2147483648−4560 gives a
  // rise of 2147479088, and Baidu links 400−321 gives a rise of 79. World rank fails because the
  // stored "没有排名数据" is not a number.
  EXPECT_EQ(fields(), kYesterdayVerdicts);
  // Only the six measures that changed turn red. The unchanged Google measures and the world rank,
  // which could not be compared, stay normal.
  EXPECT_EQ(redLabels(),
            (QList<Measure>{Measure::PageRank, Measure::Snapshot, Measure::BaiduPages,
                            Measure::YahooPages, Measure::BaiduLinks, Measure::YahooLinks}));
  EXPECT_TRUE(dialog.sBitBtn3->isEnabled());
  // The hand-over now holds the cleaned texts; a second run judges alike.
  EXPECT_EQ(dialog.HandOver.PR, QStringLiteral("4"));
  // Running again on the trimmed texts must give the same verdicts.
  dialog.sBitBtn2->click();
  EXPECT_EQ(fields(), kYesterdayVerdicts);

  dialog.sBitBtn3->click();
  ASSERT_EQ(messages->shown.size(), 1u);
  // The file name takes the clock's day without leading zeros, 2008-5-2.
  EXPECT_EQ(messages->shown[0].text, QStringLiteral("HTML文件已成功生成到根目录Html文件夹内！\r\r"
                                                    "名称为：综合查询数据对比2008-5-2"));
  EXPECT_EQ(messages->shown[0].caption, QStringLiteral("提示"));
  const QByteArray golden =
      FileBytes(QStringLiteral(TANDOR_FIXTURES_DIR "/reports/overview_comparison_2008-5-2.htm"));
  // Stops the test if the golden file gave no bytes, so an empty report cannot match an empty
  // golden.
  ASSERT_FALSE(golden.isEmpty());
  const QByteArray saved = report(QStringLiteral("综合查询数据对比2008-5-2.htm"));
  EXPECT_EQ(saved, golden) << saved.toStdString();
}

TEST_F(ComparisonDialogTest, EveryRunStartsAfreshAndAChosenDayIsReported) {
  dialog.sBitBtn2->click();
  // The yesterday run leaves six red labels, which the failing runs below must clear.
  ASSERT_EQ(redLabels().size(), 6);

  const struct {
    const char* name;
    std::optional<QDate> day;  // nullopt: the date field left empty
    const char* message;
  } misses[] = {
      {"no day given", std::nullopt, "对不起，自定义日期不能为空！"},
      {"no row that day", QDate(2008, 4, 27), "数据库中没有您指定日期的历史记录！"},
  };
  // For each failing case: clear the messages, pick or empty the day, run, and expect one hint
  // with the given text.
  for (const auto& m : misses) {
    SCOPED_TRACE(m.name);
    messages->shown.clear();
    dialog.sRadioButton2->setChecked(true);
    // value_or(QDate()) passes a null date for the empty-field case.
    dialog.sDateEdit1->setDate(m.day.value_or(QDate()));
    dialog.sBitBtn2->click();
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].text, QString::fromUtf8(m.message));
    EXPECT_EQ(messages->shown[0].caption, QStringLiteral("提示"));
  }
  // The run that found no row shows no verdict of the earlier one and has nothing to report.
  EXPECT_EQ(fields(), QStringList(kMeasureCount, QString()));
  EXPECT_TRUE(redLabels().isEmpty());
  // Exporting stays disabled until a comparison succeeds.
  EXPECT_FALSE(dialog.sBitBtn3->isEnabled());

  // The day with the current values but another snapshot size: all unchanged, labels normal.
  chooseDay(QDate(2008, 4, 28));
  messages->shown.clear();
  dialog.sBitBtn2->click();
  EXPECT_TRUE(messages->shown.empty());
  EXPECT_TRUE(redLabels().isEmpty());
  // Numbers in unchanged verdicts lose their thousands separators ("1,150篇" becomes "1150篇").
  EXPECT_EQ(fields(), (QStringList{"贵站PR无变化 4", "贵站的百度快照无变化 2008-5-1",
                                   "贵站世界排名无变化 12300", "贵站百度收录无变化 1150篇",
                                   "贵站谷歌收录无变化 1230篇", "贵站雅虎收录无变化 2147483648篇",
                                   "贵站百度反链无变化 400篇", "贵站谷歌反链无变化 1020篇",
                                   "贵站雅虎反链无变化 750篇"}));

  // Even with yesterday chosen again before the export, the report is of the day compared.
  dialog.sRadioButton1->setChecked(true);
  // The export uses the last compared day, 4-28, not the radio button now checked.
  dialog.sBitBtn3->click();
  ASSERT_EQ(messages->shown.size(), 1u);
  const QByteArray bytes = report(QStringLiteral("综合查询数据对比2008-5-2.htm"));
  // The report is written in GBK and decoded here before searching.
  const QString page = fromGbk(GbkText(bytes.constData(), static_cast<size_t>(bytes.size())));
  EXPECT_TRUE(page.contains(QStringLiteral(
      "<div class=\"tip\"><img src=\"../img/13.png\" alt=\"Google\" width=\"16\" height=\"16\" "
      "align=\"absmiddle\" />  <b>2008-4-28的查询数据</b></div>\r\n"
      "<table border=\"0\" cellpadding=\"3\" cellspacing=\"1\" class=\"resTable\" "
      "id=\"resTable\">")));
  // The 4-28 row's own snapshot text appears in the report's day table.
  EXPECT_TRUE(page.contains(QStringLiteral("<td>9K 2008-5-1</td>\r\n")));
  EXPECT_TRUE(page.contains(QStringLiteral("<td>2008-4-28</td>\r\n")));
  EXPECT_TRUE(page.contains(QStringLiteral("id=\"PR\" value=\"贵站PR无变化 4\"")));
  // Nothing from the earlier yesterday run, such as the PR rise, remains in the report.
  EXPECT_FALSE(page.contains(QStringLiteral("提升")));
}

// A site with no stored rows gets a hint, empty fields and no export.
TEST_F(ComparisonDialogTest, SiteWithoutYesterdayRowIsToldSo) {
  dialog.HandOver = HandOverOf(QStringLiteral("www.none.com"));
  dialog.sBitBtn2->click();
  ASSERT_EQ(messages->shown.size(), 1u);
  EXPECT_EQ(messages->shown[0].text, QStringLiteral("数据库中没有贵站的历史记录！"));
  EXPECT_EQ(messages->shown[0].caption, QStringLiteral("提示"));
  EXPECT_FALSE(dialog.sBitBtn3->isEnabled());
  EXPECT_EQ(fields(), QStringList(kMeasureCount, QString()));
}

TEST_F(ComparisonDialogTest, ApostropheSiteIsFoundAndVerdictTextsAreEscapedInTheReport) {
  // The apostrophe in the site name must still find its row, so the quote is handled in the query.
  dialog.HandOver = HandOverOf(QStringLiteral("o'neil.com"));
  dialog.sBitBtn2->click();
  EXPECT_TRUE(messages->shown.empty()) << messages->lastText().toStdString();
  // The stored snapshot text is not a valid date, so the verdict quotes it raw, markup included.
  EXPECT_EQ(dialog.sEdit1->text(), QStringLiteral("无法对比：原数据“<b>\"x\"</b>”不是有效的日期"));
  dialog.sBitBtn3->click();
  const QByteArray bytes = report(QStringLiteral("综合查询数据对比2008-5-2.htm"));
  const QString page = fromGbk(GbkText(bytes.constData(), static_cast<size_t>(bytes.size())));
  // In the report, the same verdict is escaped inside the input's value attribute and in the day
  // table's cell.
  EXPECT_TRUE(page.contains(QStringLiteral(
      "id=\"baidukuaizhao\" value=\"无法对比：原数据“&lt;b&gt;&quot;x&quot;&lt;/b&gt;”不是有效的"
      "日期\" size=\"156\" />")));
  EXPECT_TRUE(page.contains(QStringLiteral("<td>&lt;b&gt;&quot;x&quot;&lt;/b&gt;</td>")));
}

// Both ways of closing must hide the dialog and disable the compare command it was handed.
TEST_F(ComparisonDialogTest, EveryWayOfClosingDisablesTheCompareCommand) {
  const struct {
    const char* name;
    // Captureless lambdas convert to this plain function pointer.
    void (*close)(TFrm_ZongHeShuJuDuiBi&);
  } ways[] = {
      {"close box", [](TFrm_ZongHeShuJuDuiBi& d) { d.close(); }},
      {"Escape", [](TFrm_ZongHeShuJuDuiBi& d) { d.reject(); }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    // A fresh enabled button, handed over as the compare command so its state can be checked after
    // closing.
    QToolButton compare;
    compare.setEnabled(true);
    // A new dialog for each way, so one closing cannot affect the next.
    TFrm_ZongHeShuJuDuiBi shown;
    shown.HandOver = HandOverOf(QStringLiteral("www.abc.com"));
    shown.HandOver.compareCommand = &compare;
    shown.show();
    way.close(shown);
    EXPECT_FALSE(shown.isVisible());
    // Closing, by either way, must disable the command handed over.
    EXPECT_FALSE(compare.isEnabled());
  }
}
