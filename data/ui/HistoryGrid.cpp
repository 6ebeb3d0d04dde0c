#include "data/ui/HistoryGrid.h"

#include <QHeaderView>
#include <QIdentityProxyModel>

#include "data/AdoConnection.h"
#include "data/CsvText.h"
#include "data/DataModule.h"
#include "data/DataSetModel.h"
#include "platform/MessageService.h"

namespace tandor {
namespace {

const QString kDeleteCaption = QStringLiteral("删除提示");

// The columns of a grid over a shared result set: the dataset's fields under the grid's own
// titles. Which fields show, and in which order, the grid's header decides.
class GridColumns final : public QIdentityProxyModel {
 public:
  GridColumns(DataSetModel& source, QObject* parent) : QIdentityProxyModel(parent) {
    setSourceModel(&source);
  }
  void setTitle(int column, const QString& title) { titles_[column] = title; }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && titles_.contains(section)) {
      return titles_.value(section);
    }
    return QIdentityProxyModel::headerData(section, orientation, role);
  }

 private:
  QHash<int, QString> titles_;
};

}  // namespace

QTableView* MakeHistoryGrid(QWidget* parent, const char* name, DataSetModel& source,
                            const QList<GridColumn>& columns, int rowHeight) {
  auto* grid = new QTableView(parent);
  grid->setObjectName(QString::fromLatin1(name));
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid->setSelectionMode(QAbstractItemView::SingleSelection);
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->verticalHeader()->hide();
  grid->verticalHeader()->setMinimumSectionSize(rowHeight);
  grid->verticalHeader()->setDefaultSectionSize(rowHeight);
  grid->horizontalHeader()->setHighlightSections(false);
  grid->horizontalHeader()->setStretchLastSection(true);

  auto* model = new GridColumns(source, grid);
  for (const GridColumn& column : columns) {
    if (!column.title.isEmpty()) model->setTitle(source.fieldColumn(column.field), column.title);
  }
  grid->setModel(model);

  // The field list of a shared result set is fixed, so the positions are known once.
  struct Placed {
    int field;
    bool shown;
    int width;
  };
  QList<Placed> layout;
  for (const GridColumn& column : columns) {
    const int field = source.fieldColumn(column.field);
    if (field >= 0) layout.append({field, !column.title.isEmpty(), column.width});
  }
  auto arrange = [grid, layout] {
    QHeaderView* header = grid->horizontalHeader();
    for (int column = 0; column < header->count(); ++column) header->setSectionHidden(column, true);
    for (int position = 0; position < layout.size(); ++position) {
      header->moveSection(header->visualIndex(layout[position].field), position);
      header->setSectionHidden(layout[position].field, !layout[position].shown);
      grid->setColumnWidth(layout[position].field, layout[position].width);
    }
  };
  arrange();
  QObject::connect(model, &QAbstractItemModel::modelReset, grid, arrange);

  QObject::connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, &source,
                   [&source](const QModelIndex& current) {
                     if (current.isValid()) source.setCurrentRow(current.row());
                   });
  QObject::connect(&source, &DataSetModel::currentRowChanged, grid, [grid](int row) {
    if (row >= 0 && grid->currentIndex().row() != row) grid->selectRow(row);
  });
  return grid;
}

namespace {

QList<int> ShownColumns(const QTableView* grid) {
  const QHeaderView* header = grid->horizontalHeader();
  QList<int> columns;
  for (int visual = 0; visual < header->count(); ++visual) {
    const int logical = header->logicalIndex(visual);
    if (!header->isSectionHidden(logical)) columns.append(logical);
  }
  return columns;
}

}  // namespace

QStringList ShownTitles(const QTableView* grid) {
  QStringList titles;
  for (const int column : ShownColumns(grid))
    titles.append(grid->model()->headerData(column, Qt::Horizontal).toString());
  return titles;
}

void WriteShownRows(const QTableView* grid, const QStringList& leading, CsvWriter& csv) {
  const QAbstractItemModel* model = grid->model();
  const QList<int> columns = ShownColumns(grid);
  // A grid over a result set reads its texts straight from the rows, as the model would give
  // them, without a model index and a variant per cell.
  const auto* proxy = qobject_cast<const QAbstractProxyModel*>(model);
  const auto* source = proxy ? qobject_cast<const DataSetModel*>(proxy->sourceModel()) : nullptr;
  AdoQuery* rows = source ? source->DataSet() : nullptr;
  // Every row of the result set, also those the grid has not scrolled to yet.
  if (rows) rows->FetchAll();
  while (!rows && model->canFetchMore(QModelIndex()))
    const_cast<QAbstractItemModel*>(model)->fetchMore(QModelIndex());
  const int rowCount = rows ? rows->ShownRowCount() : model->rowCount();
  csv.Reserve(csv.Bytes().size() + qsizetype(rowCount) * (columns.size() + leading.size()) * 12);
  for (int row = 0; row < rowCount; ++row) {
    for (const QString& field : leading) csv.Field(field);
    for (const int column : columns) {
      // Computed columns (after the result set's fields) come from the model.
      csv.Field(rows && column < rows->FieldCount() ? rows->ShownText(row, column)
                : source                            ? source->index(row, column).data().toString()
                                                    : model->index(row, column).data().toString());
    }
    csv.EndRecord();
  }
}

QMenu* MakeDeleteMenu(QWidget* parent, const QString& title, const QString& allCaption,
                      const char* oneName, QAction** one, const char* allName, QAction** all) {
  auto* menu = new QMenu(parent);
  menu->addAction(title)->setEnabled(false);
  menu->addSeparator();
  *one = menu->addAction(QStringLiteral("删除此条记录"));
  (*one)->setObjectName(QString::fromLatin1(oneName));
  menu->addSeparator();
  *all = menu->addAction(allCaption);
  (*all)->setObjectName(QString::fromLatin1(allName));
  return menu;
}

void AttachDeleteMenu(QTableView* grid, QMenu* menu) {
  grid->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(grid, &QWidget::customContextMenuRequested, menu,
                   [grid, menu](const QPoint& at) {
                     const QModelIndex index = grid->indexAt(at);
                     if (index.isValid()) grid->selectRow(index.row());
                     menu->popup(grid->viewport()->mapToGlobal(at));
                   });
}

void DeleteCurrentRow(AdoQuery& results) {
  MessageService& messages = MessageService::instance();
  if (results.IsEmpty()) {
    messages.information(QStringLiteral("提示：暂时无记录可删除！"), kDeleteCaption);
    return;
  }
  if (messages.question(QStringLiteral("友情提示：您确认要删除此条数据吗？"), kDeleteCaption,
                        QuestionButtons::OkCancel) == Answer::Ok) {
    results.Delete();
  }
}

void DeleteShownRows(AdoQuery& results) {
  MessageService& messages = MessageService::instance();
  if (results.IsEmpty()) {
    messages.information(QStringLiteral("提示：暂时无记录可清空！"), kDeleteCaption);
    return;
  }
  if (messages.question(QStringLiteral("您确认要清空所有数据吗？\r\r"
                                       "友情提示：该数据清空后将不可恢复，请慎重操作！"),
                        kDeleteCaption, QuestionButtons::OkCancel) != Answer::Ok) {
    return;
  }
  // The rows the set holds once the question is answered (events that ran while it was open may
  // have reloaded it), also those the grid has not scrolled to yet; one transaction, so all of
  // them go or none.
  try {
    Transaction transaction(*results.Connection());
    results.DeleteAll();
    transaction.Commit();
  } catch (...) {
    // Every delete was undone: the grid shows again what is stored.
    results.Requery();
    throw;
  }
}

}  // namespace tandor
