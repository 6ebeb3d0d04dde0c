#include "data/CsvText.h"

#include "data/HtmlReportWriter.h"
#include "platform/Clock.h"

namespace tandor {

QString CsvField(const QString& value) {
  const bool quoted = value.contains(u',') || value.contains(u'"') || value.contains(u'\n') ||
                      value.contains(u'\r');
  if (!quoted) return value;
  QString field = value;
  field.replace(u'"', QStringLiteral("\"\""));
  return u'"' + field + u'"';
}

QByteArray CsvDocument(const QList<QStringList>& rows) {
  QString text;
  for (const QStringList& row : rows) {
    for (qsizetype i = 0; i < row.size(); ++i) {
      if (i > 0) text += u',';
      text += CsvField(row[i]);
    }
    text += QStringLiteral("\r\n");
  }
  return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
}

QString SaveCsvReport(const QString& baseName, const QList<QStringList>& rows) {
  const QString path =
      ReportFilePath(baseName, Clock::shortDate(Clock::today()), QStringLiteral(".csv"));
  SaveReportFile(path, CsvDocument(rows));
  return path;
}

}  // namespace tandor
