#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pages/TextHelpers.h"
#include "platform/Endpoints.h"
#include "platform/Gbk.h"
#include "tools/CompetitorBacklinks.h"

using namespace tandor;

namespace {

// A result page's header as the pane serialises it, with the mail-service anchor.
const std::string kHeader =
    "<DIV class=hd><A href=\"http://mail.cn.yahoo.com/\">邮箱</A> | "
    "<A href=\"http://cn.yahoo.com/\">雅虎首页</A></DIV>";

// An entry heading as the pane serialises it; snippet is what the <B> element holds.
std::string Heading(const std::string& snippet, const std::string& linkAddress,
                    const std::string& title) {
  return "<H1><EM><B>" + snippet +
         "</B></EM><SPAN><A href=\"http://x.org/p.html\">x.org/p.html</A></SPAN>. <A href=\"" +
         linkAddress + "\">" + title + "</A></H1>";
}

struct Entry {
  std::string title, host;
};

struct Row {
  const char* name;
  std::string markup;
  std::vector<Entry> entries;
};

TEST(CompetitorBacklinks, CleanUpSplitAndCuts) {
  const std::string noSlash = Heading("3", "http://c.d.com/p.htm", "丙网");
  const std::vector<Row> rows = {
      {"the same host twice gives two entries",
       kHeader + Heading("1", "http://a.b.com/", "某某网") +
           Heading("2", "http://a.b.com/", "乙网"),
       {{"某某网", "a.b.com"}, {"乙网", "a.b.com"}}},
      {"a piece neutralised by the clean-up adds no entry",
       kHeader + Heading("...", "http://n.com/", "广告") + Heading("2", "http://c.com/", "丙"),
       {{"丙", "c.com"}}},
      {"a link without the closing slash and no marker further on: empty host, the piece as title",
       kHeader + noSlash,
       {{"><EM><B>3</B></EM><SPAN><A href=\"http://x.org/p.html\">x.org/p.html</A></SPAN>. "
         "<A href=\"http://c.d.com/p.htm\">丙网",
         ""}}},
      {"a link without the closing slash: the host runs to the next marker of its piece",
       kHeader + noSlash + "<P><A href=\"http://e.com/\">更多</A></P>",
       {{"", "c.d.com/p.htm\">丙网</A></H1><P><A href=\"http://e.com"}}},
      {"a heading without an entry link", kHeader + "<H1>雅虎站长工具</H1>", {}},
      {"an entry link before the first heading is not an entry",
       "<DIV><B>1</B></EM><SPAN><A href=\"http://h.com/\">头</A></DIV>",
       {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<BacklinkEntry> expected;
    for (const Entry& e : row.entries)
      expected.push_back({gbk(e.title.c_str()), gbk(e.host.c_str())});
    EXPECT_EQ(BacklinkEntries(CleanBacklinkPage(gbk(row.markup.c_str()))), expected);
  }
}

// The clean-up steps in their order: two snippets, one with its anchor start, four more, one with
// its leading space; a ninth snippet stays an entry.
TEST(CompetitorBacklinks, CleanUpNeutralisesEightSnippetsInOrder) {
  std::string markup = kHeader;
  for (int i = 1; i <= 9; ++i) {
    const std::string n = std::to_string(i);
    markup += "<H1><EM> <B>...</B></EM><SPAN><A href=\"http://h" + n +
              ".com/p.html\">p</A></SPAN>. " + "<A href=\"http://h" + n + ".com/\">T" + n +
              "</A></H1>";
  }
  const std::string cleaned = CleanBacklinkPage(gbk(markup.c_str()));
  EXPECT_EQ(CharSearch(cleaned, gbk("邮箱")), 0u);
  EXPECT_EQ(CountByteOccurrences(cleaned, "<EM> XXXX<A href=\"http"), 6u);
  EXPECT_EQ(CountByteOccurrences(cleaned, "<EM> XXXXhttp://h3.com/"), 1u);
  EXPECT_EQ(CountByteOccurrences(cleaned, "<EM>XXXX<A href=\"http://h8.com/"), 1u);
  EXPECT_EQ(BacklinkEntries(cleaned), (std::vector<BacklinkEntry>{{"T9", "h9.com"}}));
}

TEST(CompetitorBacklinks, NextPageLinkOfThePager) {
  EXPECT_TRUE(HasNextBacklinkPage(gbk("<DIV><A href=\"#\">下一页</A></DIV>")));
  EXPECT_FALSE(HasNextBacklinkPage(gbk("<DIV><A href=\"#\">上一页</A></DIV>")));
  EXPECT_FALSE(HasNextBacklinkPage(gbk("<DIV>下一页</DIV>")));
}

TEST(CompetitorBacklinks, ResultPageAddressAndCollectionEntries) {
  Endpoints::resetDefaults();
  EXPECT_EQ(BacklinkResultRequest("a.b.com", 51),
            Endpoints::urlGbk(Endpoint::YahooSiteExplorer, "/search", "p=a.b.com&bwm=i&b=51"));
  const BacklinkEntry entry{gbk("某某网"), "a.b.com"};
  EXPECT_EQ(CollectionEntryText(entry), gbk("[站名]某某网[站名结束][域名]a.b.com[域名结束]"));
  EXPECT_EQ(ParseCollectionEntry(CollectionEntryText(entry)), entry);
}

}  // namespace
