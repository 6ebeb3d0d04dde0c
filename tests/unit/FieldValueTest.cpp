// Date-times as the user reads them, from the stored form and from the other forms a database
// copied from elsewhere may hold.
#include <gtest/gtest.h>

#include "data/FieldValue.h"

using namespace tandor;

// The display form drops leading zeros from month, day and hour. It drops the time when it is
// exactly midnight, so 2008-04-30 00:00:00 shows as 2008-4-30, but one second past midnight keeps
// 0:00:01. A time without seconds gains :00, and a T separator is read too. Text that is not a
// real date-time, such as 30 February, hour 24 or a letter in the day, is shown as stored.
TEST(FieldValue, DateTimeDisplayText) {
  const struct {
    const char* stored;
    const char* shown;
  } cases[] = {
      {"2008-05-01 09:05:07", "2008-5-1 9:05:07"},
      {"2008-12-31 23:59:59", "2008-12-31 23:59:59"},
      {"2008-04-30 00:00:00", "2008-4-30"},
      {"2008-05-01 00:00:01", "2008-5-1 0:00:01"},
      {"2008-5-1 9:05", "2008-5-1 9:05:00"},
      {"2008-05-01T09:05:07", "2008-5-1 9:05:07"},
      {"2008-4-30", "2008-4-30"},
      {"2008-02-30 00:00:00", "2008-02-30 00:00:00"},  // no such day: the text as stored
      {"2008-05-01 24:00:00", "2008-05-01 24:00:00"},
      {"2008-05-0a 09:05:07", "2008-05-0a 09:05:07"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    EXPECT_EQ(DisplayText(FieldKind::DateTime, QString::fromLatin1(c.stored)),
              QString::fromLatin1(c.shown));
  }
  // A null value shows as empty text.
  EXPECT_EQ(DisplayText(FieldKind::DateTime, QVariant()), QString());
}

// The file form pads every part to two digits and, like the display form, writes a midnight as the
// date alone. Only the DateTime kind is converted, so Text comes back untouched.
TEST(FieldValue, FileTextGivesDateTimesInIsoForm) {
  const struct {
    const char* stored;
    const char* written;
  } cases[] = {
      {"2026-12-09 09:00:00", "2026-12-09 09:00:00"},
      {"2008-04-30 00:00:00", "2008-04-30"},
      {"2008-5-1 9:05", "2008-05-01 09:05:00"},
      {"2008-05-01T09:05:07", "2008-05-01 09:05:07"},
      {"2008-4-30", "2008-04-30"},
      {"2008-02-30 00:00:00", "2008-02-30 00:00:00"},  // no such day: the text as stored
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    EXPECT_EQ(FileText(FieldKind::DateTime, QString::fromLatin1(c.stored)),
              QString::fromLatin1(c.written));
  }
  EXPECT_EQ(FileText(FieldKind::DateTime, QVariant()), QString());
  EXPECT_EQ(FileText(FieldKind::Text, QStringLiteral("2008-5-1")), QStringLiteral("2008-5-1"));
}

TEST(FieldValue, StoredFormReadsAsTheSameDateTime) {
  // The parse result is optional: it is set for the stored form and empty for month 13.
  const auto parsed = ParseDateTimeText(QStringLiteral("2008-05-01 09:05:07"));
  ASSERT_TRUE(parsed);
  EXPECT_EQ(*parsed, QDateTime(QDate(2008, 5, 1), QTime(9, 5, 7)));
  EXPECT_FALSE(ParseDateTimeText(QStringLiteral("2008-13-01 09:05:07")));
}
