#include "data/CsvText.h"

#include <QStringEncoder>

#include "data/HtmlReportWriter.h"
#include "platform/Clock.h"

namespace tandor {

namespace {

// Appends one field in UTF-8, encoded straight into the file's bytes. The characters that call
// for quotes are ASCII, so the encoded bytes tell as well as the text; such a field, which is
// rare, is encoded again between quotes.
void AppendField(QByteArray& out, const QString& value) {
  const qsizetype start = out.size();
  QStringEncoder encoder(QStringEncoder::Utf8);
  out.resize(start + encoder.requiredSpace(value.size()));
  char* end = encoder.appendToBuffer(out.data() + start, value);
  out.truncate(end - out.constData());
  bool quoted = false;
  for (qsizetype i = start; i < out.size() && !quoted; ++i) {
    const char c = out[i];
    quoted = c == ',' || c == '"' || c == '\n' || c == '\r';
  }
  if (!quoted) return;
  const QByteArray utf8 = out.mid(start);
  out.truncate(start);
  out += '"';
  for (const char c : utf8) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

}  // namespace

QString CsvField(const QString& value) {
  QByteArray field;
  AppendField(field, value);
  return QString::fromUtf8(field);
}

QByteArray CsvDocument(const QList<QStringList>& rows) {
  QByteArray out = QByteArrayLiteral("\xEF\xBB\xBF");
  // About a dozen bytes a field; the file grows a few times, not per row.
  if (!rows.isEmpty()) out.reserve(rows.size() * (rows.first().size() + 1) * 12);
  for (const QStringList& row : rows) {
    for (qsizetype i = 0; i < row.size(); ++i) {
      if (i > 0) out += ',';
      AppendField(out, row[i]);
    }
    out += "\r\n";
  }
  return out;
}

QString SaveCsvReport(const QString& baseName, const QList<QStringList>& rows) {
  const QString path =
      ReportFilePath(baseName, Clock::shortDate(Clock::today()), QStringLiteral(".csv"));
  SaveReportFile(path, CsvDocument(rows));
  return path;
}

}  // namespace tandor
