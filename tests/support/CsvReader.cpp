#include "tests/support/CsvReader.h"

namespace tandor::testing {

std::optional<CsvFile> ReadCsv(const QByteArray& bytes) {
  CsvFile file;
  QByteArray body = bytes;
  if (body.startsWith("\xEF\xBB\xBF")) {
    file.byteOrderMark = true;
    body.remove(0, 3);
  }
  const QString text = QString::fromUtf8(body);
  QStringList record;
  QString field;
  bool quoted = false;     // inside a quoted field
  bool wasQuoted = false;  // the field so far was a closed quoted field
  qsizetype i = 0;
  while (i < text.size()) {
    const QChar c = text[i];
    if (quoted) {
      if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
        field += u'"';
        i += 2;
        continue;
      }
      if (c == u'"') {
        quoted = false;
        wasQuoted = true;
      } else {
        field += c;
      }
      ++i;
      continue;
    }
    if (c == u'"') {
      if (!field.isEmpty() || wasQuoted) return std::nullopt;
      quoted = true;
      ++i;
    } else if (c == u',') {
      record << field;
      field.clear();
      wasQuoted = false;
      ++i;
    } else if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
      record << field;
      file.records << record;
      record.clear();
      field.clear();
      wasQuoted = false;
      i += 2;
    } else {
      if (wasQuoted) return std::nullopt;
      field += c;
      ++i;
    }
  }
  if (quoted || !field.isEmpty() || !record.isEmpty()) return std::nullopt;  // no final CR LF
  return file;
}

}  // namespace tandor::testing
