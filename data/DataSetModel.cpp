/*
 * Adapts an AdoQuery to Qt's table model. The model registers as the dataset's listener and turns
 * each notification into the matching reset, insert, remove or dataChanged calls. It keeps its own
 * rows_ and columns_ counts, so the views only see changes that were announced. The columns are
 * the dataset's fields followed by computed columns. Computed texts are cached by row and column
 * and dropped whenever rows shift or change. The current row flows both ways: setCurrentRow moves
 * the dataset, and the dataset's CurrentRowChanged is re-emitted as currentRowChanged.
 */
#include "data/DataSetModel.h"

#include "platform/MessageService.h"

namespace tandor {

DataSetModel::DataSetModel(QObject* parent) : QAbstractTableModel(parent) {}

DataSetModel::~DataSetModel() {
  // Unregisters so that the dataset does not notify a destroyed model.
  if (dataSet_) dataSet_->RemoveListener(this);
}

void DataSetModel::SetDataSet(AdoQuery* dataSet) {
  if (dataSet == dataSet_) return;
  beginResetModel();
  if (dataSet_) dataSet_->RemoveListener(this);
  dataSet_ = dataSet;
  if (dataSet_) dataSet_->AddListener(this);
  columns_ = dataSet_ ? fieldCount() + int(computed_.size()) : 0;
  rows_ = dataSet_ ? dataSet_->ShownRowCount() : 0;
  forgetComputed();
  endResetModel();
  // Emitted after the reset, so a connected grid selects the new dataset's current row.
  emit currentRowChanged(currentRow());
}

int DataSetModel::fieldColumn(const QString& fieldName) const {
  if (!dataSet_) return -1;
  // Field names are looked up first, so a computed column sharing a field's name is never found by
  // name.
  if (AdoField* field = dataSet_->FindField(fieldName)) return field->Index();
  for (size_t c = 0; c < computed_.size(); ++c) {
    if (computed_[c].name.compare(fieldName, Qt::CaseInsensitive) == 0)
      return fieldCount() + int(c);
  }
  return -1;
}

void DataSetModel::AddComputedColumn(const QString& name, ComputedText text) {
  beginResetModel();
  computed_.push_back({name, std::move(text)});
  columns_ = dataSet_ ? fieldCount() + int(computed_.size()) : 0;
  forgetComputed();
  endResetModel();
}

int DataSetModel::currentRow() const { return dataSet_ ? dataSet_->CurrentShownRow() : -1; }

int DataSetModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int DataSetModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : columns_;
}

QVariant DataSetModel::data(const QModelIndex& index, int role) const {
  if (!dataSet_ || !index.isValid()) return {};
  if (index.column() >= fieldCount()) {
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    const int c = index.column() - fieldCount();
    if (c >= int(computed_.size())) return {};
    // Packs row and computed column into one key: row 3, computed column 1 gives 3*64+1 = 193.
    // Keys stay distinct only while there are fewer than 64 computed columns.
    const qint64 key = qint64(index.row()) * 64 + c;
    auto cached = computedTexts_.constFind(key);
    if (cached != computedTexts_.constEnd()) return *cached;
    QString text;
    try {
      text = computed_[c].text(*dataSet_, index.row());
    } catch (const DatabaseError&) {
      // A look that fails leaves the cell empty rather than stopping the grid's painting.
    }
    // The empty text of a failed look is cached as well, so the look is not repeated on every
    // repaint until the rows change.
    computedTexts_.insert(key, text);
    return text;
  }
  if (role == Qt::DisplayRole) return dataSet_->ShownText(index.row(), index.column());
  if (role == Qt::EditRole) return dataSet_->ShownValue(index.row(), index.column());
  return {};
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole || orientation != Qt::Horizontal || !dataSet_ || section < 0 ||
      section >= columns_) {
    return QAbstractTableModel::headerData(section, orientation, role);
  }
  if (section >= fieldCount()) return computed_[size_t(section - fieldCount())].name;
  return dataSet_->Field(section).FieldName();
}

bool DataSetModel::canFetchMore(const QModelIndex& parent) const {
  return !parent.isValid() && dataSet_ && dataSet_->CanFetchMore() && !dataSet_->ControlsDisabled();
}

void DataSetModel::fetchMore(const QModelIndex& parent) {
  if (!canFetchMore(parent)) return;
  // Called from the view's layout: a failed read is shown once the layout has ended, and the
  // dataset offers no more rows, so the grid does not ask again.
  try {
    dataSet_->FetchMore();
  } catch (const DatabaseError& error) {
    const QString text = error.text();
    QMetaObject::invokeMethod(
        this, [text] { runCommand([&text] { throw DatabaseError(text); }); }, Qt::QueuedConnection);
  }
}

void DataSetModel::setCurrentRow(int row) {
  if (!dataSet_ || !dataSet_->Active() || row == currentRow()) return;
  // Leaving a row being appended or edited posts it; a refused post is the user's error box.
  runCommand([&] { dataSet_->SetRecNo(row + 1); });
}

void DataSetModel::DataSetReset() {
  beginResetModel();
  forgetComputed();
  columns_ = dataSet_ ? fieldCount() + int(computed_.size()) : 0;
  rows_ = dataSet_ ? dataSet_->ShownRowCount() : 0;
  endResetModel();
}

void DataSetModel::RowInserted(int row) {
  // An insertion shifts the rows after it, so cached texts keyed by row number no longer match
  // their rows.
  forgetComputed();
  beginInsertRows(QModelIndex(), row, row);
  ++rows_;
  endInsertRows();
}

// Fetched rows come after those already known, so the cached computed texts keep their rows and
// are not dropped.
void DataSetModel::RowsFetched(int first, int count) {
  beginInsertRows(QModelIndex(), first, first + count - 1);
  rows_ += count;
  endInsertRows();
}

void DataSetModel::RowRemoved(int row) {
  forgetComputed();
  beginRemoveRows(QModelIndex(), row, row);
  --rows_;
  endRemoveRows();
  // The rows after it moved up: their record numbers changed.
  const int last = rowCount() - 1;
  // Skipped when the removed row was the last, because no row moved up.
  if (row <= last && columns_ > 0) emit dataChanged(index(row, 0), index(last, columns_ - 1));
}

void DataSetModel::RowChanged(int row) {
  forgetComputed();
  if (row >= 0 && row < rowCount() && columns_ > 0) {
    emit dataChanged(index(row, 0), index(row, columns_ - 1));
  }
}

void DataSetModel::CurrentRowChanged(int row) { emit currentRowChanged(row); }

// With dataSet_ null, neither a later SetDataSet nor the destructor calls RemoveListener on the
// destroyed dataset.
void DataSetModel::DataSetDestroyed() {
  beginResetModel();
  dataSet_ = nullptr;
  columns_ = 0;
  rows_ = 0;
  endResetModel();
}

}  // namespace tandor
