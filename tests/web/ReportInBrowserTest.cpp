// The rank history and overview comparison reports opened from disk in the real browser engine,
// with the script, style sheet and icons delivered beside the program.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

#include "data/DataModule.h"
#include "overview/OverviewReports.h"
#include "platform/Clock.h"
#include "platform/Gbk.h"
#include "platform/PagePane.h"
#include "ranking/RankHistoryReport.h"
#include "tests/support/GuiTestMain.h"
#include "tests/support/ScratchInstall.h"
#include "tests/unit/DatabaseFixture.h"

using namespace tandor;
using namespace tandor::testing;

namespace {

// Keyword text that holds a script tag setting the title to 'owned', an ampersand and bold markup;
// the tests expect it back as literal cell text, with the title untouched and no script or b
// element created inside any cell.
const char* const kSlipped = "<script>document.title='owned'</script> & <b>bold</b>";

// Runs a script in the page's own world (where the report's functions live) and gives its
// result, which the script returns as JSON text.
QJsonObject evaluate(QWebEnginePage* page, const QString& script) {
  // Filled by the callback, which runs later on the event loop; waitUntil keeps the loop turning
  // until done is set.
  QString result;
  bool done = false;
  page->runJavaScript(script, QWebEngineScript::MainWorld, [&](const QVariant& value) {
    result = value.toString();
    done = true;
  });
  // EXPECT rather than ASSERT because ASSERT cannot return from a function that yields a value; on
  // a timeout result stays empty, the parse gives an empty object, and the caller's checks then
  // fail on missing keys.
  EXPECT_TRUE(waitUntil([&] { return done; }));
  // Every script passed here ends in JSON.stringify, so the text it returns parses into a single
  // object.
  return QJsonDocument::fromJson(result.toUtf8()).object();
}

// A report page opened from disk in a pane, with the errors of its scripts collected from the
// start of the document.
class ReportInEngine : public ::testing::Test {
 protected:
  // Installs the error watch, loads the file and blocks until the pane reports the document
  // complete.
  void openReport(const QString& path) {
    QWebEngineScript watch;
    watch.setName(QStringLiteral("errorWatch"));
    // DocumentCreation runs the watch before any of the page's own scripts, so errors thrown while
    // the report's script loads are still recorded.
    watch.setInjectionPoint(QWebEngineScript::DocumentCreation);
    // Same world as evaluate uses, so window.__errors can be read back later.
    watch.setWorldId(QWebEngineScript::MainWorld);
    watch.setSourceCode(
        QStringLiteral("window.__errors = [];"
                       "window.addEventListener('error', function (e) { "
                       "window.__errors.push(String(e.message)); });"));
    // Must be inserted before Navigate, or the first document would load without the watch.
    pane.page()->scripts().insert(watch);
    pane.setSilent(true);
    // The flag is only set here, so a page that never completes makes the wait below time out.
    QObject::connect(&pane, &PagePane::DocumentComplete, [this](PagePane*) { loaded = true; });
    pane.Navigate(QUrl::fromLocalFile(path).toString());
    // A fatal failure here returns from openReport only, but gtest then skips the test body
    // because SetUp had a fatal failure.
    ASSERT_TRUE(waitUntil([this] { return loaded; }));
  }

  ScratchInstall install;
  PagePane pane;
  // Set by the DocumentComplete handler connected in openReport.
  bool loaded = false;
};

// Fills both rank tables, writes the rank history report from the opened queries and loads it
// before each test.
class ReportInBrowser : public ReportInEngine {
 protected:
  void SetUp() override {
    // Three Baidu rows: a full one, a not-found one with a NULL snapshot date, and one with '--'
    // as its snapshot and a midnight time. These give the " " cell, the "--" cell and the
    // date-only "2008-5-3" expected below.
    install.exec(QString::fromUtf8(
        "INSERT INTO Key_BDResults (Web, KeyText, BaiduResults, BaiPage, BaiduDate, SDate) VALUES "
        "('www.abc.com', 'seo', '搜索排名为3(推广0 - 自然3)', '第1页', '2008-4-30', "
        "'2008-05-01 10:00:00'),"
        "('www.abc.com', '站长工具', '未找到', '--', NULL, '2008-05-02 09:05:07'),"
        "('www.xyz.cn', 'seo', '搜索排名为5(推广2 - 自然3)', '第1页', '--', '2008-05-03 "
        "00:00:00')"));
    // The first Google row uses kSlipped as its keyword. The second, at 23:30, must keep its time
    // in the report.
    install.exec(
        QStringLiteral("INSERT INTO Key_GGResults (web, KeyText, GoogleResults, GooglePage, SDate) "
                       "VALUES ('www.abc.com', '%1', '第3位', '第1页', '2008-05-01 10:00:00'),"
                       "('www.xyz.cn', 'seo', '第5位', '第1页', '2008-05-03 23:30:00')")
            .arg(QString::fromUtf8(kSlipped).replace(u'\'', QStringLiteral("''"))));
    // The report writer reads from these two queries, so both are opened after the inserts and
    // before it runs.
    for (AdoQuery* results : {&DM().ADO_Key_Results, &DM().ADO_Key_GGResults}) results->Open();
    reportPath = WriteRankHistoryReport(DM().ADO_Key_Results, DM().ADO_Key_GGResults);
    openReport(reportPath);
  }

  QString reportPath;
};

}  // namespace

// Reads every cell of both tables and compares them whole, heading row included.
TEST_F(ReportInBrowser, BothTablesRenderWithTheirRowsAndColumns) {
  // Builds, for each table id, an array of rows, each an array of the cells' textContent.
  const QJsonObject tables = evaluate(pane.page(), QStringLiteral(R"JS(
    JSON.stringify((function () {
      var out = {};
      ['resTable', 'resTable1'].forEach(function (id) {
        var rows = document.getElementById(id).rows, shape = [];
        for (var i = 0; i < rows.length; i++) {
          var cells = [];
          for (var j = 0; j < rows[i].cells.length; j++) cells.push(rows[i].cells[j].textContent);
          shape.push(cells);
        }
        out[id] = shape;
      });
      return out;
    })())
  )JS"));
  // Turns one table's JSON rows into a QList<QStringList> so the expectation can be written as a
  // literal; an absent id gives an empty list.
  auto rows = [&tables](const char* id) {
    QList<QStringList> result;
    for (const QJsonValue& row : tables.value(QString::fromLatin1(id)).toArray()) {
      QStringList cells;
      for (const QJsonValue& cell : row.toArray()) cells << cell.toString();
      result << cells;
    }
    return result;
  };
  // Dates come out without leading zeros ("2008-5-2 9:05:07"), a midnight time is dropped
  // ("2008-5-3") and the NULL snapshot shows as a single space.
  EXPECT_EQ(
      rows("resTable"),
      (QList<QStringList>{
          {"序号", "网站地址", "关键字", "百度排名", "排名页数", "百度快照", "查询日期"},
          {"1", "www.abc.com", "seo", "搜索排名为3(推广0 - 自然3)", "第1页", "2008-4-30",
           "2008-5-1 10:00:00"},
          {"2", "www.abc.com", "站长工具", "未找到", "--", " ", "2008-5-2 9:05:07"},
          {"3", "www.xyz.cn", "seo", "搜索排名为5(推广2 - 自然3)", "第1页", "--", "2008-5-3"}}));
  // The slipped keyword comes back as plain text, so its markup was escaped when the report was
  // written.
  EXPECT_EQ(
      rows("resTable1"),
      (QList<QStringList>{
          {"序号", "网站地址", "关键字", "谷歌排名", "排名页数", "查询日期"},
          {"1", "www.abc.com", QString::fromUtf8(kSlipped), "第3位", "第1页", "2008-5-1 10:00:00"},
          {"2", "www.xyz.cn", "seo", "第5位", "第1页", "2008-5-3 23:30:00"}}));
  // The title carries the report date; the slipped-in script never ran.
  EXPECT_TRUE(pane.page()->title().startsWith(QStringLiteral("关键字排名")));
  // The body text is read as GBK and decoded; finding the literal markup there means it was
  // rendered as text.
  EXPECT_NE(fromGbk(pane.ReadBodyText()).indexOf(QString::fromUtf8(kSlipped)), -1);
}

// Checks the delivered script and style sheet: row classes, hover colouring, computed colours and
// loaded icons.
TEST_F(ReportInBrowser, RowColouringRunsWithoutScriptErrorsAndStylesApply) {
  // Hovers the first data row and then leaves it, and collects row classes, computed styles, icon
  // widths and any script or b element inside cells.
  const QJsonObject state = evaluate(pane.page(), QStringLiteral(R"JS(
    JSON.stringify((function () {
      var rows = document.getElementById('resTable').rows;
      var before = rows[1].className;
      rows[1].dispatchEvent(new MouseEvent('mouseover'));
      var over = rows[1].className;
      rows[1].dispatchEvent(new MouseEvent('mouseout'));
      var classes = [];
      for (var i = 0; i < rows.length; i++) classes.push(rows[i].className);
      var google = document.getElementById('resTable1').rows;
      var icons = [];
      for (var k = 0; k < document.images.length; k++) icons.push(document.images[k].naturalWidth);
      return {
        errors: window.__errors,
        colouring: typeof setTrColorEvent,
        classes: classes,
        googleSecond: google[1].className,
        before: before, over: over, after: rows[1].className,
        topColour: getComputedStyle(document.querySelector('.top')).color,
        oddBackground: getComputedStyle(rows[1].cells[0]).backgroundColor,
        evenBackground: getComputedStyle(rows[2].cells[0]).backgroundColor,
        icons: icons,
        slippedScripts: document.querySelectorAll('td script, td b').length
      };
    })())
  )JS"));
  // The watch installed at document creation caught no script errors.
  EXPECT_EQ(state.value("errors").toArray(), QJsonArray());
  // The colouring function is defined only if the report's script file was found beside the
  // report.
  EXPECT_EQ(state.value("colouring").toString(), QStringLiteral("function"));
  // Heading row first, then odd and even classes alternating over the three Baidu rows.
  EXPECT_EQ(state.value("classes").toArray(), (QJsonArray{"capTr", "oddTr", "evenTr", "oddTr"}));
  EXPECT_EQ(state.value("googleSecond").toString(), QStringLiteral("oddTr"));
  // Mouseover adds overTr to the row's own class.
  EXPECT_EQ(state.value("over").toString(), QStringLiteral("oddTr overTr"));
  // Mouseout must restore exactly the class the row had before.
  EXPECT_EQ(state.value("after").toString(), state.value("before").toString());
  // The style sheet is applied: white text on the heading bar, alternate row shades.
  EXPECT_EQ(state.value("topColour").toString().toStdString(), "rgb(255, 255, 255)");
  // The odd and even backgrounds differ only if the sheet's row rules were applied.
  EXPECT_NE(state.value("oddBackground").toString(), state.value("evenBackground").toString());
  // naturalWidth is 0 for an image that failed to load, so two widths of 16 show both icons were
  // found.
  EXPECT_EQ(state.value("icons").toArray(), (QJsonArray{16, 16}));
  EXPECT_EQ(state.value("slippedScripts").toInt(), 0);
  // The script tag in kSlipped never ran, or it would have set the title.
  EXPECT_FALSE(pane.page()->title().contains(QStringLiteral("owned")));
}

namespace {

// The comparison report of www.abc.com: yesterday's row, today's row and nine verdicts, one of
// them carrying markup and quotes.
class ComparisonReportInBrowser : public ReportInEngine {
 protected:
  // Fixes the clock to 2008-5-2, stores the rows for 5-1 and 5-2, writes the comparison against
  // 5-1 with the test's verdicts, then releases the clock.
  void SetUp() override {
    // The report takes "today" from the clock, so today's table is the 2008-5-2 row.
    Clock::setFixed(QDateTime(QDate(2008, 5, 2), QTime(10, 0)));
    AdoQuery& create = DM().ADOQuery1;
    // The ZongHeChaXun table is created through the data module's query before any rows go in.
    create.SetSQL(CreateZongHeChaXunStatement());
    create.ExecSQL();
    install.exec(QString::fromUtf8(
        "INSERT INTO ZongHeChaXun (Web, PR, Baidukuaizhao, shijiepaiming, Baidushoulu, "
        "Gugeshoulu, Yahushoulu, BaiduFanlian, GugeFanlian, YahuFanlian, CDate) VALUES "
        "('www.abc.com', '3', '12K 2008-4-30', '第12,345位', '1,200篇', '1篇', '2篇', '3篇', "
        "'4篇', '5篇', '2008-05-01 00:00:00'),"
        "('www.abc.com', '4', '13K 2008-5-1', '第12,300位', '1,150篇', '1篇', '2篇', '3篇', "
        "'4篇', '5篇', '2008-05-02 00:00:00')"));
    // Each verdict is distinct ("verdict 0", "verdict 1", …), so a field showing the wrong
    // measure's verdict is caught.
    for (int i = 0; i < kMeasureCount; ++i) verdicts[i] = QStringLiteral("verdict %1").arg(i);
    // The world rank verdict carries quotes and markup to test escaping inside an input's value.
    verdicts[static_cast<size_t>(Measure::WorldRank)] = QString::fromUtf8(kSlippedVerdict);
    const QString path =
        WriteOverviewComparisonReport(QStringLiteral("www.abc.com"), QDate(2008, 5, 1), verdicts);
    // Released right after writing, since this fixture has no TearDown to do it.
    Clock::setFixed(std::nullopt);
    openReport(path);
  }

  // Opens with a double quote and '>' so that, left unescaped, it would close the value attribute
  // and inject a script and a b element.
  static constexpr const char* kSlippedVerdict =
      "无法对比：\"><script>document.title='owned'</script><b>x</b>";
  // Indexed by the Measure value cast to size_t.
  std::array<QString, kMeasureCount> verdicts;
};

}  // namespace

// Reads the two day tables, the comparison inputs, the icons and any injected elements.
TEST_F(ComparisonReportInBrowser, DayTablesVerdictFieldsAndColouringRender) {
  // Records each row's class and cells for the day tables, and maps every input in the comparison
  // table from its id to its value.
  const QJsonObject state = evaluate(pane.page(), QStringLiteral(R"JS(
    JSON.stringify((function () {
      var shape = function (id) {
        var rows = document.getElementById(id).rows, out = [];
        for (var i = 0; i < rows.length; i++) {
          var cells = [];
          for (var j = 0; j < rows[i].cells.length; j++) cells.push(rows[i].cells[j].textContent);
          out.push({cls: rows[i].className, cells: cells});
        }
        return out;
      };
      var values = {};
      var inputs = document.querySelectorAll('#resTable2 input');
      for (var k = 0; k < inputs.length; k++) values[inputs[k].id] = inputs[k].value;
      var icons = [];
      for (var m = 0; m < document.images.length; m++) icons.push(document.images[m].naturalWidth);
      return {errors: window.__errors, yesterday: shape('resTable'), today: shape('resTable1'),
              comparison: shape('resTable2').length, values: values, icons: icons,
              slipped: document.querySelectorAll('#resTable2 script, #resTable2 b').length};
    })())
  )JS"));
  EXPECT_EQ(state.value("errors").toArray(), QJsonArray());
  const QJsonArray yesterday = state.value("yesterday").toArray();
  // Heading row plus the single stored row for that day.
  ASSERT_EQ(yesterday.size(), 2);
  EXPECT_EQ(yesterday[0].toObject().value("cls").toString(), QStringLiteral("capTr"));
  // The CDate of midnight 2008-05-01 is shown as the date only, without leading zeros.
  EXPECT_EQ(yesterday[1].toObject().value("cells").toArray(),
            (QJsonArray{"www.abc.com", "3", "12K 2008-4-30", "第12,345位", "1,200篇", "1篇", "2篇",
                        "3篇", "4篇", "5篇", "2008-5-1"}));
  const QJsonArray today = state.value("today").toArray();
  ASSERT_EQ(today.size(), 2);
  EXPECT_EQ(today[1].toObject().value("cells").toArray().last().toString(),
            QStringLiteral("2008-5-2"));
  EXPECT_EQ(state.value("comparison").toInt(), 5);

  // Maps each input id in the report to the measure whose verdict it must hold.
  const struct {
    const char* id;
    Measure measure;
  } fields[] = {{"baidukuaizhao", Measure::Snapshot},  {"PR", Measure::PageRank},
                {"shijiepaiming", Measure::WorldRank}, {"bdsl", Measure::BaiduPages},
                {"bdfl", Measure::BaiduLinks},         {"ggsl", Measure::GooglePages},
                {"ggfl", Measure::GoogleLinks},        {"yhsl", Measure::YahooPages},
                {"yhfl", Measure::YahooLinks}};
  const QJsonObject values = state.value("values").toObject();
  // Exactly one input per measure, with no duplicate or extra ids.
  EXPECT_EQ(values.size(), kMeasureCount);
  // Each value must read back exactly as given, the slipped verdict included, which the browser
  // only does if the attribute was escaped.
  for (const auto& f : fields) {
    SCOPED_TRACE(f.id);
    EXPECT_EQ(values.value(QString::fromLatin1(f.id)).toString(),
              verdicts[static_cast<size_t>(f.measure)]);
  }
  // No script or b element appeared in the comparison table.
  EXPECT_EQ(state.value("slipped").toInt(), 0);
  EXPECT_FALSE(pane.page()->title().contains(QStringLiteral("owned")));
  EXPECT_TRUE(pane.page()->title().startsWith(QStringLiteral("网站综合信息数据对比")));
  // Three icons on this page, each loaded at 16 pixels wide.
  EXPECT_EQ(state.value("icons").toArray(), (QJsonArray{16, 16, 16}));
}
