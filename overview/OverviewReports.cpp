/*
 * Writes two HTML reports through HtmlReportWriter and returns whatever SaveReport gives for each.
 * The history report puts the caller's overview rows under one caption row. The comparison report
 * queries the site's rows for the earlier day and for today into two tables. It then writes
 * kComparisonTable line by line, placing each measure's verdict text into its input's value. Each
 * report follows the same sequence: head, top bar, section, tables, row colouring for every table
 * id written, tail, save.
 */
#include "overview/OverviewReports.h"

#include "data/AdoQuery.h"
#include "data/DataModule.h"
#include "data/HtmlReportWriter.h"
#include "overview/OverviewStore.h"
#include "platform/Clock.h"

namespace tandor {
namespace {

// The caption row of the comparison's two day tables.
QStringList DayColumns() {
  // Eleven captions: the site, the nine measures in table order, and the query date.
  return {QStringLiteral("网址"),     QStringLiteral("PR"),       QStringLiteral("百度快照"),
          QStringLiteral("世界排名"), QStringLiteral("百度收录"), QStringLiteral("谷歌收录"),
          QStringLiteral("雅虎收录"), QStringLiteral("百度反链"), QStringLiteral("谷歌反链"),
          QStringLiteral("雅虎反链"), QStringLiteral("查询日期")};
}

// One line of the comparison table: its text, or its text around a verdict.
struct ComparisonLine {
  // Always written first.
  const char16_t* before;
  // When set, the verdict of this measure is escaped and written after before, followed by after.
  // When unset, after is never read.
  std::optional<Measure> verdict;
  const char16_t* after;
};

// The comparison table as the page has always carried it, blanks included.
const ComparisonLine kComparisonTable[] = {
    {u"<div class=\"mainDiv\"> ", std::nullopt, {}},
    {u"<div class=\"tip\"><img src=\"../img/54.png\" alt=\"Google\" width=\"16\" height=\"16\" "
     u"align=\"absmiddle\" />  <b>数据对比结果</b></div> ",
     std::nullopt,
     {}},
    {u"<table width=\"50%\" border=\"0\" cellpadding=\"3\" cellspacing=\"1\" class=\"resTable\" "
     u"id=\"resTable2\">",
     std::nullopt,
     {}},
    {u"  <tr class=\"capTr\">  ", std::nullopt, {}},
    {u"    <td>网页快照</td> ", std::nullopt, {}},
    {u"    <td colspan=\"3\" align=\"left\">        <input name=\"baidukuaizhao\" type=\"text\" "
     u"class=\"editbox\" id=\"baidukuaizhao\" value=\"",
     Measure::Snapshot, u"\" size=\"156\" />      </td> "},
    {u"    </tr> ", std::nullopt, {}},
    {u"  <tr class=\"capTr\">", std::nullopt, {}},
    {u"    <td>网站PR值</td>   ", std::nullopt, {}},
    {u"    <td>      <input name=\"PR\" type=\"text\" class=\"editbox\" id=\"PR\" value=\"",
     Measure::PageRank, u"\"  size=\"60\" /> "},
    {u"    </td> ", std::nullopt, {}},
    {u"    <td>世界排名</td> ", std::nullopt, {}},
    {u"    <td>        <input name=\"shijiepaiming\" type=\"text\" class=\"editbox\" "
     u"id=\"shijiepaiming\" value=\"",
     Measure::WorldRank, u"\"  size=\"60\" />      </td> "},
    {u"  </tr> ", std::nullopt, {}},
    {u"  <tr class=\"capTr\"> ", std::nullopt, {}},
    {u"    <td >百度收录量</td>  ", std::nullopt, {}},
    {u"    <td>        <input name=\"bdsl\" type=\"text\" class=\"editbox\" id=\"bdsl\" value=\"",
     Measure::BaiduPages, u"\"  size=\"60\" />      </td>  "},
    {u"    <td>百度反链数</td>", std::nullopt, {}},
    {u"    <td>        <input name=\"bdfl\" type=\"text\" class=\"editbox\" id=\"bdfl\" value=\"",
     Measure::BaiduLinks, u"\"  size=\"60\" />      </td>"},
    {u"  </tr> ", std::nullopt, {}},
    {u"  <tr class=\"capTr\"> ", std::nullopt, {}},
    {u"    <td>谷歌收录量</td>", std::nullopt, {}},
    {u"    <td>        <input name=\"ggsl\" type=\"text\" class=\"editbox\" id=\"ggsl\" value=\"",
     Measure::GooglePages, u"\"  size=\"60\" />      </td>  "},
    {u"    <td>谷歌反链数</td>", std::nullopt, {}},
    {u"    <td>        <input name=\"ggfl\" type=\"text\" class=\"editbox\" id=\"ggfl\" value=\"",
     Measure::GoogleLinks, u"\"  size=\"60\" />      </td> "},
    {u"  </tr> ", std::nullopt, {}},
    {u"  <tr class=\"capTr\"> ", std::nullopt, {}},
    {u"    <td >雅虎收录量</td> ", std::nullopt, {}},
    {u"    <td>        <input name=\"yhsl\" type=\"text\" class=\"editbox\" id=\"yhsl\" value=\"",
     Measure::YahooPages, u"\"  size=\"60\" />      </td>  "},
    {u"    <td>雅虎反链数</td>  ", std::nullopt, {}},
    {u"    <td>        <input name=\"yhfl\" type=\"text\" class=\"editbox\" id=\"yhfl\" value=\"",
     Measure::YahooLinks, u"\"  size=\"60\" />      </td>  "},
    {u"  </tr>", std::nullopt, {}},
    {u"</table> ", std::nullopt, {}},
    {u"</div>  ", std::nullopt, {}},
};

// A day's rows of the site with the table's own columns; the cells run from Web to CDate.
void AddDayTable(HtmlReportWriter& page, const QString& tableId, const QString& site,
                 const QDate& day) {
  // A fresh query on the data module's connection, opened for just this site and day.
  AdoQuery rows(&DM().ADOC);
  OpenOverviewDay(rows, site, day);
  page.OpenTable(tableId);
  page.AddCaptionRow(DayColumns());
  // The cells start at the result's second field.
  page.AddDataRows(rows, 1);
  page.CloseTable();
}

}  // namespace

// The rows are read from the caller's query as the caller opened it, so their order and filter are
// the caller's.
QString WriteOverviewHistoryReport(AdoQuery& overviewRows) {
  HtmlReportWriter page;
  page.AddHead(QStringLiteral("综合查询"));
  page.AddTopBar(QStringLiteral("网站综合查询数据列表"));
  page.OpenSection();
  page.AddTip(QStringLiteral("20080527174350473.png"), 24, QStringLiteral("网站综合查询数据列表"));
  page.OpenTable(QStringLiteral("resTable"));
  page.AddCaptionRow(
      {QStringLiteral("序号"), QStringLiteral("网址"), QStringLiteral("PR"),
       QStringLiteral("百度快照"), QStringLiteral("世界排名"), QStringLiteral("百度收录"),
       QStringLiteral("谷歌收录"), QStringLiteral("雅虎收录"), QStringLiteral("百度反链"),
       QStringLiteral("谷歌反链"), QStringLiteral("雅虎反链"), QStringLiteral("查询日期")});
  // From the second field: RecID, Web, PR, ..., YahuFanlian, CDate.
  page.AddDataRows(overviewRows, 1);
  page.CloseTable();
  page.CloseSection();
  // Stripes the rows of the single table written above.
  page.AddRowColouring({QStringLiteral("resTable")});
  page.AddTail();
  return page.SaveReport(QStringLiteral("综合查询"));
}

QString EarlierDayCaption(const QDate& earlierDay, const QDate& today) {
  // Exactly one day before today gets the "yesterday" caption. Two days back, for example, gets
  // its short date instead.
  if (earlierDay == today.addDays(-1)) return QStringLiteral("昨天的查询数据");
  return Clock::shortDate(earlierDay) + QStringLiteral("的查询数据");
}

QString WriteOverviewComparisonReport(const QString& site, const QDate& earlierDay,
                                      const std::array<QString, kMeasureCount>& verdicts) {
  HtmlReportWriter page;
  // Today is read once, so the second tip and the second table refer to the same day even if
  // midnight passes meanwhile.
  const QDate today = Clock::today();
  page.AddHead(QStringLiteral("网站综合信息数据对比"));
  page.AddTopBar(QStringLiteral("网站综合信息数据对比"));
  page.OpenSection();
  page.AddTip(QStringLiteral("13.png"), 16, EarlierDayCaption(earlierDay, today));
  // The table ids resTable and resTable1, together with resTable2 inside kComparisonTable, are the
  // three ids that row colouring names below.
  AddDayTable(page, QStringLiteral("resTable"), site, earlierDay);
  page.AddSpacer();
  page.AddTip(QStringLiteral("15.png"), 16, QStringLiteral("今天的查询数据"));
  AddDayTable(page, QStringLiteral("resTable1"), site, today);
  page.CloseSection();
  page.AddSpacer();
  // Each entry becomes one line of the page, in the table's order.
  for (const ComparisonLine& line : kComparisonTable) {
    QString text = QString::fromUtf16(line.before);
    if (line.verdict) {
      // The verdict lands inside a quoted value attribute, so it is escaped before being inserted.
      // The index is the measure's enum value, matching the array that JudgeOverview fills.
      text += HtmlReportWriter::Escaped(verdicts[static_cast<size_t>(*line.verdict)]) +
              QString::fromUtf16(line.after);
    }
    page.AddLine(text);
  }
  page.AddRowColouring(
      {QStringLiteral("resTable"), QStringLiteral("resTable1"), QStringLiteral("resTable2")});
  page.AddTail();
  // The comparison is saved under its own report name, separate from the history report's.
  return page.SaveReport(QStringLiteral("综合查询数据对比"));
}

}  // namespace tandor
