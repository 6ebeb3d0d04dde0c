/*
 * Works out the rank change of stored checks and keeps each check's ranking-page address. tableOf
 * picks, per engine, the results table, its rank field and the engine's name in the ranking-page
 * table. A look-back goes from a stored row to the latest earlier row of the same site and keyword
 * that is a check, and RankChangeText compares the two readings. AddRankChangeColumns puts both
 * look-ups on a model as computed columns; LastTwoChecks gives each keyword's latest two checks of
 * one site in one query.
 */
#include "ranking/RankChange.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include "data/AdoConnection.h"
#include "data/DataModule.h"
#include "data/DataSetModel.h"
#include "data/DatabaseError.h"
#include "ranking/RankTrend.h"

namespace tandor {
namespace {

struct ResultTable {
  QString table;
  QString rankField;
  QString engineName;  // as the ranking page table keeps it
};

// Any engine other than Baidu uses the Google tables.
ResultTable tableOf(SearchEngine engine) {
  return engine == SearchEngine::Baidu
             ? ResultTable{QStringLiteral("Key_BDResults"), QStringLiteral("BaiduResults"),
                           QStringLiteral("baidu")}
             : ResultTable{QStringLiteral("Key_GGResults"), QStringLiteral("GoogleResults"),
                           QStringLiteral("google")};
}

const QString kRankPageTable = QStringLiteral("Key_RankPage");

// Saving times as the database keeps them: ISO text that sorts and compares as time does.
QString storedTime(const QDateTime& time) {
  // Seconds are the finest unit kept; milliseconds of the time are dropped.
  return time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QSqlQuery prepared(const QString& sql, const QVariantList& values) {
  QSqlQuery query(DM().ADOC.Database());
  query.setForwardOnly(true);
  // A failed prepare and a failed exec both become a DatabaseError carrying the driver's message.
  if (!query.prepare(sql)) throw DatabaseError(query.lastError().text());
  for (const QVariant& value : values) query.addBindValue(value);
  if (!query.exec()) throw DatabaseError(query.lastError().text());
  return query;
}

// The looks-back of the change column go by site, keyword and time: an index on those keeps
// each one short however long the history. Made once per database; a database that cannot be
// written (or already has it) simply goes without.
void ensureCheckIndex(const ResultTable& table) {
  // Keyed by database path and table, so each table of each database is tried once per process,
  // whether or not the statement succeeds.
  static QSet<QString> done;
  const QString key = DM().ADOC.DatabasePath() + QLatin1Char('|') + table.table;
  if (done.contains(key)) return;
  done.insert(key);
  QSqlQuery query(DM().ADOC.Database());
  query.exec(QStringLiteral("create index if not exists %1_Checks on %1 (Web, KeyText, SDate)")
                 .arg(table.table));
}

bool rankPageTableExists() {
  return DM().ADOC.TableNames().contains(kRankPageTable, Qt::CaseInsensitive);
}

}  // namespace

// Only a ranked or not-found reading counts; the look-backs skip every other kind of text and it
// gives no change.
bool IsRankCheck(const QString& rankText) {
  const RankTextKind kind = ReadRankText(rankText).kind;
  return kind == RankTextKind::Ranked || kind == RankTextKind::NotFound;
}

QString RankChangeText(const std::optional<QString>& previousRankText, const QString& rankText) {
  const RankReading now = ReadRankText(rankText);
  // A current text that is no check gets an empty change.
  if (now.kind != RankTextKind::Ranked && now.kind != RankTextKind::NotFound) return {};
  // With no earlier check, the first-check text is shown.
  if (!previousRankText) return QStringLiteral("首次");
  const RankReading before = ReadRankText(*previousRankText);
  const bool foundNow = now.kind == RankTextKind::Ranked;
  const bool foundBefore = before.kind == RankTextKind::Ranked;
  // Found now but not before gives the newly-in text; the reverse gives the dropped-out text.
  if (foundNow && !foundBefore) return QStringLiteral("新进");
  if (!foundNow && foundBefore) return QStringLiteral("跌出");
  // Both found or both not found reach here; not found twice, or the same position, is unchanged.
  // Otherwise natural 3 before and 7 now gives ↓4.
  if (!foundNow || now.natural == before.natural) return QStringLiteral("持平");
  // A smaller position is better.
  return now.natural < before.natural ? QStringLiteral("↑%1").arg(before.natural - now.natural)
                                      : QStringLiteral("↓%1").arg(now.natural - before.natural);
}

std::optional<QString> PreviousRankText(SearchEngine engine, const StoredCheck& row) {
  const ResultTable table = tableOf(engine);
  ensureCheckIndex(table);
  const QString time = storedTime(row.saved);
  // Earlier means an older SDate, or the same SDate with a smaller ID, so checks saved in the same
  // second still have an order; rows come newest first.
  QSqlQuery query = prepared(
      QStringLiteral("select %1 from %2 where Web = ? and KeyText = ? and (SDate < ? or (SDate = ? "
                     "and ID < ?)) order by SDate desc, ID desc")
          .arg(table.rankField, table.table),
      {row.site, row.keyword, time, time, row.id});
  // Rows that are no check are skipped, so the nearest earlier check is found past them.
  while (query.next()) {
    const QString text = query.value(0).toString();
    if (IsRankCheck(text)) return text;
  }
  return std::nullopt;
}

QString StoredRankChange(SearchEngine engine, const StoredCheck& row) {
  if (!IsRankCheck(row.rankText)) return {};
  return RankChangeText(PreviousRankText(engine, row), row.rankText);
}

QString StoredRankingPage(SearchEngine engine, qint64 resultId) {
  // Only a positive answer is cached, so a database without the table is asked again and a table
  // made later by SaveRankingPage is seen.
  static QSet<QString> known;  // databases known to have the table
  const QString path = DM().ADOC.DatabasePath();
  if (!known.contains(path)) {
    if (!rankPageTableExists()) return {};
    known.insert(path);
  }
  QSqlQuery query =
      prepared(QStringLiteral("select PageUrl from %1 where Engine = ? and ResultID = ?")
                   .arg(kRankPageTable),
               {tableOf(engine).engineName, resultId});
  // When several rows match, the first one returned is used; none gives an empty address.
  return query.next() ? query.value(0).toString() : QString();
}

void SaveRankingPage(SearchEngine engine, qint64 resultId, const QString& address) {
  if (address.isEmpty()) return;
  TDM& dm = DM();
  // The table and its index are made on the first save to a database that lacks the table.
  if (!rankPageTableExists()) {
    dm.ADOQuery1.Close();
    dm.ADOQuery1.SetSQL(QStringLiteral("create table %1( ID COUNTER,Engine VARCHAR(10),ResultID "
                                       "INTEGER,PageUrl VARCHAR(255))")
                            .arg(kRankPageTable));
    dm.ADOQuery1.ExecSQL();
    // Statements that define run unprepared: a server prepares only those that read or write.
    QSqlQuery index(dm.ADOC.Database());
    if (!index.exec(
            QStringLiteral("create index %1_Result on %1 (Engine, ResultID)").arg(kRankPageTable)))
      throw DatabaseError(index.lastError().text());
  }
  // Each call inserts a new row; an earlier row for the same engine and result is kept.
  prepared(QStringLiteral("insert into %1 (Engine, ResultID, PageUrl) values (?, ?, ?)")
               .arg(kRankPageTable),
           {tableOf(engine).engineName, resultId, address});
}

namespace {

StoredCheck checkOf(AdoQuery& results, int shownRow, SearchEngine engine) {
  // A field the query lacks reads as a null value, so that part of the check is empty or zero.
  auto value = [&](const QString& field) {
    AdoField* found = results.FindField(field);
    return found ? results.ShownValue(shownRow, found->Index()) : QVariant();
  };
  return {value(QStringLiteral("ID")).toLongLong(),    value(QStringLiteral("Web")).toString(),
          value(QStringLiteral("KeyText")).toString(), value(tableOf(engine).rankField).toString(),
          value(QStringLiteral("SDate")).toDateTime(), {}};
}

}  // namespace

void AddRankChangeColumns(DataSetModel& model, SearchEngine engine) {
  // Added once per model: a second call finds BianHua and returns.
  if (model.fieldColumn(QStringLiteral("BianHua")) >= 0) return;
  model.AddComputedColumn(QStringLiteral("BianHua"), [engine](AdoQuery& results, int row) {
    return StoredRankChange(engine, checkOf(results, row, engine));
  });
  model.AddComputedColumn(QStringLiteral("PaiMingYe"), [engine](AdoQuery& results, int row) {
    return StoredRankingPage(engine, checkOf(results, row, engine).id);
  });
}

QList<QList<StoredCheck>> LastTwoChecks(SearchEngine engine, const QString& site) {
  const ResultTable table = tableOf(engine);
  ensureCheckIndex(table);
  // row_number numbers each keyword's rows newest first, ties on SDate going to the larger ID, and
  // only numbers 1 and 2 are kept.
  QSqlQuery query = prepared(
      QStringLiteral("select ID, Web, KeyText, %1, SDate from (select ID, Web, KeyText, %1, SDate, "
                     "row_number() over (partition by KeyText order by SDate desc, ID desc) as n "
                     "from %2 where Web = ?) as t where n <= 2 order by KeyText, n")
          .arg(table.rankField, table.table),
      {site});
  QList<QList<StoredCheck>> keywords;
  QString keyword;
  while (query.next()) {
    StoredCheck check{query.value(0).toLongLong(),
                      query.value(1).toString(),
                      query.value(2).toString(),
                      query.value(3).toString(),
                      QDateTime::fromString(query.value(4).toString(), Qt::ISODate),
                      {}};
    // A driver that hands back a date-time value replaces the parse of its text form.
    if (!query.value(4).toDateTime().isNull()) check.saved = query.value(4).toDateTime();
    // A new group starts at each change of keyword, compared without case; the query orders rows
    // by keyword, so a keyword's rows are adjacent.
    if (keywords.isEmpty() || check.keyword.compare(keyword, Qt::CaseInsensitive) != 0) {
      keyword = check.keyword;
      keywords.append(QList<StoredCheck>{});
    }
    // A row that is no check (no position, not the not-found text) is left out.
    if (IsRankCheck(check.rankText)) keywords.last().append(check);
  }
  // A keyword whose kept rows are all no check is dropped, so each list left holds one or two
  // checks, newest first.
  keywords.removeIf([](const QList<StoredCheck>& checks) { return checks.isEmpty(); });
  // Only the newest check of each keyword gets its ranking page looked up.
  for (QList<StoredCheck>& checks : keywords)
    checks.first().rankingPage = StoredRankingPage(engine, checks.first().id);
  return keywords;
}

}  // namespace tandor
