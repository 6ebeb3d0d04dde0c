#pragma once
// One day's rank run shared by several workers on a server database. The day's walks (site,
// keyword, engine) are rows of the table tandor_walks, made by the first worker of the day. A
// worker claims one walk at a time (SELECT ... FOR UPDATE SKIP LOCKED: two workers never take
// the same walk), holds it under a lease that it renews while it walks, and records the walk's
// row when it ends. A walk whose lease ran out (its worker stopped) is free again for any worker.
// The worker that records the last walk of a site saves the site's rows, all together, once.
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "ranking/RankRules.h"

namespace tandor {

class AdoConnection;

struct PlannedWalk {
  QString site;
  QString keyword;
  SearchEngine engine = SearchEngine::Baidu;
  int pages = 10;
};

// A walk's row as it ended.
struct RecordedWalk {
  PlannedWalk walk;
  QStringList row;
  bool unanswered = false;
};

class WalkClaims {
 public:
  WalkClaims(AdoConnection& connection, QString worker, int leaseSeconds, QDate day);

  // The day's walks, unless a worker has made them already; in this order they are claimed.
  void Plan(const QList<PlannedWalk>& walks);
  // The next free walk, or one whose lease ran out; none when no walk is free now. Walks of the
  // skipped engines (those that asked this worker for verification) are left to the others.
  std::optional<PlannedWalk> Claim(const QList<SearchEngine>& skipped = {});
  // Gives a claimed walk back unwalked, for another worker.
  void Release(const PlannedWalk& walk);
  // Extends the lease of every walk this worker holds and has not ended.
  void Renew();
  // Records the walk's row. When it was the site's last walk, saveSite gets every walk of the
  // site in the order planned, inside the transaction that marks the site saved: a save that
  // throws leaves the site unsaved and the walk unrecorded. A walk whose lease went to another
  // worker meanwhile is not recorded (the other one walks it). Returns whether it was recorded.
  bool Finish(const RecordedWalk& walk,
              const std::function<void(const QList<RecordedWalk>&)>& saveSite);
  // Whether some walk of the day is still to be waited for: one that this worker may take (not of
  // a skipped engine), or one that a worker holds under a lease that has not run out.
  bool Unfinished(const QList<SearchEngine>& skipped = {});

  QString Worker() const { return worker_; }

 private:
  AdoConnection& connection_;
  QString worker_;
  int leaseSeconds_;
  QDate day_;
};

// A name for this worker: host, process and a random part.
QString NewWorkerName();

}  // namespace tandor
