#include "platform/ui/DateField.h"

#include <QAction>
#include <QCalendarWidget>
#include <QFrame>
#include <QPainter>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <QValidator>

#include "platform/Clock.h"

namespace tandor {
namespace {

const QString kShownFormat = QStringLiteral("yyyy-MM-dd");

// yyyy-M-d (two-digit month and day included); fields that do not read as such give no date.
QDate readDate(const QString& text) {
  static const QRegularExpression shape(QStringLiteral(R"(^(\d{4})-(\d{1,2})-(\d{1,2})$)"));
  const QRegularExpressionMatch match = shape.match(text);
  if (!match.hasMatch()) return {};
  return QDate(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
}

// Accepts a whole date; lets the user type towards one (digits of the year, then "-", month,
// "-", day) and refuses every other keystroke, so no text that reads as nothing can be typed.
class DateValidator final : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& input, int&) const override {
    if (readDate(input).isValid()) return Acceptable;
    static const QRegularExpression partial(
        QStringLiteral(R"(^(\d{0,4}|\d{4}-\d{0,2}|\d{4}-\d{1,2}-\d{0,2})$)"));
    return partial.match(input).hasMatch() ? Intermediate : Invalid;
  }
};

QIcon calendarIcon() {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setPen(QColor(0x3a, 0x5a, 0x85));
  painter.setBrush(Qt::white);
  painter.drawRect(1, 2, 13, 12);
  painter.fillRect(2, 3, 12, 3, QColor(0x4a, 0x90, 0xd9));
  for (int row = 0; row < 2; ++row) {
    for (int column = 0; column < 3; ++column)
      painter.fillRect(3 + column * 4, 8 + row * 3, 2, 2, QColor(0x3a, 0x5a, 0x85));
  }
  return QIcon(pixmap);
}

}  // namespace

DateField::DateField(QWidget* parent) : QLineEdit(parent) {
  setMaxLength(10);
  setValidator(new DateValidator(this));
  setPlaceholderText(QStringLiteral("yyyy-mm-dd"));
  calendarButton_ = addAction(calendarIcon(), QLineEdit::TrailingPosition);
  calendarButton_->setObjectName(QStringLiteral("calendarButton"));
  connect(calendarButton_, &QAction::triggered, this, &DateField::showCalendar);
  // A date typed as the grids show it is written the way the field shows dates.
  connect(this, &QLineEdit::editingFinished, this, [this] {
    const QDate typed = date();
    if (typed.isValid() && text() != typed.toString(kShownFormat)) setDate(typed);
  });
}

QDate DateField::date() const { return readDate(text()); }

void DateField::setDate(const QDate& date) {
  setText(date.isValid() ? date.toString(kShownFormat) : QString());
}

bool DateField::calendarShown() const { return popup_ && popup_->isVisible(); }

void DateField::showCalendar() {
  if (!isEnabled()) return;
  if (!popup_) {
    popup_ = new QFrame(this, Qt::Popup);
    popup_->setFrameShape(QFrame::Box);
    calendar_ = new QCalendarWidget(popup_);
    calendar_->setObjectName(QStringLiteral("calendar"));
    calendar_->setLocale(QLocale(QLocale::Chinese, QLocale::China));
    calendar_->setGridVisible(true);
    calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    auto* layout = new QVBoxLayout(popup_);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(calendar_);
    connect(calendar_, &QCalendarWidget::clicked, this, &DateField::choose);
    connect(calendar_, &QCalendarWidget::activated, this, &DateField::choose);
  }
  const QDate shown = date();
  calendar_->setSelectedDate(shown.isValid() ? shown : Clock::today());
  popup_->adjustSize();
  popup_->move(mapToGlobal(QPoint(0, height())));
  popup_->show();
  calendar_->setFocus();
}

void DateField::choose(const QDate& date) {
  setDate(date);
  popup_->hide();
  setFocus();
}

}  // namespace tandor
