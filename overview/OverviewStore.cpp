/*
 * Reads and writes the overview rows kept per site and day. OpenOverviewDay binds the site and the
 * day into the lookup. SaveOverviewRow runs that lookup inside a transaction to decide between
 * appending a row and editing one. EnsureOverviewTable creates the table from the program's table
 * list when the connection lacks it.
 */
#include "overview/OverviewStore.h"

#include "data/DataModule.h"
#include "data/DatabaseFile.h"
#include "pages/TextHelpers.h"

namespace tandor {
void OpenOverviewDay(AdoQuery& query, const QString& site, const QDate& day) {
  query.Reopen(QStringLiteral("select * from zonghechaxun where web=? and  CDate =?"), {site, day});
}

void SaveOverviewRow(const QString& site, const PendingOverview& values, const QDate& day) {
  // The day's row is looked for under the write lock: two programs saving the same site and day
  // at once leave one row, not two.
  Transaction transaction(DM().ADOC);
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
  // The value is stored at midnight, so the row holds the bare day and no time of saving.
  overview.FieldByName(QStringLiteral("CDate")).SetAsDateTime(QDateTime(day, QTime(0, 0)));
  overview.Post();
  transaction.Commit();
}

void EnsureOverviewTable() {
  TDM& dm = DM();
  // The overview table is taken to be the last entry of the program's table list, and the name
  // check ignores case.
  const ProgramTable& overview = ProgramTables().back();
  const QStringList tables = dm.ADOC.TableNames();
  if (tables.contains(overview.name, Qt::CaseInsensitive)) return;
  // ADOQuery1 is shared, so any result set it holds is closed before the create statement runs.
  dm.ADOQuery1.Close();
  dm.ADOQuery1.SetSQL(overview.create);
  dm.ADOQuery1.ExecSQL();
}

}  // namespace tandor
