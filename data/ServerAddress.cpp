#include "data/ServerAddress.h"

#include <QDir>
#include <QUrl>

#include "data/DatabaseError.h"

namespace tandor {

QString ServerAddress::Text() const {
  return QStringLiteral("postgresql://%1@%2:%3/%4").arg(user, host).arg(port).arg(name);
}

bool IsServerAddress(const QString& text) {
  return text.startsWith(QStringLiteral("postgresql://"), Qt::CaseInsensitive) ||
         text.startsWith(QStringLiteral("postgres://"), Qt::CaseInsensitive);
}

ServerAddress ParseServerAddress(const QString& text) {
  // StrictMode makes QUrl reject malformed text instead of repairing it. The text is trimmed here
  // and again for the scheme check, so blanks typed around the address do not matter.
  const QUrl url(text.trimmed(), QUrl::StrictMode);
  const QString form = QStringLiteral("postgresql://USER@HOST[:PORT]/NAME");
  if (!url.isValid() || !IsServerAddress(text.trimmed())) {
    throw DatabaseError(QStringLiteral("数据库服务器地址应写作 %1").arg(form));
  }
  if (!url.password().isEmpty()) {
    throw DatabaseError(QStringLiteral(
        "数据库服务器地址中不能写密码：密码请写在 ~/.pgpass 中，或放在环境变量 PGPASSWORD 中"));
  }
  ServerAddress address;
  address.user = url.userName();
  address.host = url.host();
  address.port = url.port(5432);
  address.name = url.path().mid(1);
  if (address.user.isEmpty() || address.host.isEmpty() || address.name.isEmpty() ||
      address.name.contains(u'/') || url.hasQuery() || url.hasFragment()) {
    throw DatabaseError(QStringLiteral("数据库服务器地址应写作 %1").arg(form));
  }
  return address;
}

QString ShownDatabase(const QString& location) {
  if (!IsServerAddress(location)) return QDir::toNativeSeparators(location);
  QUrl url(location.trimmed());
  url.setPassword(QString());
  // A location that QUrl cannot read is shown as a fixed placeholder, never as the raw text, which
  // might still contain a password.
  return url.isValid() ? url.toString() : QStringLiteral("postgresql://…");
}

}  // namespace tandor
