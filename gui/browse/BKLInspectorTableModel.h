#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "browse/KeyedRow.h"

namespace tavrin {

// The table of one browsing window: a column per row key, cells shown as their text (numbers
// right-aligned), sorting handed back to the window, which sorts its rows and reloads.
class BKLInspectorTableModel : public QAbstractTableModel {
public:
    struct Column {
        std::string key;
        QString title;
    };
    // How the table reaches the window's rows.
    struct Rows {
        std::function<int()> count;
        std::function<const KeyedRow&(int row)> at;
        std::function<void(const std::string& key, bool ascending)> sort;
    };

    BKLInspectorTableModel(std::vector<Column> columns, Rows rows, QObject* parent);

    // The rows changed: every view of the table shows them anew.
    void reload();
    // One change of the rows, told around it (before, then after) so that views keep their
    // selection and scroll position: rows first to last inserted, one row removed, one changed.
    void beginInsert(int first, int last) { beginInsertRows({}, first, last); }
    void endInsert() { endInsertRows(); }
    void beginRemove(int row) { beginRemoveRows({}, row, row); }
    void endRemove() { endRemoveRows(); }
    void rowChanged(int row) { emit dataChanged(index(row, 0), index(row, columnCount() - 1)); }
    const std::string& keyOfColumn(int column) const { return columns_.at(column).key; }
    const KeyedRow& rowAt(int row) const { return rows_.at(row); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void sort(int column, Qt::SortOrder order) override;

private:
    std::vector<Column> columns_;
    Rows rows_;
};

}  // namespace tavrin
