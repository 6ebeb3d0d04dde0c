#include "platform/ui/DateField.h"

#include <QAction>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <QValidator>

#include "platform/Clock.h"
#include "platform/ui/Icons.h"

namespace tandor {
namespace {

const QString kFormat = QStringLiteral("yyyy-MM-dd");

// Accepts what can still become a day while it is typed, and only a real day as the whole text.
class DayValidator final : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& input, int&) const override {
    static const QRegularExpression whole(QStringLiteral(R"(^\d{4}-\d{2}-\d{2}$)"));
    static const QRegularExpression partial(QStringLiteral(R"(^\d{0,4}(-\d{0,2}(-\d{0,2})?)?$)"));
    if (whole.match(input).hasMatch()) {
      return QDate::fromString(input, kFormat).isValid() ? Acceptable : Intermediate;
    }
    return partial.match(input).hasMatch() ? Intermediate : Invalid;
  }
};

}  // namespace

DateField::DateField(QWidget* parent) : QLineEdit(parent) {
  setMaxLength(10);
  setValidator(new DayValidator(this));
  setPlaceholderText(QStringLiteral("yyyy-mm-dd"));

  popup_ = new QFrame(this, Qt::Popup);
  popup_->setFrameShape(QFrame::StyledPanel);
  calendar_ = new QCalendarWidget(popup_);
  calendar_->setGridVisible(true);
  auto* layout = new QVBoxLayout(popup_);
  layout->setContentsMargins(1, 1, 1, 1);
  layout->addWidget(calendar_);
  connect(calendar_, &QCalendarWidget::clicked, this, [this](const QDate& day) {
    popup_->hide();
    setDate(day);
    emit datePicked(day);
  });

  QAction* drop = addAction(tileIcon(QColor(0x3b, 0x6e, 0xb4), QStringLiteral("日"), 16),
                            QLineEdit::TrailingPosition);
  drop->setToolTip(QStringLiteral("选择日期"));
  connect(drop, &QAction::triggered, this, &DateField::showCalendar);
}

QDate DateField::date() const { return QDate::fromString(text(), kFormat); }

void DateField::setDate(const QDate& day) {
  setText(day.isValid() ? day.toString(kFormat) : QString());
}

void DateField::showCalendar() {
  if (!isEnabled()) return;
  const QDate shown = date().isValid() ? date() : Clock::today();
  calendar_->setSelectedDate(shown);
  popup_->adjustSize();
  popup_->move(mapToGlobal(QPoint(0, height())));
  popup_->show();
  calendar_->setFocus();
}

}  // namespace tandor
