#pragma once
// A date field: a day as a four-digit year, a two-digit month and a two-digit day separated by
// "-" (2008-05-01), typed or picked from a calendar that drops down from the field's button.
// It is empty until the user gives a day.
#include <QCalendarWidget>
#include <QDate>
#include <QFrame>
#include <QLineEdit>

namespace tandor {

class DateField : public QLineEdit {
  Q_OBJECT
 public:
  explicit DateField(QWidget* parent = nullptr);

  // The day in the field; invalid while it is empty or not yet a whole, real date.
  QDate date() const;
  void setDate(const QDate& day);

  // Drops the calendar down below the field, on the day in the field or else on today.
  void showCalendar();
  QCalendarWidget* calendar() const { return calendar_; }
  bool calendarShown() const { return popup_->isVisible(); }

 signals:
  void datePicked(const QDate& day);

 private:
  QFrame* popup_;
  QCalendarWidget* calendar_;
};

}  // namespace tandor
