#pragma once
// A date field: a one-line edit for a date written as a four-digit year, a two-digit month and a
// two-digit day separated by "-" (at most ten characters), with a button that drops down a
// calendar. It may be empty. A month or day typed with one digit, as the grids show dates
// (2008-5-1), is accepted and written with two once the field is left (2008-05-01).
#include <QDate>
#include <QLineEdit>

class QAction;
class QCalendarWidget;
class QFrame;

namespace tandor {

class DateField : public QLineEdit {
  Q_OBJECT
 public:
  explicit DateField(QWidget* parent = nullptr);

  // The date the text reads; invalid when the field is empty or holds no date.
  QDate date() const;
  void setDate(const QDate& date);

  // Drops the calendar down under the field, on the field's date or else today's; a date chosen
  // there (click, or Enter) goes into the field.
  void showCalendar();
  QAction* calendarButton() const { return calendarButton_; }
  // The drop-down calendar, made when first shown; nullptr before.
  QCalendarWidget* calendar() const { return calendar_; }
  bool calendarShown() const;

 private:
  void choose(const QDate& date);

  QAction* calendarButton_;
  QFrame* popup_ = nullptr;
  QCalendarWidget* calendar_ = nullptr;
};

}  // namespace tandor
