#include "platform/ui/ToolPage.h"

#include <QCoreApplication>
#include <QPointer>

#include "platform/PagePane.h"

namespace tandor {

bool ToolPage::pumpMessages() {
  QPointer<ToolPage> self(this);
  QCoreApplication::processEvents();
  return !self.isNull();
}

void ToolPage::releasePane(PagePane* pane) {
  disconnect(pane, nullptr, this, nullptr);
  // Stopping a pane that never loaded would start a browser process just for it.
  if (pane->loading()) pane->stop();
  pane->setParent(nullptr);
  pane->deleteLater();
}

QLabel* ToolPage::addTitle(const QString& text, const QRect& bounds) {
  QLabel* title = placeLabel(this, text, bounds);
  QFont heading = title->font();
  heading.setPixelSize(18);
  heading.setBold(true);
  title->setFont(heading);
  return title;
}

QLabel* placeLabel(QWidget* parent, const QString& text, const QRect& bounds, bool grey) {
  auto* widget = new QLabel(text, parent);
  widget->setGeometry(bounds);
  if (grey) widget->setStyleSheet(QStringLiteral("color: gray;"));
  return widget;
}

}  // namespace tandor
