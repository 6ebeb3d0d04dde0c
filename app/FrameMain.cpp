#include "app/FrameMain.h"

#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include "app/Automation.h"
#include "platform/Endpoints.h"
#include "platform/PagePane.h"

namespace tandor {

QString TFrameMain::NewsNotOpenedPage() {
  return QStringLiteral(
      "<html><head><meta charset=\"utf-8\"><title>软件新闻</title></head>"
      "<body style=\"overflow:hidden;font-size:14px;color:#555;text-align:center;"
      "padding-top:120px\"><p>软件新闻页面暂时无法打开。</p>"
      "<p>请检查网络连接，稍后再回到首页查看。</p></body></html>");
}

TFrameMain::TFrameMain(QWidget* owner) : ToolPage(owner) {
  setObjectName(QStringLiteral("FrameMain"));
  WebBrowser1 = new PagePane(this);
  WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
  // The news page's own dialogs and pop-up windows never reach the user.
  WebBrowser1->setSilent(true);
  WebBrowser1->setRefuseNewWindows(true);
  // The user reads this page: a slow news page or one that refreshes itself stays, as in a
  // browser; one that cannot be opened gets the program's own words, not the engine's.
  WebBrowser1->setShownToUser(true);
  const auto ownErrorPage = [](QWebEnginePage* page) {
    if (page) page->settings()->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
  };
  ownErrorPage(WebBrowser1->page());
  view_ = new QWebEngineView(this);
  view_->setPage(WebBrowser1->page());
  connect(WebBrowser1, &PagePane::pageReplaced, view_, [this, ownErrorPage](QWebEnginePage* page) {
    ownErrorPage(page);
    if (page) view_->setPage(page);
  });
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view_);
  connect(WebBrowser1, &PagePane::DocumentComplete, this,
          [this] { WebBrowser1DocumentComplete(); });
}

TFrameMain::~TFrameMain() {
  // The view lets go of the page before the pane that owns it goes.
  delete view_;
}

void TFrameMain::FrameResize() {
  WebBrowser1->Navigate(Endpoints::url(Endpoint::MakerSite, QStringLiteral("/softnew/news.htm")));
}

void TFrameMain::WebBrowser1DocumentComplete() {
  automationEvent("home-loaded", WebBrowser1->currentUrl());
  if (!WebBrowser1->loaded()) {
    WebBrowser1->page()->setHtml(NewsNotOpenedPage());
    return;
  }
  WebBrowser1->setBodyAttribute(QStringLiteral("scroll"), QStringLiteral("no"));
  // The attribute alone does not hide scroll bars in this engine; the overflow style does.
  WebBrowser1->runScript(
      QStringLiteral("document.documentElement.style.overflow = 'hidden';"
                     "if (document.body) document.body.style.overflow = 'hidden';"));
}

}  // namespace tandor
