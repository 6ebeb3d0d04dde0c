// The recent indexing, keyword density and spider view pages end to end: real panes against the
// fixture web.
#include <gtest/gtest.h>

#include <QPixmap>
#include <functional>
#include <memory>

#include "app/MainForm.h"
#include "app/NavigationPanels.h"
#include "platform/PagePane.h"
#include "platform/ui/FrameBar.h"
#include "tests/support/GuiTestMain.h"
#include "tests/support/ScratchInstall.h"
#include "tests/support/ScriptedMessages.h"
#include "tools/MarkerLookups.h"
#include "tools/ui/DensityPage.h"
#include "tools/ui/RecentIndexingPage.h"
#include "tools/ui/SpiderViewPage.h"

using namespace tandor;
using namespace tandor::testing;

namespace {

const QString kWaiting = QStringLiteral("数据查询中.");
const QString kNotOpened = QStringLiteral("页面无法打开");

QByteArray Html(const QString& body) {
  return (QStringLiteral("<html><head><meta charset=\"utf-8\"><title>lookup</title></head><body>") +
          body + QStringLiteral("</body></html>"))
      .toUtf8();
}

QString RecentAddress(const QString& site, int period) {
  return QStringLiteral("http://tool.chinaz.com/baidu/Details.aspx?wd=%1&lm=%2")
      .arg(site)
      .arg(period);
}

// The recent-indexing page of one period with its count.
QByteArray RecentPage(const QString& site, const QString& count) {
  return Html(QStringLiteral("<p>百度收录（ %1 ） %2 个页面,具体页面如下：</p><p>1. 首页</p>")
                  .arg(site, count));
}

QString DensityAddress(const QString& site, const QString& keyword) {
  return QStringLiteral(
             "http://tool.chinaz.com/keywordsdensity.asp?weburl=%1&keywords=%2&pagecode=")
      .arg(site, keyword);
}

// A density page whose eight values all carry the given tag.
QByteArray DensityPage(const QString& tag) {
  return Html(QStringLiteral("<div>网页大小: %1KB</div><div>关键词长度: %1-2</div>"
                             "<div>关键词重复次数: %1-3</div><div>关键词总长度: %1-4</div>"
                             "<div>关键词密度: %1%</div><div>title: %1 标题</div>"
                             "<div>keywords: %1,关键词</div><div>description: %1 描述</div>"
                             "<div>body: 正文</div>")
                  .arg(tag));
}

QStringList DensityValues(const QString& tag) {
  return {tag + "KB", tag + "-2",    tag + "-3",      tag + "-4",
          tag + "%",  tag + " 标题", tag + ",关键词", tag + " 描述"};
}

QString SpiderAddress(const QString& site, const QString& encoding) {
  return QStringLiteral("http://tool.chinaz.com/robots.asp?weburl=%1&pagecode=%2")
      .arg(site, encoding);
}

QStringList Texts(const std::vector<QWidget*>& fields) {
  QStringList texts;
  for (QWidget* field : fields) {
    if (auto* edit = qobject_cast<QLineEdit*>(field)) texts << edit->text();
    if (auto* memo = qobject_cast<QPlainTextEdit*>(field)) texts << memo->toPlainText();
  }
  return texts;
}

QStringList Repeated(const QString& text, int times) {
  QStringList texts;
  for (int i = 0; i < times; ++i) texts << text;
  return texts;
}

class LookupPagesTest : public ::testing::Test {
 protected:
  LookupPagesTest() { fixtureWeb().clearRequests(); }
  ~LookupPagesTest() override {
    recent.reset();
    density.reset();
    spider.reset();
    pump(50);
  }

  TFrame_BaiDuZuiJinShouLu& openRecent() {
    recent = std::make_unique<TFrame_BaiDuZuiJinShouLu>(nullptr);
    recent->show();
    return *recent;
  }
  TFrame_MiDuChaXun& openDensity() {
    density = std::make_unique<TFrame_MiDuChaXun>(nullptr);
    density->show();
    return *density;
  }
  TFrame_MoNiZhuaQu& openSpider() {
    spider = std::make_unique<TFrame_MoNiZhuaQu>(nullptr);
    spider->show();
    return *spider;
  }
  static std::vector<QWidget*> fieldsOf(const TFrame_BaiDuZuiJinShouLu& page) {
    return {page.sEdit1, page.sEdit2, page.sEdit3, page.sEdit4, page.sEdit5};
  }
  static std::vector<QWidget*> fieldsOf(const TFrame_MiDuChaXun& page) {
    return {page.sEdit1, page.sEdit2, page.sEdit3, page.sEdit4,
            page.sEdit5, page.sEdit6, page.sEdit7, page.sEdit8};
  }
  static std::vector<QWidget*> fieldsOf(const TFrame_MoNiZhuaQu& page) {
    return {page.sEdit1, page.sEdit2, page.sEdit3, page.sMemo1};
  }
  // Any of the three pages, with its fields and its first pane.
  struct Opened {
    TLookupPage* page;
    std::vector<QWidget*> fields;
    PagePane* pane;
  };
  enum class Kind { Recent, Density, Spider };
  Opened open(Kind kind) {
    switch (kind) {
      case Kind::Recent:
        return {&openRecent(), fieldsOf(*recent), recent->WebBrowser1};
      case Kind::Density:
        return {&openDensity(), fieldsOf(*density), density->WebBrowser1};
      case Kind::Spider:
        break;
    }
    return {&openSpider(), fieldsOf(*spider), spider->WebBrowser1};
  }
  static QStringList keys(const QStringList& addresses) {
    QStringList result;
    for (const QString& address : addresses) result << FixtureWeb::keyOf(address);
    result.sort();
    return result;
  }
  static QStringList requestsTo(const QString& prefix) {
    QStringList result = fixtureWeb().requestsTo(prefix);
    result.sort();
    return result;
  }

  ScratchInstall install;
  MessageScript messages;
  std::unique_ptr<TFrame_BaiDuZuiJinShouLu> recent;
  std::unique_ptr<TFrame_MiDuChaXun> density;
  std::unique_ptr<TFrame_MoNiZhuaQu> spider;
};

}  // namespace

TEST_F(LookupPagesTest, RecentIndexingFillsEachPeriodFromItsOwnPage) {
  const QString site = QStringLiteral("www.recent.com");
  const struct {
    int period;
    const char* count;
  } periods[] = {{1, "12"}, {7, "85"}, {30, "1,203"}, {360, "9,876"}, {0, "54,321"}};
  QStringList addresses;
  for (const auto& p : periods) {
    addresses << RecentAddress(site, p.period);
    fixtureWeb().addPage(addresses.back(), RecentPage(site, QString::fromUtf8(p.count)));
  }
  fixtureWeb().answerSlowly(RecentAddress(site, 0), 2500);
  TFrame_BaiDuZuiJinShouLu& page = openRecent();
  page.cweb->setEditText(site);
  page.sBitBtn1->click();
  EXPECT_EQ(Texts(fieldsOf(page)), Repeated(kWaiting, 5));

  const QStringList firstFour = {"12篇", "85篇", "1,203篇", "9,876篇"};
  ASSERT_TRUE(waitUntil([&] { return Texts(fieldsOf(page)).mid(0, 4) == firstFour; }));
  EXPECT_EQ(page.sEdit5->text(), kWaiting);
  ASSERT_TRUE(waitUntil([&] { return page.sEdit5->text() == QStringLiteral("54,321篇"); }));
  EXPECT_EQ(requestsTo(QStringLiteral("tool.chinaz.com/baidu/")), keys(addresses));
  EXPECT_TRUE(messages->shown.empty());
}

TEST_F(LookupPagesTest, RecentIndexingPeriodThatNeverAnswersShowsItCouldNotBeOpened) {
  const QString site = QStringLiteral("www.stuck.com");
  for (int period : kIndexingPeriods)
    fixtureWeb().addPage(RecentAddress(site, period), RecentPage(site, QStringLiteral("7")));
  fixtureWeb().neverAnswer(RecentAddress(site, 30));
  TFrame_BaiDuZuiJinShouLu& page = openRecent();
  for (PagePane* pane :
       {page.WebBrowser1, page.WebBrowser2, page.WebBrowser3, page.WebBrowser4, page.WebBrowser5})
    pane->setTimeLimit(1500);
  page.cweb->setEditText(site);
  page.sBitBtn1->click();
  const QStringList expected = {"7篇", "7篇", kNotOpened, "7篇", "7篇"};
  EXPECT_TRUE(waitUntil([&] { return Texts(fieldsOf(page)) == expected; }))
      << Texts(fieldsOf(page)).join(u'|').toStdString();
}

// A period answered by the service's error page or an empty body is no count: the field says
// so instead of showing "篇" as if nothing had been indexed.
TEST_F(LookupPagesTest, RecentIndexingPeriodThatIsNoLookupPageSaysSo) {
  const QString site = QStringLiteral("www.errorpage.com");
  for (int period : kIndexingPeriods)
    fixtureWeb().addPage(RecentAddress(site, period), RecentPage(site, QStringLiteral("7")));
  fixtureWeb().addPage(RecentAddress(site, 7), Html(QStringLiteral("<h1>服务器错误</h1>")));
  fixtureWeb().addPage(RecentAddress(site, 360), QByteArray(" "));
  TFrame_BaiDuZuiJinShouLu& page = openRecent();
  page.cweb->setEditText(site);
  page.sBitBtn1->click();
  const QString foreign = QStringLiteral("返回的不是查询结果页");
  const QStringList expected = {"7篇", foreign, "7篇", foreign, "7篇"};
  EXPECT_TRUE(waitUntil([&] { return Texts(fieldsOf(page)) == expected; }))
      << Texts(fieldsOf(page)).join(u'|').toStdString();
}

TEST_F(LookupPagesTest, RecentIndexingCutsWithTheSiteItAskedFor) {
  // The user types another address while the pages load: the counts are still read for the
  // address that was asked for, not cut with the new one.
  const QString site = QStringLiteral("www.asked.com");
  for (int period : kIndexingPeriods) {
    fixtureWeb().addPage(RecentAddress(site, period), RecentPage(site, QStringLiteral("3")));
    fixtureWeb().answerSlowly(RecentAddress(site, period), 1500);
  }
  TFrame_BaiDuZuiJinShouLu& page = openRecent();
  page.cweb->setEditText(site);
  page.sBitBtn1->click();
  page.cweb->setEditText(QStringLiteral("www.typed-later.com"));
  EXPECT_TRUE(waitUntil([&] { return Texts(fieldsOf(page)) == Repeated("3篇", 5); }))
      << Texts(fieldsOf(page)).join(u'|').toStdString();
}

TEST_F(LookupPagesTest, EmptyAddressIsRefusedAndTheFieldsKeepTheirValues) {
  const struct {
    const char* name;
    Kind kind;
  } pages[] = {
      {"recent indexing", Kind::Recent},
      {"density, keyword empty too", Kind::Density},
      {"spider view", Kind::Spider},
  };
  for (const auto& p : pages) {
    SCOPED_TRACE(p.name);
    messages->shown.clear();
    auto [page, fields, pane] = open(p.kind);
    for (QWidget* field : fields) {
      if (auto* edit = qobject_cast<QLineEdit*>(field)) edit->setText(QStringLiteral("earlier"));
      if (auto* memo = qobject_cast<QPlainTextEdit*>(field)) memo->setPlainText("earlier");
    }
    page->sBitBtn1->click();
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].kind, ShownMessage::Information);
    EXPECT_EQ(messages->shown[0].text, QStringLiteral("对不起，网站域名不能为空！"));
    EXPECT_EQ(messages->shown[0].caption, QStringLiteral("提示"));
    EXPECT_EQ(page->focusWidget(), page->cweb);
    EXPECT_EQ(Texts(fields), Repeated(QStringLiteral("earlier"), int(fields.size())));
  }
  EXPECT_TRUE(fixtureWeb().requestsTo(QStringLiteral("tool.chinaz.com/")).isEmpty());
}

TEST_F(LookupPagesTest, DensityRefusesAnEmptyKeyword) {
  TFrame_MiDuChaXun& page = openDensity();
  page.cweb->setEditText(QStringLiteral("www.a.com"));
  page.sBitBtn1->click();
  ASSERT_EQ(messages->texts(), QStringList{"对不起，关键词信息不能为空！"});
  EXPECT_EQ(messages->shown[0].caption, QStringLiteral("提示"));
  EXPECT_EQ(page.focusWidget(), page.ekey);
  EXPECT_TRUE(fixtureWeb().requestsTo(QStringLiteral("tool.chinaz.com/")).isEmpty());
}

TEST_F(LookupPagesTest, DensityFillsTheEightFieldsFromTheLookupPage) {
  TFrame_MiDuChaXun& page = openDensity();
  EXPECT_EQ(page.Label1->text(), QStringLiteral("网页关键词密度推荐在2%-8%之间"));
  // Greyed: a colourless text lighter than the text of a plain label.
  page.Label1->ensurePolished();
  const QColor grey = page.Label1->palette().color(QPalette::WindowText);
  EXPECT_EQ(grey.hsvSaturation(), 0);
  EXPECT_GT(grey.value(), QLabel().palette().color(QPalette::WindowText).value());
  EXPECT_FALSE(page.Label1Icon->pixmap().isNull());
  for (QWidget* field : fieldsOf(page)) {
    SCOPED_TRACE(field->objectName().toStdString());
    const int number = field->objectName().mid(5).toInt();
    EXPECT_EQ(field->width(), number <= 5 ? 209 : 413);
    EXPECT_TRUE(static_cast<QLineEdit*>(field)->isReadOnly());
  }

  const QString site = QStringLiteral("www.dense.com");
  const QString keyword = QStringLiteral("优化");
  fixtureWeb().addPage(DensityAddress(site, keyword), DensityPage(QStringLiteral("A")));
  fixtureWeb().answerSlowly(DensityAddress(site, keyword), 500);
  page.cweb->setEditText(site);
  page.ekey->setText(keyword);
  page.sBitBtn1->click();
  EXPECT_EQ(Texts(fieldsOf(page)), Repeated(kWaiting, 8));
  EXPECT_TRUE(waitUntil([&] { return Texts(fieldsOf(page)) == DensityValues("A"); }))
      << Texts(fieldsOf(page)).join(u'|').toStdString();
  EXPECT_EQ(fixtureWeb().requestsTo(QStringLiteral("tool.chinaz.com/")),
            QStringList{FixtureWeb::keyOf(DensityAddress(site, keyword))});
}

TEST_F(LookupPagesTest, SecondQueryWhileTheFirstLoadsOwnsTheFields) {
  TFrame_MiDuChaXun& page = openDensity();
  const QString slow = DensityAddress(QStringLiteral("www.first.com"), QStringLiteral("k"));
  fixtureWeb().addPage(slow, DensityPage(QStringLiteral("First")));
  fixtureWeb().answerSlowly(slow, 2000);
  fixtureWeb().addPage(DensityAddress(QStringLiteral("www.second.com"), QStringLiteral("k")),
                       DensityPage(QStringLiteral("Second")));
  page.ekey->setText(QStringLiteral("k"));
  page.cweb->setEditText(QStringLiteral("www.first.com"));
  page.sBitBtn1->click();
  ASSERT_TRUE(
      waitUntil([&] { return !fixtureWeb().requestsTo(FixtureWeb::keyOf(slow)).isEmpty(); }));
  page.cweb->setEditText(QStringLiteral("www.second.com"));
  page.sBitBtn1->click();
  EXPECT_EQ(Texts(fieldsOf(page)), Repeated(kWaiting, 8));
  ASSERT_TRUE(waitUntil([&] { return Texts(fieldsOf(page)) == DensityValues("Second"); }))
      << Texts(fieldsOf(page)).join(u'|').toStdString();
  pump(2500);  // past the time the first page answers
  EXPECT_EQ(Texts(fieldsOf(page)), DensityValues("Second"));
}

TEST_F(LookupPagesTest, SpiderViewFillsTitleMetaTextsAndBodyWithItsLineBreaks) {
  TFrame_MoNiZhuaQu& page = openSpider();
  EXPECT_FALSE(page.sComboBox2->isEditable());
  EXPECT_EQ(page.sComboBox2->currentText(), QStringLiteral("GB2312"));
  QStringList items;
  for (int i = 0; i < page.sComboBox2->count(); ++i) items << page.sComboBox2->itemText(i);
  EXPECT_EQ(items, (QStringList{"GB2312", "UTF-8"}));
  EXPECT_TRUE(page.sMemo1->isReadOnly());

  const QString site = QStringLiteral("www.spider.com");
  fixtureWeb().addPage(
      SpiderAddress(site, QStringLiteral("UTF-8")),
      Html(QStringLiteral("<div>title: 我的首页</div><div>keywords: 网站,工具</div>"
                          "<div>description: 介绍 </div><div>body:</div><div>第一行<br>第二行</div>"
                          "<p>第三行</p><div>%1</div>")
               .arg(QString::fromUtf8(kSpiderViewFooter))));
  page.cweb->setEditText(site);
  page.sComboBox2->setCurrentIndex(1);
  page.sBitBtn1->click();
  EXPECT_EQ(Texts(fieldsOf(page)), Repeated(kWaiting, 4));
  ASSERT_TRUE(waitUntil([&] { return page.sEdit1->text() != kWaiting; }));
  EXPECT_EQ(page.sEdit1->text(), QStringLiteral("我的首页"));
  EXPECT_EQ(page.sEdit2->text(), QStringLiteral("网站,工具"));
  EXPECT_EQ(page.sEdit3->text(), QStringLiteral("介绍"));
  // The rendered text breaks lines at <br> and between blocks; a paragraph adds a blank line.
  EXPECT_EQ(page.sMemo1->toPlainText(), QStringLiteral("第一行\n第二行\n\n第三行"));
  EXPECT_EQ(fixtureWeb().requestsTo(QStringLiteral("tool.chinaz.com/")),
            QStringList{FixtureWeb::keyOf(SpiderAddress(site, QStringLiteral("UTF-8")))});
}

TEST_F(LookupPagesTest, SinglePageLookupThatNeverAnswersShowsItCouldNotBeOpened) {
  const QString site = QStringLiteral("www.never.com");
  fixtureWeb().neverAnswer(DensityAddress(site, QStringLiteral("k")));
  fixtureWeb().neverAnswer(SpiderAddress(site, QStringLiteral("GB2312")));
  for (Kind kind : {Kind::Density, Kind::Spider}) {
    SCOPED_TRACE(kind == Kind::Density ? "density" : "spider view");
    auto [page, fields, pane] = open(kind);
    if (density) density->ekey->setText(QStringLiteral("k"));
    pane->setTimeLimit(1500);
    page->cweb->setEditText(site);
    page->sBitBtn1->click();
    EXPECT_EQ(Texts(fields), Repeated(kWaiting, int(fields.size())));
    EXPECT_TRUE(waitUntil([&] {
      return Texts(fields) == Repeated(kNotOpened, int(fields.size()));
    })) << Texts(fields).join(u'|').toStdString();
  }
}

TEST_F(LookupPagesTest, MenuItemsAndNavigationButtonsOpenThePages) {
  install.exec(
      QStringLiteral("insert into Web_Info (Web_Name, Web_Url) values ('a', 'www.menu.com')"));
  TMainForm form;
  form.show();
  auto* navigation = qobject_cast<TFramejibengongneng*>(form.sFrameBar1->panel(0));
  ASSERT_NE(navigation, nullptr);
  const struct {
    const char* menuItem;
    QPushButton* button;
    const char* title;
    std::function<bool(ToolPage*)> isPage;
  } commands[] = {
      {"N13", navigation->sBitBtn5, "百度最近收录查询",
       [](ToolPage* p) { return dynamic_cast<TFrame_BaiDuZuiJinShouLu*>(p) != nullptr; }},
      {"N14", navigation->sBitBtn6, "模拟搜索引擎抓取",
       [](ToolPage* p) { return dynamic_cast<TFrame_MoNiZhuaQu*>(p) != nullptr; }},
      {"N15", navigation->sBitBtn7, "网站关键词密度及META信息检测",
       [](ToolPage* p) { return dynamic_cast<TFrame_MiDuChaXun*>(p) != nullptr; }},
  };
  for (const auto& c : commands) {
    SCOPED_TRACE(c.menuItem);
    for (const std::function<void()>& open :
         {std::function<void()>([&] { form.menuItem(QString::fromLatin1(c.menuItem))->trigger(); }),
          std::function<void()>([&] { c.button->click(); })}) {
      open();
      ToolPage* page = form.CurrentToolPage.data();
      ASSERT_TRUE(c.isPage(page));
      auto* lookup = static_cast<TLookupPage*>(page);
      EXPECT_EQ(lookup->cweb->itemText(0), QStringLiteral("www.menu.com"));
      QStringList labels;
      for (QLabel* label : lookup->findChildren<QLabel*>()) labels << label->text();
      EXPECT_TRUE(labels.contains(QString::fromUtf8(c.title)));
    }
  }
  EXPECT_TRUE(messages->shown.empty());
}
