#pragma once
// What happens to the database as a whole, for the windows that show what it holds: after a
// restore has put another database in place, they read it again.
#include <QObject>

namespace tandor {

class DatabaseEvents : public QObject {
  Q_OBJECT
 public:
  static DatabaseEvents& instance();

 signals:
  // Another database file has taken the place of the one open before.
  void replaced();
};

}  // namespace tandor
