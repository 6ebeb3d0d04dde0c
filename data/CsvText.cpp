#include "data/CsvText.h"

#include <QDir>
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

CsvWriter::CsvWriter() : bytes_(QByteArrayLiteral("\xEF\xBB\xBF")) {}

void CsvWriter::Field(const QString& value) {
  if (recordStarted_) bytes_ += ',';
  recordStarted_ = true;
  AppendField(bytes_, value);
}

void CsvWriter::EndRecord() {
  bytes_ += "\r\n";
  recordStarted_ = false;
}

void CsvWriter::Record(const QStringList& fields) {
  for (const QString& field : fields) Field(field);
  EndRecord();
}

QByteArray CsvDocument(const QList<QStringList>& rows) {
  CsvWriter csv;
  for (const QStringList& row : rows) csv.Record(row);
  return csv.Bytes();
}

QString SaveCsvReport(const QString& baseName, const QByteArray& csv) {
  const QString path =
      ReportFilePath(baseName, Clock::shortDate(Clock::today()), QStringLiteral(".csv"));
  SaveReportFile(path, csv);
  return path;
}

QString CsvSavedText(const QString& path) {
  return QStringLiteral("CSV文件已成功生成：") + QDir::toNativeSeparators(path);
}

}  // namespace tandor
