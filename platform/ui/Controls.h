#pragma once
// Places a control of a form: made on its parent with the constructor's own arguments (a
// caption, for most), named as the form's designer named it, at its bounds.
#include <QRect>
#include <QString>
#include <QToolButton>
#include <QWidget>
#include <utility>

namespace tandor {

template <class Control, class... Args>
Control* placeControl(QWidget* parent, const char* name, const QRect& bounds, Args&&... args) {
  auto* control = new Control(std::forward<Args>(args)..., parent);
  control->setObjectName(QString::fromLatin1(name));
  control->setGeometry(bounds);
  return control;
}

// A flat button with its caption, raised only under the pointer.
inline QToolButton* placeFlatButton(QWidget* parent, const char* name, const QString& caption,
                                    const QRect& bounds) {
  auto* button = placeControl<QToolButton>(parent, name, bounds);
  button->setText(caption);
  button->setAutoRaise(true);
  return button;
}

}  // namespace tandor
