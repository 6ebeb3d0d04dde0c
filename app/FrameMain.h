#pragma once
// The home page: one browser pane showing the maker's news page.
#include "platform/ui/ToolPage.h"

class QWebEngineView;

namespace tandor {

class PagePane;

class TFrameMain : public ToolPage {
  Q_OBJECT
 public:
  explicit TFrameMain(QWidget* owner);
  ~TFrameMain() override;
  PagePane* WebBrowser1 = nullptr;
  // What the page shows when the news page cannot be opened.
  static QString NewsNotOpenedPage();

 protected:
  void FrameResize() override;

 private:
  void WebBrowser1DocumentComplete();
  QWebEngineView* view_;
};

}  // namespace tandor
