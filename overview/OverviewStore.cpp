#include "overview/OverviewStore.h"

#include "data/DataModule.h"
#include "pages/TextHelpers.h"

namespace tandor {
void OpenOverviewDay(AdoQuery& query, const QString& site, const QDate& day) {
  query.Close();
  query.SetSQL(QStringLiteral("select * from zonghechaxun where web=? and  CDate =?"), {site, day});
  query.Open();
}

void SaveOverviewRow(const QString& site, const PendingOverview& values, const QDate& day) {
  AdoQuery overview(&DM().ADOC);
  OpenOverviewDay(overview, site, day);
  if (overview.IsEmpty()) {
    overview.Append();
  } else {
    overview.First();
    overview.Edit();
  }
  const struct {
    const char* field;
    QString value;
  } columns[] = {
      {"web", site},
      {"pr", TrimmedText(values.pr)},
      {"baidukuaizhao", TrimmedText(values.baidukuaizhao)},
      {"shijiepaiming", values.shijiepaiming},
      {"baidushoulu", values.baidushoulu},
      {"gugeshoulu", values.gugeshoulu},
      {"yahushoulu", values.yahushoulu},
      {"baidufanlian", values.baidufanlian},
      {"gugefanlian", values.gugefanlian},
      {"yahufanlian", values.yahufanlian},
  };
  for (const auto& column : columns)
    overview.FieldByName(QString::fromLatin1(column.field)).SetAsString(column.value);
  overview.FieldByName(QStringLiteral("CDate")).SetAsDateTime(QDateTime(day, QTime(0, 0)));
  overview.Post();
}

}  // namespace tandor
