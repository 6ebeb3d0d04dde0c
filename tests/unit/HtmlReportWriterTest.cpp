// The HTML report writer: the page template byte for byte (the rank history report), data rows and
// their cell texts, escaping, and saving into the Html folder (replacing, atomically, never
// creating the folder).
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QDir>
#include <csignal>

#include "data/DataModule.h"
#include "data/HtmlReportWriter.h"
#include "platform/Clock.h"
#include "platform/Gbk.h"
#include "ranking/RankHistoryReport.h"
#include "tests/unit/DatabaseFixture.h"

using namespace tandor;
using namespace tandor::testing;

namespace {

// One Baidu row has a NULL BaiduDate and a midnight SDate. The Google row has an empty KeyText and
// a time one second before midnight, so the golden page covers null, empty and both date forms.
const char* const kRows = R"(
INSERT INTO Key_BDResults (Web, KeyText, BaiduResults, BaiPage, BaiduDate, SDate) VALUES
  ('www.abc.com', 'seo工具', '搜索排名为7(推广2 - 自然5)', '第1页', '2008-4-30', '2008-05-01 09:05:07'),
  ('www.abc.com', '站长', '未找到', '--', NULL, '2008-04-30 00:00:00');
INSERT INTO Key_GGResults (web, KeyText, GoogleResults, GooglePage, SDate) VALUES
  ('www.abc.com', '', '第3位', '第1页', '2008-04-30 23:59:59');
)";

// The clock is fixed at 2008-5-1 10:00 so that report names carry that date. The Html folder is
// made here because saving never makes it. TearDown releases the clock so that later tests see
// real time.
class HtmlReportWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Clock::setFixed(QDateTime(QDate(2008, 5, 1), QTime(10, 0)));
    QDir().mkpath(folder.path(QStringLiteral("Html")));
  }
  void TearDown() override { Clock::setFixed(std::nullopt); }

  // Replaces the query's SQL; Open then loads the rows that the writer will read.
  static void Load(AdoQuery& query, const QString& sql) {
    query.SetSQL(sql);
    query.Open();
  }
  // The report name, then the fixed day in display form without leading zeros, then .htm.
  QString ReportFile() const { return folder.path(QStringLiteral("Html/关键字排名2008-5-1.htm")); }
  // Hidden and system files are listed too, so a temporary file left behind by a save would show
  // up.
  QStringList HtmlEntries() const {
    return QDir(folder.path(QStringLiteral("Html")))
        .entryList(QDir::Files | QDir::Hidden | QDir::System);
  }

  DatabaseFolder folder;
};

}  // namespace

TEST_F(HtmlReportWriterTest, RankReportMatchesTheGoldenPageByteForByte) {
  // The rows go in through the database path and are then loaded into the two queries the report
  // reads.
  RunSqlScript(folder.databasePath(), QString::fromUtf8(kRows));
  Load(DM().ADO_Key_Results, QStringLiteral("select * from Key_BDResults"));
  Load(DM().ADO_Key_GGResults, QStringLiteral("select * from Key_GGResults"));

  const QString path = WriteRankHistoryReport(DM().ADO_Key_Results, DM().ADO_Key_GGResults);

  // absoluteFilePath lets the returned path and the expected one compare equal even if one of them
  // is relative.
  EXPECT_EQ(QFileInfo(path).absoluteFilePath(), QFileInfo(ReportFile()).absoluteFilePath());
  const QByteArray golden =
      FileBytes(QStringLiteral(TANDOR_FIXTURES_DIR "/reports/rank_history_2008-5-1.htm"));
  // Stops here if the golden file is absent, so an empty saved page cannot pass by matching an
  // empty golden.
  ASSERT_FALSE(golden.isEmpty());
  const QByteArray saved = FileBytes(path);
  // On a mismatch the saved page is printed for comparison.
  EXPECT_EQ(saved, golden) << saved.toStdString();
  EXPECT_TRUE(saved.endsWith("</html>\r\n"));
}

// Field 1 onward of each Key_GGResults row becomes one cell each: web, KeyText, GoogleResults,
// GooglePage and SDate. A NULL shows as a single blank, while empty text gives an empty cell. The
// characters <, >, & and " are escaped, even an & already written as &amp;, and SDate is shown in
// display form.
TEST_F(HtmlReportWriterTest, DataRowCellsAsTabled) {
  const struct {
    const char* name;
    const char* insert;  // rows of Key_GGResults; none for an empty set
    QStringList cells;   // the cells of the one data row, after the record number
  } cases[] = {
      {"empty set: caption row only", nullptr, {}},
      {"field without value and empty text",
       "INSERT INTO Key_GGResults (web, KeyText, GoogleResults, GooglePage, SDate) "
       "VALUES ('www.a.com', '', NULL, '--', NULL)",
       {"<td>www.a.com</td>", "<td></td>", "<td> </td>", "<td>--</td>", "<td> </td>"}},
      {"markup characters escaped",
       "INSERT INTO Key_GGResults (web, KeyText, GoogleResults, GooglePage, SDate) "
       "VALUES ('a<b & c', '<script>alert(\"x\")</script>', 'x>y', '&amp;', '2008-05-01 00:00:01')",
       {"<td>a&lt;b &amp; c</td>", "<td>&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt;</td>",
        "<td>x&gt;y</td>", "<td>&amp;amp;</td>", "<td>2008-5-1 0:00:01</td>"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one database, so the table is emptied first.
    RunSqlScript(folder.databasePath(), QStringLiteral("DELETE FROM Key_GGResults"));
    if (c.insert) RunSqlScript(folder.databasePath(), QString::fromUtf8(c.insert));
    Load(DM().ADO_Key_GGResults, QStringLiteral("select * from Key_GGResults"));

    HtmlReportWriter page;
    page.OpenTable(QStringLiteral("resTable2"));
    page.AddCaptionRow({QStringLiteral("网址"), QStringLiteral("关键字")});
    page.AddDataRows(DM().ADO_Key_GGResults, 1);
    page.CloseTable();

    // The table tag with its id, then the caption row, then, for a non-empty set, one row led by
    // its record number 1.
    QStringList expected = {
        "<table border=\"0\" cellpadding=\"3\" cellspacing=\"1\" class=\"resTable\" "
        "id=\"resTable2\">",
        "<tr class=\"capTr\">", "<td>网址</td>", "<td>关键字</td>", "</tr>"};
    if (c.insert)
      expected << "<tr>"
               << "<td>1</td>" << c.cells << "</tr>";
    expected << "</table>";
    EXPECT_EQ(page.Lines(), expected);
  }
}

TEST_F(HtmlReportWriterTest, DataRowsLeaveTheResultSetOnItsFirstRecordWithControlsEnabled) {
  RunSqlScript(folder.databasePath(), QString::fromUtf8(kRows));
  AdoQuery& baidu = DM().ADO_Key_Results;
  Load(baidu, QStringLiteral("select * from Key_BDResults"));
  // Leaves the cursor on the last record, to show that the rows are still written from the first.
  baidu.Last();
  HtmlReportWriter page;
  page.AddDataRows(baidu, 7);  // from SDate: one cell per row
  EXPECT_EQ(page.Lines(), (QStringList{"<tr>", "<td>2008-5-1 9:05:07</td>", "</tr>", "<tr>",
                                       "<td>2008-4-30</td>", "</tr>"}));
  // Afterwards the cursor is back on record 1 and the controls are enabled again.
  EXPECT_EQ(baidu.RecNo(), 1);
  EXPECT_FALSE(baidu.ControlsDisabled());
}

TEST(HtmlReportBytes, EveryLineInGbkFollowedByCrLf) {
  // An empty line and lines holding NUL characters must each still become their GBK bytes plus CR
  // LF, with nothing dropped or joined.
  const QStringList lines = {"<tr>",
                             "<td>第1页</td>",
                             "",
                             QStringLiteral("a\0中") + QChar(u'\0'),
                             "<td>www.abc.com</td>",
                             "搜索排名为7(推广2 - 自然5)",
                             "end"};
  HtmlReportWriter page;
  for (const QString& line : lines) page.AddLine(line);
  QByteArray expected;
  for (const QString& line : lines) {
    const GbkText bytes = toGbk(line);
    expected += QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())) + "\r\n";
  }
  EXPECT_EQ(page.Bytes(), expected);
}

// Characters outside GB2312 become decimal references: € U+20AC is &#8364;, 丟 U+4E1F is &#19999;,
// U+20000 is &#131072; and the private-use U+E78D is &#59277;. A lone surrogate has no code point
// to write and becomes ?. The full-width yen stays as GB2312 bytes.
TEST(HtmlReportBytes, CharactersOutsideGb2312AsCharacterReferences) {
  const struct {
    const char* name;
    QString text;
    QByteArray bytes;
  } cases[] = {
      {"GB2312 hanzi and full-width yen as bytes", QStringLiteral("中￥"),
       QByteArray("\xD6\xD0\xA3\xA4")},
      {"euro, yen, copyright", QStringLiteral("€¥©"), QByteArray("&#8364;&#165;&#169;")},
      {"GBK hanzi outside GB2312", QStringLiteral("丟"), QByteArray("&#19999;")},
      {"four-byte GB18030 and emoji", QString::fromUcs4(U"\U00020000\U0001F600"),
       QByteArray("&#131072;&#128512;")},
      {"private use without GB18030 code", QString(QChar(0xE78D)), QByteArray("&#59277;")},
      {"lone surrogate", QStringLiteral("a") + QChar(0xD800), QByteArray("a?")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HtmlReportWriter page;
    page.AddLine(c.text);
    EXPECT_EQ(page.Bytes(), c.bytes + "\r\n");
  }
}

TEST_F(HtmlReportWriterTest, SecondSaveOfTheDayReplacesTheFirst) {
  // Two writers save under the same name on the same fixed day.
  HtmlReportWriter first;
  first.AddLine(QStringLiteral("first"));
  first.SaveReport(QStringLiteral("关键字排名"));
  HtmlReportWriter second;
  second.AddTail();
  second.SaveReport(QStringLiteral("关键字排名"));

  // One file remains, and it holds only the second page: AddTail's two closing lines.
  EXPECT_EQ(HtmlEntries(), QStringList{QStringLiteral("关键字排名2008-5-1.htm")});
  EXPECT_EQ(FileBytes(ReportFile()), QByteArray("</body>\r\n</html>\r\n"));
}

TEST_F(HtmlReportWriterTest, PageWrittenAcrossMidnightKeepsOneDate) {
  // The date is taken when the head is written, at 23:59:59 on 5-1. Saving two seconds later on
  // 5-2 still uses 5-1 for the file name, matching the title.
  Clock::setFixed(QDateTime(QDate(2008, 5, 1), QTime(23, 59, 59)));
  HtmlReportWriter page;
  page.AddHead(QStringLiteral("关键字排名"));
  Clock::setFixed(QDateTime(QDate(2008, 5, 2), QTime(0, 0, 1)));
  page.SaveReport(QStringLiteral("关键字排名"));
  EXPECT_EQ(HtmlEntries(), QStringList{QStringLiteral("关键字排名2008-5-1.htm")});
  EXPECT_TRUE(page.Lines().contains(QStringLiteral("<title>关键字排名2008-5-1</title>")));
}

TEST_F(HtmlReportWriterTest, MissingHtmlFolderFailsWithoutCreatingIt) {
  // With the folder gone, saving throws ReportFileError and the folder is not made again.
  QDir(folder.path(QStringLiteral("Html"))).removeRecursively();
  HtmlReportWriter page;
  page.AddTail();
  EXPECT_THROW(page.SaveReport(QStringLiteral("关键字排名")), ReportFileError);
  EXPECT_FALSE(QFileInfo::exists(folder.path(QStringLiteral("Html"))));
}

TEST_F(HtmlReportWriterTest, FailedWriteLeavesTheEarlierReportIntact) {
  HtmlReportWriter earlier;
  earlier.AddLine(QStringLiteral("earlier"));
  earlier.SaveReport(QStringLiteral("关键字排名"));

  HtmlReportWriter later;
  // 2000 rows come to far more than the 1024-byte limit set below.
  for (int i = 0; i < 2000; ++i) later.AddLine(QStringLiteral("<tr><td>%1</td></tr>").arg(i));
  // A file size limit makes the write fail part way, as a full disk would.
  rlimit previous{};
  getrlimit(RLIMIT_FSIZE, &previous);
  // SIGXFSZ is ignored so that going past the limit makes the write fail with an error instead of
  // ending the process.
  const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = previous;
  small.rlim_cur = 1024;
  setrlimit(RLIMIT_FSIZE, &small);
  bool failed = false;
  try {
    later.SaveReport(QStringLiteral("关键字排名"));
  } catch (const ReportFileError& error) {
    failed = true;
    // The error text names the file that could not be written.
    EXPECT_NE(QString::fromUtf8(error.what()).indexOf(QStringLiteral("关键字排名2008-5-1.htm")),
              -1);
  }
  // Restored right after the save, so later tests write without the limit.
  setrlimit(RLIMIT_FSIZE, &previous);
  std::signal(SIGXFSZ, previousHandler);

  EXPECT_TRUE(failed);
  // The earlier report is still whole, and no other file was left in Html.
  EXPECT_EQ(FileBytes(ReportFile()), QByteArray("earlier\r\n"));
  EXPECT_EQ(HtmlEntries(), QStringList{QStringLiteral("关键字排名2008-5-1.htm")});
}
