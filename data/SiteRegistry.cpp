/*
 * Reads and changes the Web_Info table through the one shared query DM().ADOWeb. Every function
 * reopens that query with its own select, so each one leaves it standing on different rows.
 * FindSite's position is what RemoveSite deletes, and AddSite runs its duplicate check before it
 * appends.
 */
#include "data/SiteRegistry.h"

#include "data/DataModule.h"
#include "pages/TextHelpers.h"

namespace tandor {

QStringList RegisteredSites() {
  AdoQuery& web = DM().ADOWeb;
  web.Reopen(QStringLiteral("select * from web_Info"));
  QStringList addresses;
  for (web.First(); !web.Eof(); web.Next())
    addresses << web.FieldByName(QStringLiteral("Web_Url")).AsString();
  // Removing from the back means each removal only moves entries that come after it, so indexes
  // still to be removed keep pointing at the same addresses, as long as later lists them in
  // ascending order.
  const std::vector<size_t> later = LaterDuplicateIndexes<QString>(
      static_cast<size_t>(addresses.size()), [&](size_t i) { return addresses[qsizetype(i)]; });
  for (auto it = later.rbegin(); it != later.rend(); ++it) addresses.removeAt(qsizetype(*it));
  return addresses;
}

namespace {

// Reads the row the query currently stands on, so it must be called only while the query is on a
// record.
RegisteredSite CurrentSite(AdoQuery& web) {
  return {web.FieldByName(QStringLiteral("Web_Name")).AsString(),
          web.FieldByName(QStringLiteral("Web_Url")).AsString()};
}

}  // namespace

QList<RegisteredSite> SiteRows() {
  AdoQuery& web = DM().ADOWeb;
  web.Reopen(QStringLiteral("select * from web_info"));
  QList<RegisteredSite> sites;
  for (web.First(); !web.Eof(); web.Next()) sites << CurrentSite(web);
  return sites;
}

QString StoredSiteAddress(const QString& typed) {
  QString address = typed.trimmed().toLower();
  for (const QLatin1String scheme : {QLatin1String("http://"), QLatin1String("https://")}) {
    if (address.startsWith(scheme)) address = address.mid(scheme.size()).trimmed();
  }
  return address;
}

std::optional<SiteRefusal> AddSite(const QString& name, const QString& address) {
  if (name.isEmpty())
    return SiteRefusal{SiteRefusal::EmptyName, QStringLiteral("对不起，网站名称不能为空！")};
  const QString stored = StoredSiteAddress(address);
  if (stored.isEmpty())
    return SiteRefusal{SiteRefusal::EmptyAddress, QStringLiteral("对不起，网站域名不能为空！")};
  const QString trimmedName = name.trimmed();
  // FindSite reopens DM().ADOWeb, so it has to run before Append. Doing it the other way round
  // would throw away the new row.
  if (FindSite(trimmedName))
    return SiteRefusal{SiteRefusal::NameTaken, QStringLiteral("对不起，该站点已存在！")};
  AdoQuery& web = DM().ADOWeb;
  web.Append();
  web.FieldByName(QStringLiteral("Web_Name")).SetAsString(trimmedName);
  web.FieldByName(QStringLiteral("Web_Url")).SetAsString(stored);
  web.Post();
  return std::nullopt;
}

std::optional<RegisteredSite> FindSite(const QString& name) {
  AdoQuery& web = DM().ADOWeb;
  web.Reopen(QStringLiteral("select * from web_info where web_name=?"), {name});
  if (web.IsEmpty()) return std::nullopt;
  return CurrentSite(web);
}

std::optional<RegisteredSite> RemoveSite(const QString& name) {
  std::optional<RegisteredSite> site = FindSite(name);
  // Delete acts on the row where FindSite left DM().ADOWeb, which is the first match.
  if (site) DM().ADOWeb.Delete();
  return site;
}

}  // namespace tandor
