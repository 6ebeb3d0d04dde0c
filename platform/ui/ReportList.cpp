#include "platform/ui/ReportList.h"

#include <QHeaderView>
#include <QStyledItemDelegate>

namespace tandor {
namespace {

// Centres and colours the text of the chosen columns, whoever adds the rows.
class ColumnLook final : public QStyledItemDelegate {
 public:
  ColumnLook(std::vector<ListColumn> columns, QObject* parent)
      : QStyledItemDelegate(parent), columns_(std::move(columns)) {}

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    if (index.column() < 0 || static_cast<size_t>(index.column()) >= columns_.size()) return;
    const ListColumn& column = columns_[static_cast<size_t>(index.column())];
    if (column.centred) option->displayAlignment = Qt::AlignCenter;
    if (column.colour.isValid()) option->palette.setColor(QPalette::Text, column.colour);
  }

 private:
  std::vector<ListColumn> columns_;
};

}  // namespace

void configureReportList(QTreeWidget& list, const std::vector<ListColumn>& columns) {
  list.setColumnCount(static_cast<int>(columns.size()));
  QStringList titles;
  for (const ListColumn& column : columns) titles << column.title;
  list.setHeaderLabels(titles);
  for (size_t i = 0; i < columns.size(); ++i) {
    list.setColumnWidth(static_cast<int>(i), columns[i].width);
    if (columns[i].centred)
      list.headerItem()->setTextAlignment(static_cast<int>(i), Qt::AlignCenter);
  }
  list.setItemDelegate(new ColumnLook(columns, &list));
  list.setRootIsDecorated(false);
  list.setUniformRowHeights(true);
  list.setSelectionBehavior(QAbstractItemView::SelectRows);
  list.setSelectionMode(QAbstractItemView::ExtendedSelection);
  list.setEditTriggers(QAbstractItemView::NoEditTriggers);
  list.setAllColumnsShowFocus(true);
  // Grid lines. A style sheet on the items takes their selected look away from the style, so it
  // is given here too: white on a dark band in the active window, dark on a pale band otherwise,
  // readable either way.
  list.setStyleSheet(QStringLiteral(
      "QTreeWidget::item { border-right: 1px solid #d0d0d0; border-bottom: 1px solid #d0d0d0; }"
      "QTreeWidget::item:selected { background: #1e4f9e; color: white; }"
      "QTreeWidget::item:selected:!active { background: #d4dcea; color: black; }"));
}

}  // namespace tandor
