/*
 * Writes a table in one of three formats through a caller-given writer callback, one chunk per
 * call. begin emits the header line (TSV, CSV) or the opening bracket (JSON), row emits one line
 * or object, and end closes the JSON array. begun_ and ended_ make begin and end run at most once,
 * and both row and end call begin first, so any call order yields exactly one header. The
 * destructor calls end, so a table dropped unfinished is still closed, and rows_ picks the
 * separator before each JSON object and the closing form.
 */
#include "data/TableOutput.h"

#include <QJsonArray>
#include <QJsonDocument>

#include "data/CsvText.h"

namespace tandor {
namespace {

// A field of a tab-separated line: a tab or line break inside would split the row.
QString TsvField(QString value) {
  // Tabs and line breaks become spaces because tab-separated text has no escape, so "a<tab>b" is
  // written as "a b".
  for (const QChar c : {QLatin1Char('\t'), QLatin1Char('\r'), QLatin1Char('\n')})
    value.replace(c, QLatin1Char(' '));
  return value;
}

// A text as a JSON string, quotes and escapes included; other characters stay as they are.
QByteArray JsonString(const QString& value) {
  // A one-element array serializes compactly as ["x"], and mid(1, size - 2) keeps just "x" with
  // its quotes and escapes.
  const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
  return array.mid(1, array.size() - 2);
}

}  // namespace

// Names match exactly and case-sensitively, so "TSV" gives none.
std::optional<OutputFormat> OutputFormatNamed(const QString& name) {
  if (name == QLatin1String("tsv")) return OutputFormat::Tsv;
  if (name == QLatin1String("csv")) return OutputFormat::Csv;
  if (name == QLatin1String("json")) return OutputFormat::Json;
  return std::nullopt;
}

TableOutput::TableOutput(OutputFormat format, QList<OutputColumn> columns, Writer write)
    : format_(format), columns_(std::move(columns)), write_(std::move(write)) {}

TableOutput::~TableOutput() { end(); }

void TableOutput::begin() {
  if (begun_) return;
  begun_ = true;
  QStringList headers;
  for (const OutputColumn& column : columns_) headers << column.header;
  switch (format_) {
    case OutputFormat::Tsv: {
      QStringList fields;
      for (const QString& header : headers) fields << TsvField(header);
      write_((fields.join(QLatin1Char('\t')) + QLatin1Char('\n')).toUtf8());
      break;
    }
    case OutputFormat::Csv: {
      CsvWriter csv;  // the byte-order mark, then the header record
      csv.Record(headers);
      write_(csv.Bytes());
      break;
    }
    case OutputFormat::Json:
      write_("[");
      break;
  }
}

void TableOutput::row(const QStringList& fields) {
  begin();
  switch (format_) {
    case OutputFormat::Tsv: {
      QStringList line;
      for (const QString& field : fields) line << TsvField(field);
      write_((line.join(QLatin1Char('\t')) + QLatin1Char('\n')).toUtf8());
      break;
    }
    case OutputFormat::Csv: {
      QStringList record;
      for (const QString& field : fields) record << CsvField(field);
      write_((record.join(QLatin1Char(',')) + QStringLiteral("\r\n")).toUtf8());
      break;
    }
    case OutputFormat::Json: {
      // The first object follows "[" on a new line and later ones follow a comma, so the array
      // never has a trailing comma.
      QByteArray object = rows_ == 0 ? "\n{" : ",\n{";
      for (int i = 0; i < columns_.size(); ++i) {
        if (i > 0) object += ", ";
        // Each object has one field per column: fields.value(i) gives an empty string for a
        // missing field, and fields past the column count are dropped.
        object += JsonString(columns_[i].jsonName) + ": " + JsonString(fields.value(i));
      }
      write_(object + "}");
      break;
    }
  }
  ++rows_;
}

void TableOutput::end() {
  if (ended_) return;
  // begin runs first, so a table with no rows still gets its header or its "[".
  begin();
  ended_ = true;
  // With no rows the output is "[]" and a newline; otherwise the bracket goes on its own line
  // after the last object.
  if (format_ == OutputFormat::Json) write_(rows_ == 0 ? "]\n" : "\n]\n");
}

}  // namespace tandor
