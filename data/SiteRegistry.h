#pragma once
// The registered sites as every site picker offers them, and the site manager's rules for adding
// and removing one, shared by the site manager and the command line.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace tandor {

// The addresses of Web_Info in database order, each distinct address once.
QStringList RegisteredSites();

// One row of Web_Info.
struct RegisteredSite {
  QString name;
  QString address;
};

// Every row of Web_Info in database order.
QList<RegisteredSite> SiteRows();

// The address as it is stored: blanks around it removed, lower case, and without an "http://" or
// "https://" in front (the addresses are looked for in result pages without one).
QString StoredSiteAddress(const QString& typed);

// Why a site is not added, and the site manager's message saying so.
struct SiteRefusal {
  enum Reason { EmptyName, EmptyAddress, NameTaken } reason;
  QString message;
};

// Adds a site as the site manager's "保存" does: a name or address typed empty is refused, a name
// that is already registered (letter case and surrounding blanks aside) is refused; otherwise a
// row with the trimmed name and the stored address is appended. Nothing is written on a refusal.
std::optional<SiteRefusal> AddSite(const QString& name, const QString& address);

// The first site of that name, letter case aside, with DM().ADOWeb standing on its row.
std::optional<RegisteredSite> FindSite(const QString& name);
// Deletes the first site of that name and returns it; its history stays. None when there is no
// such site.
std::optional<RegisteredSite> RemoveSite(const QString& name);

}  // namespace tandor
