// CSV texts for spreadsheet programs: which fields are quoted, and whole files read back.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "data/CsvText.h"
#include "data/HtmlReportWriter.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "tests/support/CsvReader.h"

using namespace tandor;
using namespace tandor::testing;

TEST(CsvText, FieldsAreQuotedOnlyWhenTheyMustBe) {
  const struct {
    const char* value;
    const char* field;
  } cases[] = {
      {"", ""},
      {"搜索排名为7(推广2 - 自然5)", "搜索排名为7(推广2 - 自然5)"},
      {"o'brien", "o'brien"},
      {"<script>alert(1)</script>", "<script>alert(1)</script>"},
      {"12,300篇", "\"12,300篇\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"two\nlines", "\"two\nlines\""},
      {"cr\rlf\r\n", "\"cr\rlf\r\n\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(CsvField(QString::fromUtf8(c.value)), QString::fromUtf8(c.field));
  }
}

TEST(CsvText, DocumentReadsBackAsTheRowsItWasMadeOf) {
  const QList<QStringList> rows = {
      {"序号", "网址", "排名情况"},
      {"1", "www.abc.com", "第3位"},
      {"2", "a,b.com", "say \"hi\""},
      {"3", "line\r\nbreak", "o'brien <script>x</script>"},
      {"4", "", "\"\""},
  };
  const QByteArray bytes = CsvDocument(rows);
  EXPECT_TRUE(bytes.endsWith("\r\n"));
  const std::optional<CsvFile> file = ReadCsv(bytes);
  ASSERT_TRUE(file.has_value());
  EXPECT_TRUE(file->byteOrderMark);
  EXPECT_EQ(file->records, rows);
}

TEST(CsvText, SavedBesideTheHtmlReportsAndMissingFolderIsAnError) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  AppPaths::setBaseDir(dir.path());
  Clock::setFixed(QDateTime(QDate(2008, 5, 6), QTime(23, 59)));
  const QList<QStringList> rows = {{"网址"}, {"www.abc.com"}};
  EXPECT_THROW(SaveCsvReport(QStringLiteral("综合查询"), CsvDocument(rows)), ReportFileError);

  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Html")));
  const QString path = SaveCsvReport(QStringLiteral("综合查询"), CsvDocument(rows));
  Clock::setFixed(std::nullopt);
  AppPaths::setBaseDir(QString());
  EXPECT_EQ(path, dir.path() + QStringLiteral("/Html/综合查询2008-5-6.csv"));
  EXPECT_EQ(QDir(dir.path() + QStringLiteral("/Html")).entryList(QDir::Files),
            QStringList{QStringLiteral("综合查询2008-5-6.csv")});
}
