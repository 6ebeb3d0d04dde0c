#pragma once
// Tables as CSV files that spreadsheet programs read: UTF-8 led by a byte-order mark (so the
// Chinese text is taken as UTF-8), CR LF after every record, and a field in double quotes, with
// its quotes doubled, when it holds a comma, a quote or a line break.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace tandor {

// One field as it stands in a record.
QString CsvField(const QString& value);

// A CSV file built record by record in memory: the mark first, each field encoded straight into
// the file's bytes.
class CsvWriter {
 public:
  CsvWriter();
  void Reserve(qsizetype bytes) { bytes_.reserve(bytes); }
  void Field(const QString& value);  // the next field of the record
  void EndRecord();
  void Record(const QStringList& fields);
  const QByteArray& Bytes() const { return bytes_; }

 private:
  QByteArray bytes_;
  bool recordStarted_ = false;
};

// The whole file: the mark, then one record per row.
QByteArray CsvDocument(const QList<QStringList>& rows);

// Writes the file as Html/<baseName><today's short date>.csv beside the executable, as the HTML
// reports of the same name are written, and returns the path; throws ReportFileError when the
// file cannot be written.
QString SaveCsvReport(const QString& baseName, const QByteArray& csv);
// The message that a CSV report was written, naming its file.
QString CsvSavedText(const QString& path);

}  // namespace tandor
