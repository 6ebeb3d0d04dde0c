#pragma once
// The rank query's stored settings (KeyWord_Info) and its saved results (Key_BDResults,
// Key_GGResults), shared by the rank query page and the command line.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace tandor {

// One site's query settings, as a KeyWord_Info row holds them.
struct RankSettings {
  QString keywords;  // as typed, "|" between keywords
  bool baidu = false;
  bool google = false;
  QString beginPage = QStringLiteral("1");
  QString endPage = QStringLiteral("10");
};

// The first settings row stored for the site (rows are appended, never updated); none when the
// site has no stored settings.
std::optional<RankSettings> LoadRankSettings(const QString& site);
// Appends a settings row for the site.
void AppendRankSettings(const QString& site, const RankSettings& settings);

// Why the rank query page does not start a query (and stores no settings), and its message.
struct RankSettingsRefusal {
  enum Reason { EmptySite, EmptyKeywords, NoEngine, BadPageRange } reason;
  QString message;
};
// A site given.
std::optional<RankSettingsRefusal> CheckRankSite(const QString& site);
// The page's checks before a save: a site and a keyword text given (emptyKeywords is the message
// of the caller, the start and the save word it differently).
std::optional<RankSettingsRefusal> CheckSiteAndKeywords(const QString& site,
                                                        const QString& keywords,
                                                        const QString& emptyKeywords);
// The page's checks before a start, in its order: site, keywords, an engine, the page range.
// Throws std::invalid_argument when a page number is no whole number, as the page's conversion
// does.
std::optional<RankSettingsRefusal> CheckRankStart(const QString& site,
                                                  const RankSettings& settings);
// A page number of the settings as a whole number; throws std::invalid_argument otherwise.
int PageNumber(const QString& text);

// A result row: the keyword, then the list's columns (rank or position text, page text, and for
// Baidu the snapshot date), and after them, when the site was found, its ranking page.
using RankResultRow = QStringList;

// Appends the settings row and every result row with the time of saving, all or nothing.
void SaveRankResults(const QString& site, const RankSettings& settings,
                     const QList<RankResultRow>& baiduRows, const QList<RankResultRow>& googleRows,
                     const QDateTime& now);

}  // namespace tandor
