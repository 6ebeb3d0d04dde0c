/*
 * Reads and appends the rank query's KeyWord_Info settings, checks the query page's input in a
 * fixed order, and saves one query's results. All of it goes through the shared queries of DM().
 * SaveRankResults appends the settings row and both engines' result rows inside one transaction on
 * dm.ADOC, and writes each row's ranking page through SaveRankingPage, keyed by the new row's ID.
 * It then reopens both result queries on their full tables, also when the save fails.
 */
#include "ranking/RankStore.h"

#include <stdexcept>

#include "data/AdoConnection.h"
#include "data/DataModule.h"
#include "platform/ConversionError.h"
#include "ranking/RankChange.h"

namespace tandor {
namespace {

const QString kBaiduAll = QStringLiteral("select * from Key_BDResults");
const QString kGoogleAll = QStringLiteral("select * from Key_GGResults");

// Appends the rows; a row's ranking page, after its columns, is kept in a table of its own.
void AppendResultRows(AdoQuery& results, SearchEngine engine, const QString& table,
                      const QList<RankResultRow>& rows, const QStringList& columnFields,
                      const QString& site, const QDateTime& now) {
  results.OpenForAppend(table);
  for (const RankResultRow& row : rows) {
    results.Append();
    results.FieldByName(QStringLiteral("web")).SetAsString(site);
    // QList::value gives an empty string past a row's end, so a shorter row leaves its last fields
    // empty.
    for (int column = 0; column < columnFields.size(); ++column)
      results.FieldByName(columnFields[column]).SetAsString(row.value(column));
    // Every row of one save, for both engines, carries the same time, so among them only the ID
    // orders the checks for PreviousRankText.
    results.FieldByName(QStringLiteral("SDate")).SetAsDateTime(now);
    results.Post();
    // The ranking page stands after the list's columns, at index 4 for Baidu and 3 for Google. The
    // ID is read only after Post has stored the row.
    const QString rankingPage = row.value(columnFields.size());
    if (!rankingPage.isEmpty())
      SaveRankingPage(engine, results.FieldByName(QStringLiteral("ID")).AsInteger(), rankingPage);
  }
}

}  // namespace

std::optional<RankSettings> LoadRankSettings(const QString& site) {
  AdoQuery& stored = DM().ADO_KeyWord;
  stored.Reopen(QStringLiteral("select * from KeyWord_Info where Web=?"), {site});
  if (stored.IsEmpty()) return std::nullopt;
  stored.First();
  RankSettings settings;
  settings.keywords = stored.FieldByName(QStringLiteral("KeyWord")).AsString();
  settings.baidu = stored.FieldByName(QStringLiteral("Baidu")).AsBoolean();
  settings.google = stored.FieldByName(QStringLiteral("Google")).AsBoolean();
  // Page numbers stay text here; PageNumber converts them when a start is checked.
  settings.beginPage = stored.FieldByName(QStringLiteral("BeginPage")).AsString();
  settings.endPage = stored.FieldByName(QStringLiteral("EndPage")).AsString();
  return settings;
}

void AppendRankSettings(const QString& site, const RankSettings& settings) {
  AdoQuery& stored = DM().ADO_KeyWord;
  stored.OpenForAppend(QStringLiteral("KeyWord_Info"));
  stored.Append();
  stored.FieldByName(QStringLiteral("web")).SetAsString(site);
  stored.FieldByName(QStringLiteral("KeyWord")).SetAsString(settings.keywords);
  stored.FieldByName(QStringLiteral("Baidu")).SetAsBoolean(settings.baidu);
  stored.FieldByName(QStringLiteral("Google")).SetAsBoolean(settings.google);
  stored.FieldByName(QStringLiteral("BeginPage")).SetAsString(settings.beginPage);
  stored.FieldByName(QStringLiteral("EndPage")).SetAsString(settings.endPage);
  stored.Post();
}

int PageNumber(const QString& text) {
  bool ok = false;
  // Blanks around the number are allowed: " 3 " gives 3, while "" or "3a" throws.
  const int value = text.trimmed().toInt(&ok);
  if (!ok) throw NotAWholeNumber(text);
  return value;
}

std::optional<RankSettingsRefusal> CheckRankSite(const QString& site) {
  if (site.isEmpty())
    return RankSettingsRefusal{RankSettingsRefusal::EmptySite,
                               QStringLiteral("友情提示：网站地址不能为空！")};
  return std::nullopt;
}

std::optional<RankSettingsRefusal> CheckSiteAndKeywords(const QString& site,
                                                        const QString& keywords,
                                                        const QString& emptyKeywords) {
  if (auto refusal = CheckRankSite(site)) return refusal;
  // Only an empty keyword text is refused; the "|"-separated keywords are not checked one by one.
  if (keywords.isEmpty())
    return RankSettingsRefusal{RankSettingsRefusal::EmptyKeywords, emptyKeywords};
  return std::nullopt;
}

std::optional<RankSettingsRefusal> CheckRankStart(const QString& site,
                                                  const RankSettings& settings) {
  if (auto refusal = CheckSiteAndKeywords(site, settings.keywords,
                                          QStringLiteral("友情提示：关键字信息不能为空！")))
    return refusal;
  if (!settings.baidu && !settings.google)
    return RankSettingsRefusal{RankSettingsRefusal::NoEngine,
                               QStringLiteral("友情提示：您至少要选择一个搜索引擎！")};
  // Equal pages pass: begin 3 and end 3 is one page, while begin 5 and end 2 is refused. C++
  // leaves the order of the two conversions open, so either number may be the one that throws
  // first.
  if (PageNumber(settings.endPage) < PageNumber(settings.beginPage))
    return RankSettingsRefusal{RankSettingsRefusal::BadPageRange,
                               QStringLiteral("友情提示：页数范围输入的不正确！")};
  return std::nullopt;
}

void SaveRankResults(const QString& site, const RankSettings& settings,
                     const QList<RankResultRow>& baiduRows, const QList<RankResultRow>& googleRows,
                     const QDateTime& now) {
  TDM& dm = DM();
  // Both result sets are left holding every saved row, the new ones last, read as a grid asks:
  // the rank history shows them the next time it opens, whether the save went through or not.
  auto showAll = [&dm] {
    dm.ADO_Key_Results.Reopen(kBaiduAll);
    dm.ADO_Key_GGResults.Reopen(kGoogleAll);
  };
  try {
    // The settings and every result row are stored together or not at all; the write lock is
    // taken first, and another program's save is waited for.
    Transaction transaction(dm.ADOC);
    // The settings row is appended even when both row lists are empty.
    AppendRankSettings(site, settings);
    AppendResultRows(dm.ADO_Key_Results, SearchEngine::Baidu, QStringLiteral("Key_BDResults"),
                     baiduRows,
                     {QStringLiteral("KeyText"), QStringLiteral("BaiduResults"),
                      QStringLiteral("BaiPage"), QStringLiteral("BaiDuDate")},
                     site, now);
    AppendResultRows(
        dm.ADO_Key_GGResults, SearchEngine::Google, QStringLiteral("Key_GGResults"), googleRows,
        {QStringLiteral("KeyText"), QStringLiteral("GoogleResults"), QStringLiteral("GooglePage")},
        site, now);
    transaction.Commit();
  } catch (...) {
    // The transaction object is already destroyed when this handler runs, so the reopen happens
    // outside it, before the rethrow.
    try {
      showAll();
    } catch (const DatabaseError&) {
      // The save's own error is the one to report.
    }
    throw;
  }
  // AppendResultRows left both queries opened for appending to their tables, which is why they are
  // reopened here.
  showAll();
}

}  // namespace tandor
