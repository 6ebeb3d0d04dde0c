#include "ranking/RankStore.h"

#include "data/AdoConnection.h"
#include "data/DataModule.h"

namespace tandor {
namespace {

void AppendResultRows(AdoQuery& results, const QString& selectAll, const QList<RankResultRow>& rows,
                      const QStringList& columnFields, const QString& site, const QDateTime& now) {
  results.Reopen(selectAll);
  for (const RankResultRow& row : rows) {
    results.Append();
    results.FieldByName(QStringLiteral("web")).SetAsString(site);
    for (int column = 0; column < columnFields.size(); ++column)
      results.FieldByName(columnFields[column]).SetAsString(row.value(column));
    results.FieldByName(QStringLiteral("SDate")).SetAsDateTime(now);
    results.Post();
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
  settings.beginPage = stored.FieldByName(QStringLiteral("BeginPage")).AsString();
  settings.endPage = stored.FieldByName(QStringLiteral("EndPage")).AsString();
  return settings;
}

void AppendRankSettings(const QString& site, const RankSettings& settings) {
  AdoQuery& stored = DM().ADO_KeyWord;
  stored.Reopen(QStringLiteral("select * from KeyWord_Info"));
  stored.Append();
  stored.FieldByName(QStringLiteral("web")).SetAsString(site);
  stored.FieldByName(QStringLiteral("KeyWord")).SetAsString(settings.keywords);
  stored.FieldByName(QStringLiteral("Baidu")).SetAsBoolean(settings.baidu);
  stored.FieldByName(QStringLiteral("Google")).SetAsBoolean(settings.google);
  stored.FieldByName(QStringLiteral("BeginPage")).SetAsString(settings.beginPage);
  stored.FieldByName(QStringLiteral("EndPage")).SetAsString(settings.endPage);
  stored.Post();
}

void SaveRankResults(const QString& site, const RankSettings& settings,
                     const QList<RankResultRow>& baiduRows, const QList<RankResultRow>& googleRows,
                     const QDateTime& now) {
  TDM& dm = DM();
  // The settings and every result row are stored together or not at all.
  Transaction transaction(dm.ADOC);
  AppendRankSettings(site, settings);
  AppendResultRows(dm.ADO_Key_Results, QStringLiteral("select * from Key_BDResults"), baiduRows,
                   {QStringLiteral("KeyText"), QStringLiteral("BaiduResults"),
                    QStringLiteral("BaiPage"), QStringLiteral("BaiDuDate")},
                   site, now);
  AppendResultRows(
      dm.ADO_Key_GGResults, QStringLiteral("select * from Key_GGResults"), googleRows,
      {QStringLiteral("KeyText"), QStringLiteral("GoogleResults"), QStringLiteral("GooglePage")},
      site, now);
  transaction.Commit();
}

}  // namespace tandor
