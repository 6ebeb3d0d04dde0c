/*
 * Helpers shared by tool pages: event pumping that notices the page's own deletion, and labels at
 * fixed places.
 */
#include "platform/ui/ToolPage.h"

#include <QCoreApplication>
#include <QPointer>

namespace tandor {

bool ToolPage::pumpMessages() {
  // The guarded pointer turns null if a pumped event deletes this page, which this alone would not
  // reveal.
  QPointer<ToolPage> self(this);
  QCoreApplication::processEvents();
  return !self.isNull();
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
