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
  const std::vector<size_t> later = LaterDuplicateIndexes<QString>(
      static_cast<size_t>(addresses.size()), [&](size_t i) { return addresses[qsizetype(i)]; });
  for (auto it = later.rbegin(); it != later.rend(); ++it) addresses.removeAt(qsizetype(*it));
  return addresses;
}

}  // namespace tandor
