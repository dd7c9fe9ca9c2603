/*
 * Presents rows it does not own: counts, cells and sorting go through the callbacks in rows_, and
 * a column's key picks the cell. The owner changes the rows first and then calls reload.
 */
#include "gui/browse/BKLInspectorTableModel.h"

#include "browse/row_order.h"

namespace tavrin {

BKLInspectorTableModel::BKLInspectorTableModel(std::vector<Column> columns, Rows rows,
                                               QObject* parent)
    : QAbstractTableModel(parent), columns_(std::move(columns)), rows_(std::move(rows)) {}

void BKLInspectorTableModel::reload() {
    // Nothing happens between the two calls because the rows have already changed; the reset makes
    // views drop their selection and ask for everything again.
    beginResetModel();
    endResetModel();
}

int BKLInspectorTableModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and cells have no children in a flat table.
    return parent.isValid() ? 0 : rows_.count();
}

int BKLInspectorTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant BKLInspectorTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
    const Object& cell = rows_.at(index.row()).valueForKey(keyOfColumn(index.column()));
    switch (role) {
        case Qt::DisplayRole:
            return QString::fromStdString(cellText(cell));
        case Qt::TextAlignmentRole:
            return isNumericCell(cell) ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                       : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
        default:
            return {};
    }
}

QVariant BKLInspectorTableModel::headerData(int section, Qt::Orientation orientation,
                                            int role) const {
    // Row numbers, other roles and sections out of range get Qt's default header.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    return columns_[section].title;
}

void BKLInspectorTableModel::sort(int column, Qt::SortOrder order) {
    // Qt passes -1 for "no sort column"; the rows then keep their order.
    if (column < 0 || column >= columnCount()) return;
    rows_.sort(keyOfColumn(column), order == Qt::AscendingOrder);
    reload();
}

}  // namespace tavrin
