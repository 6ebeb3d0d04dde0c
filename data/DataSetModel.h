#pragma once
// A table model over a dataset, so that a grid shows its rows with one column per field and
// follows its current row (the data source of the data module). Rows that the dataset has not
// read yet are read as the grid scrolls to them (fetch on demand).
#include <QAbstractTableModel>
#include <QHash>
#include <functional>
#include <vector>

#include "data/AdoQuery.h"

namespace tandor {

class DataSetModel : public QAbstractTableModel, private DataSetListener {
  Q_OBJECT

 public:
  explicit DataSetModel(QObject* parent = nullptr);
  ~DataSetModel() override;

  void SetDataSet(AdoQuery* dataSet);
  AdoQuery* DataSet() const { return dataSet_; }
  // -1 when the dataset has no such field (nor a computed column of that name)
  int fieldColumn(const QString& fieldName) const;

  // A column after the dataset's fields whose text is worked out from a row when a view asks for
  // it, and kept until the rows change: for texts that cost a look into the database and are
  // needed only for the rows someone looks at.
  using ComputedText = std::function<QString(AdoQuery& dataSet, int shownRow)>;
  void AddComputedColumn(const QString& name, ComputedText text);
  int currentRow() const;  // -1 when there is no current row

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  // DisplayRole: the field as text; EditRole: the field's value.
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;

 public slots:
  void setCurrentRow(int row);  // a grid's selection moves the dataset

 signals:
  void currentRowChanged(int row);

 private:
  void DataSetReset() override;
  void RowInserted(int row) override;
  void RowsFetched(int first, int count) override;
  void RowRemoved(int row) override;
  void RowChanged(int row) override;
  void CurrentRowChanged(int row) override;
  void DataSetDestroyed() override;

  int fieldCount() const { return dataSet_ ? dataSet_->FieldCount() : 0; }
  void forgetComputed() { computedTexts_.clear(); }

  struct ComputedColumn {
    QString name;
    ComputedText text;
  };
  AdoQuery* dataSet_ = nullptr;
  std::vector<ComputedColumn> computed_;
  mutable QHash<qint64, QString> computedTexts_;  // by row * 64 + computed column
  int columns_ = 0;
  int rows_ = 0;  // the rows the views know of; changes only between begin and end calls
};

}  // namespace tandor
