/*
 * Keeps one day's rank walks as rows of a server table so that several workers can split them.
 * Plan creates the table and inserts the day's walks once, under a transaction-wide advisory lock.
 * Claim leases the free or expired walk with the lowest position, Renew extends this worker's
 * leases and Release gives one up. Finish records a walk and, under a per-site lock, passes the
 * whole site to saveSite once no walk of it is left. Every statement goes through Run, and every
 * query is keyed by day_ and worker_.
 */
#include "ranking/WalkClaims.h"

#include <unistd.h>

#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QSysInfo>

#include "data/AdoConnection.h"
#include "data/DatabaseError.h"

namespace tandor {
namespace {

// The primary key makes a walk unique per day, site, keyword and engine, so ON CONFLICT in Plan
// drops duplicates from the planned list. position keeps the planned order that Claim and Finish
// sort by, and r0 to r3 hold the first four cells of the recorded row.
const char* const kCreateWalks =
    "CREATE TABLE IF NOT EXISTS tandor_walks ("
    " run_day date NOT NULL, site text NOT NULL, keyword text NOT NULL, engine smallint NOT NULL,"
    " pages integer NOT NULL, position integer NOT NULL, worker text, lease_until timestamptz,"
    " done boolean NOT NULL DEFAULT false, saved boolean NOT NULL DEFAULT false,"
    " unanswered boolean NOT NULL DEFAULT false, r0 text, r1 text, r2 text, r3 text,"
    " PRIMARY KEY (run_day, site, keyword, engine))";

// Values are bound by position to the statement's ? marks in order. A failed prepare or exec
// throws DatabaseError with the driver's text, so a caller only ever gets a query that ran.
QSqlQuery Run(const AdoConnection& connection, const QString& statement,
              const QVariantList& values = {}) {
  QSqlQuery query(connection.Database());
  // Without values as it stands: the server prepares no create statement.
  const bool done = values.isEmpty() ? query.exec(statement) : query.prepare(statement) && [&] {
    for (int i = 0; i < values.size(); ++i) query.bindValue(i, values[i]);
    return query.exec();
  }();
  if (!done) throw DatabaseError(DatabaseErrorText(query.lastError()));
  return query;
}

// Columns 0 to 3 are read as site, keyword, engine and pages, the order both Claim's RETURNING and
// Finish's select list them in.
PlannedWalk WalkOf(const QSqlQuery& query) {
  return {query.value(0).toString(), query.value(1).toString(),
          static_cast<SearchEngine>(query.value(2).toInt()), query.value(3).toInt()};
}

// The engines as a smallint[] value.
QString EngineArray(const QList<SearchEngine>& engines) {
  QStringList numbers;
  for (SearchEngine engine : engines) numbers << QString::number(static_cast<int>(engine));
  // Engines whose values are 0 and 2 give "{0,2}". An empty list gives "{}", for which NOT (engine
  // = ANY ...) holds on every row, so nothing is skipped.
  return u'{' + numbers.join(u',') + u'}';
}

}  // namespace

// The random part is eight zero-padded hex digits, so two WalkClaims in one process still get
// different worker names.
QString NewWorkerName() {
  return QStringLiteral("%1/%2/%3")
      .arg(QSysInfo::machineHostName())
      .arg(getpid())
      .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
}

WalkClaims::WalkClaims(AdoConnection& connection, QString worker, int leaseSeconds, QDate day)
    : connection_(connection), worker_(std::move(worker)), leaseSeconds_(leaseSeconds), day_(day) {
  // The statements use advisory locks, SKIP LOCKED, ON CONFLICT and FILTER, which a file database
  // would not run.
  if (!connection_.OnServer()) {
    throw DatabaseError(QStringLiteral("几台机器分担一次查询需要数据库服务器"));
  }
}

void WalkClaims::Plan(const QList<PlannedWalk>& walks) {
  Transaction transaction(connection_);
  // The first worker of the day makes the walks; the others wait for it, then find them.
  Run(connection_, QStringLiteral("SELECT pg_advisory_xact_lock(7342)"));
  // The table is created inside the locked transaction, so other workers see it and the day's rows
  // together once this one commits.
  Run(connection_, QString::fromLatin1(kCreateWalks));
  QSqlQuery made = Run(connection_,
                       QStringLiteral("SELECT 1 FROM tandor_walks WHERE run_day = ? "
                                      "LIMIT 1"),
                       {day_});
  // Rows are inserted only when the day has none yet, so a later worker with a different list adds
  // nothing. Positions count from 0 in list order.
  if (!made.next()) {
    int position = 0;
    for (const PlannedWalk& walk : walks) {
      Run(connection_,
          QStringLiteral("INSERT INTO tandor_walks (run_day, site, keyword, engine, pages, "
                         "position) VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT DO NOTHING"),
          {day_, walk.site, walk.keyword, static_cast<int>(walk.engine), walk.pages, position++});
    }
  }
  transaction.Commit();
}

// The inner select takes the lowest-position walk of the day that is not done, is unheld or has an
// expired lease, and is not of a skipped engine. SKIP LOCKED passes over rows another transaction
// is claiming right now. A walk this worker holds under a live lease is not returned again.
std::optional<PlannedWalk> WalkClaims::Claim(const QList<SearchEngine>& skipped) {
  QSqlQuery claimed =
      Run(connection_,
          QStringLiteral(
              "UPDATE tandor_walks SET worker = ?, lease_until = now() + make_interval(secs => ?) "
              "WHERE (run_day, site, keyword, engine) = (SELECT run_day, site, keyword, engine "
              "FROM tandor_walks WHERE run_day = ? AND NOT done AND "
              "(worker IS NULL OR lease_until < now()) AND NOT (engine = ANY (?::smallint[])) "
              "ORDER BY position LIMIT 1 FOR UPDATE SKIP LOCKED) "
              "RETURNING site, keyword, engine, pages"),
          {worker_, leaseSeconds_, day_, EngineArray(skipped)});
  if (!claimed.next()) return std::nullopt;
  return WalkOf(claimed);
}

// This changes nothing when the walk is done or another worker holds it now.
void WalkClaims::Release(const PlannedWalk& walk) {
  Run(connection_,
      QStringLiteral("UPDATE tandor_walks SET worker = NULL, lease_until = NULL WHERE run_day = ? "
                     "AND site = ? AND keyword = ? AND engine = ? AND worker = ? AND NOT done"),
      {day_, walk.site, walk.keyword, static_cast<int>(walk.engine), worker_});
}

// A walk whose lease ran out and that another worker then claimed is no longer under worker_, so
// it is not renewed.
void WalkClaims::Renew() {
  Run(connection_,
      QStringLiteral("UPDATE tandor_walks SET lease_until = now() + make_interval(secs => ?) "
                     "WHERE run_day = ? AND worker = ? AND NOT done"),
      {leaseSeconds_, day_, worker_});
}

bool WalkClaims::Finish(const RecordedWalk& walk,
                        const std::function<void(const QList<RecordedWalk>&)>& saveSite) {
  Transaction transaction(connection_);
  // One worker at a time ends a walk of the site: the last one sees every other walk ended.
  Run(connection_, QStringLiteral("SELECT pg_advisory_xact_lock(hashtext(?))"),
      {day_.toString(Qt::ISODate) + u'/' + walk.walk.site});
  QSqlQuery recorded = Run(
      connection_,
      QStringLiteral("UPDATE tandor_walks SET done = true, unanswered = ?, r0 = ?, r1 = ?, "
                     "r2 = ?, r3 = ? WHERE run_day = ? AND site = ? AND keyword = ? AND "
                     "engine = ? AND worker = ? AND NOT done"),
      {walk.unanswered, walk.row.value(0), walk.row.value(1), walk.row.value(2), walk.row.value(3),
       day_, walk.walk.site, walk.walk.keyword, static_cast<int>(walk.walk.engine), worker_});
  // No row is updated when the walk is already done or was re-claimed by another worker after its
  // lease ran out.
  if (recorded.numRowsAffected() != 1) return false;
  QSqlQuery left = Run(connection_,
                       QStringLiteral("SELECT count(*) FILTER (WHERE NOT done), bool_or(saved) "
                                      "FROM tandor_walks WHERE run_day = ? AND site = ?"),
                       {day_, walk.walk.site});
  // No undone walk left and no row of the site marked saved: this was the site's last walk. The
  // saved flag keeps the save to once per day and site.
  if (left.next() && left.value(0).toInt() == 0 && !left.value(1).toBool()) {
    QSqlQuery rows = Run(connection_,
                         QStringLiteral("SELECT site, keyword, engine, pages, unanswered, "
                                        "r0, r1, r2, r3 FROM tandor_walks WHERE "
                                        "run_day = ? AND site = ? ORDER BY position"),
                         {day_, walk.walk.site});
    QList<RecordedWalk> walks;
    while (rows.next()) {
      RecordedWalk ended{WalkOf(rows), {}, rows.value(4).toBool()};
      // r0 to r3 come back as strings, and a null column reads as an empty string.
      for (int column = 5; column < 9; ++column) ended.row << rows.value(column).toString();
      walks << ended;
    }
    Run(connection_,
        QStringLiteral("UPDATE tandor_walks SET saved = true WHERE run_day = ? AND site = ?"),
        {day_, walk.walk.site});
    saveSite(walks);
  }
  transaction.Commit();
  return true;
}

bool WalkClaims::Unfinished(const QList<SearchEngine>& skipped) {
  QSqlQuery left = Run(connection_,
                       QStringLiteral("SELECT count(*) FROM tandor_walks WHERE run_day = ? AND NOT "
                                      "done AND (NOT (engine = ANY (?::smallint[])) OR "
                                      "(worker IS NOT NULL AND lease_until >= now()))"),
                       {day_, EngineArray(skipped)});
  // A walk of a skipped engine counts only while someone holds it under a live lease. So a worker
  // that skips an engine stops waiting on that engine's unheld walks.
  return left.next() && left.value(0).toInt() > 0;
}

}  // namespace tandor
