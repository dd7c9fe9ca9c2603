#pragma once

#include <QAbstractTableModel>
#include <vector>

#include "gui/sheets/BKLFile.h"

namespace tavrin {

// The open sheet's table: one row per BKLFile, the columns "fileName" and "fileDate" showing the
// row's field of that name. Sorting orders the rows by the name's text or the date's time; a
// selection follows its file.
class BKLOpenSheetTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    // The column identifiers, in column order.
    static const char* columnIdentifier(int column);

    void setFiles(std::vector<BKLFile> files);
    const std::vector<BKLFile>& files() const { return files_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // A column outside the table keeps the rows in the order they were given.
    void sort(int column, Qt::SortOrder order) override;

private:
    std::vector<BKLFile> files_;
};

}  // namespace tavrin
