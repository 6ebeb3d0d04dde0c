#pragma once
// Reads a CSV file back as a spreadsheet program would: a UTF-8 byte-order mark, records ended
// by CR LF, quoted fields with doubled quotes and line breaks inside. Malformed input (a quote
// inside an unquoted field, text after a closing quote, an open quote at the end) gives nothing.
#include <QByteArray>
#include <QList>
#include <QStringList>
#include <optional>

namespace tandor::testing {

struct CsvFile {
  bool byteOrderMark = false;
  QList<QStringList> records;
};

std::optional<CsvFile> ReadCsv(const QByteArray& bytes);

}  // namespace tandor::testing
