/*
 * Keeps one host per Endpoint in a process-wide array that starts from the defaults in kTable;
 * load, setHost and resetDefaults change it. The Endpoint value is used directly as the row index,
 * so kTable's rows must follow the enum's order. url and urlGbk read the current host on each
 * call, so a host changed later affects only addresses built afterwards. escapeValue
 * percent-encodes four characters and leaves every other byte as it is.
 */
#include "platform/Endpoints.h"

#include <QFile>
#include <QSettings>
#include <array>

#include "platform/Gbk.h"

namespace tandor {
namespace {

struct Entry {
  const char* key;
  const char* defaultHost;
};

// Sized by Endpoint::Count, so a table with more rows than the enum has values fails to compile.
constexpr std::array<Entry, static_cast<size_t>(Endpoint::Count)> kTable{{
    {"baidu", "www.baidu.com"},
    {"google", "www.google.cn"},
    {"google_china", "www.google.cn"},
    {"yahoo_siteexplorer", "sitemap.cn.yahoo.com"},
    {"alexa", "alexa.chinaz.com"},
    {"pagerank", "pr.links.cn"},
    {"whois", "whois.chinaz.com"},
    {"partner_pagerank", "pr.chinaz.com"},
    {"linkcheck", "link.chinaz.com"},
    {"keyword_index", "index.baidu.com"},
    {"recent_indexing", "tool.chinaz.com"},
    {"keyword_density", "tool.chinaz.com"},
    {"spider_view", "tool.chinaz.com"},
    {"maker_site", "www.orvell.com"},
    {"maker_forum", "bbs.orvell.com"},
}};

// Filled from the defaults once, on the first call; later changes persist for the life of the
// process.
std::array<QString, kTable.size()>& hosts() {
  static std::array<QString, kTable.size()> value = [] {
    std::array<QString, kTable.size()> initial;
    for (size_t i = 0; i < kTable.size(); ++i)
      initial[i] = QString::fromLatin1(kTable[i].defaultHost);
    return initial;
  }();
  return value;
}

// BaiduSearch gives row 0, MakerForum row 14.
size_t index(Endpoint endpoint) { return static_cast<size_t>(endpoint); }

}  // namespace

const char* Endpoints::key(Endpoint endpoint) { return kTable[index(endpoint)].key; }

QString Endpoints::host(Endpoint endpoint) { return hosts()[index(endpoint)]; }

QString Endpoints::url(Endpoint endpoint, const QString& path, const QString& query) {
  QString address = QStringLiteral("http://") + host(endpoint) + path;
  if (!query.isEmpty()) address += QLatin1Char('?') + query;
  return address;
}

std::string Endpoints::urlGbk(Endpoint endpoint, const std::string& pathGbk,
                              const std::string& queryGbk) {
  std::string address = "http://" + toGbk(host(endpoint)) + pathGbk;
  if (!queryGbk.empty()) address += "?" + queryGbk;
  return address;
}

// Working byte by byte is enough for GBK: the following bytes of a multi-byte character are 0x30
// or above, so they never equal '%', '#', '&' or '+'. "a&b+c" becomes "a%26b%2Bc".
std::string Endpoints::escapeValue(std::string_view gbkText) {
  std::string escaped;
  escaped.reserve(gbkText.size());
  for (const char c : gbkText) {
    switch (c) {
      case '%':
        escaped += "%25";
        break;
      case '#':
        escaped += "%23";
        break;
      case '&':
        escaped += "%26";
        break;
      case '+':
        escaped += "%2B";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

QString Endpoints::escapeValue(const QString& text) {
  // "%" first, so the escapes made here are not escaped again.
  return QString(text)
      .replace(QLatin1Char('%'), QLatin1String("%25"))
      .replace(QLatin1Char('#'), QLatin1String("%23"))
      .replace(QLatin1Char('&'), QLatin1String("%26"))
      .replace(QLatin1Char('+'), QLatin1String("%2B"));
}

// Keys are read inside the [hosts] group; a missing, empty or blank value leaves that host as it
// was, including a host set earlier by setHost.
void Endpoints::load(const QString& iniPath) {
  if (!QFile::exists(iniPath)) return;
  QSettings ini(iniPath, QSettings::IniFormat);
  ini.beginGroup(QStringLiteral("hosts"));
  for (size_t i = 0; i < kTable.size(); ++i) {
    const QString value = ini.value(QString::fromLatin1(kTable[i].key)).toString().trimmed();
    if (!value.isEmpty()) hosts()[i] = value;
  }
}

// The host is stored as given, without trimming.
void Endpoints::setHost(Endpoint endpoint, const QString& host) { hosts()[index(endpoint)] = host; }

void Endpoints::resetDefaults() {
  for (size_t i = 0; i < kTable.size(); ++i)
    hosts()[i] = QString::fromLatin1(kTable[i].defaultHost);
}

}  // namespace tandor
