#pragma once
// A table written for other programs, row by row as the rows become known: tab-separated text
// with a header line, a CSV file as the history windows write one, or one JSON array of objects
// whose field names are given per column.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace tandor {

enum class OutputFormat { Tsv, Csv, Json };

// The format of that name ("tsv", "csv", "json"); none for any other name.
std::optional<OutputFormat> OutputFormatNamed(const QString& name);

struct OutputColumn {
  QString header;    // the header text of the TSV and CSV outputs
  QString jsonName;  // the field name of the JSON objects
};

class TableOutput {
 public:
  using Writer = std::function<void(const QByteArray&)>;
  TableOutput(OutputFormat format, QList<OutputColumn> columns, Writer write);
  ~TableOutput();  // ends the table when end() was not called
  TableOutput(const TableOutput&) = delete;
  TableOutput& operator=(const TableOutput&) = delete;

  void begin();                         // the header, or the array's start; at most once
  void row(const QStringList& fields);  // begins the table first when it has not begun
  void end();                           // ends the table; an empty table still has its header

 private:
  OutputFormat format_;
  QList<OutputColumn> columns_;
  Writer write_;
  bool begun_ = false;
  bool ended_ = false;
  int rows_ = 0;
};

}  // namespace tandor
