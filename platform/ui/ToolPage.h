#pragma once
// A tool page: the panel shown in the main window's tool page area, one at a time. Pages do their
// set-up when they are placed and sized (FrameResize).
#include <QFrame>
#include <QLabel>
#include <QResizeEvent>

namespace tandor {

class ToolPage : public QFrame {
  Q_OBJECT
 public:
  explicit ToolPage(QWidget* owner) : QFrame(owner) {}

 protected:
  // Runs on every resize of the page, which happens when the main window places it.
  virtual void FrameResize() {}
  void resizeEvent(QResizeEvent* event) override {
    QFrame::resizeEvent(event);
    FrameResize();
  }

  // Lets queued events run; false when the page went away meanwhile, so the caller must stop.
  bool pumpMessages();
  // The page's title in the large bold type of every page.
  QLabel* addTitle(const QString& text, const QRect& bounds);
};

// A label of a page at a fixed place; a grey one gives a hint.
QLabel* placeLabel(QWidget* parent, const QString& text, const QRect& bounds, bool grey = false);

}  // namespace tandor
