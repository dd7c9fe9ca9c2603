/*
 * Serves a list of files to Qt views as a read-only table of text, and reorders the list itself
 * when asked to sort. Cells and sorting both go through the column keys: data() passes the key at
 * the column's index to BKLFile::valueForKey, and sort() uses it to choose the comparison.
 * setFiles() swaps the list under a model reset, while sort() remaps the persistent indexes so
 * that they stay on their files.
 */
#include "gui/sheets/BKLOpenSheetTableModel.h"

#include <algorithm>
#include <numeric>

namespace tavrin {

namespace {

// Both arrays are indexed by column, so they must keep the same order and hold kColumnCount
// entries.
constexpr const char* kColumns[] = {"fileName", "fileDate"};
constexpr const char* kTitles[] = {"Name", "Date Modified"};
constexpr int kColumnCount = 2;

}  // namespace

const char* BKLOpenSheetTableModel::columnIdentifier(int column) {
    return kColumns[column];
}

void BKLOpenSheetTableModel::setFiles(std::vector<BKLFile> files) {
    beginResetModel();
    files_ = std::move(files);
    endResetModel();
}

int BKLOpenSheetTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(files_.size());
}

int BKLOpenSheetTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant BKLOpenSheetTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || role != Qt::DisplayRole) return {};
    const BKLFile& file = files_[static_cast<std::size_t>(index.row())];
    return QString::fromStdString(file.valueForKey(kColumns[index.column()]));
}

QVariant BKLOpenSheetTableModel::headerData(int section, Qt::Orientation orientation,
                                            int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= kColumnCount) return {};
    if (role == Qt::DisplayRole) return QString(kTitles[section]);
    // A first click on a column head sorts it ascending.
    if (role == Qt::InitialSortOrderRole) return static_cast<int>(Qt::AscendingOrder);
    return {};
}

void BKLOpenSheetTableModel::sort(int column, Qt::SortOrder order) {
    if (column < 0 || column >= kColumnCount) return;
    const std::string key = kColumns[column];
    // Dates are ordered by modification time, not by the text the cell shows.
    const bool byTime = key == "fileDate";
    std::vector<int> permutation(files_.size());
    std::iota(permutation.begin(), permutation.end(), 0);
    const auto precedes = [&](const BKLFile& x, const BKLFile& y) {
        return byTime ? x.modified() < y.modified() : x.valueForKey(key) < y.valueForKey(key);
    };
    std::stable_sort(permutation.begin(), permutation.end(), [&](int a, int b) {
        const BKLFile& x = files_[static_cast<std::size_t>(a)];
        const BKLFile& y = files_[static_cast<std::size_t>(b)];
        // Swapping the arguments, rather than negating the result, keeps equal files in their
        // current order when descending too.
        return order == Qt::AscendingOrder ? precedes(x, y) : precedes(y, x);
    });

    // Must precede any change to files_, since views save their state on this signal.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<BKLFile> sorted;
    sorted.reserve(files_.size());
    std::vector<int> newRow(files_.size());
    for (std::size_t i = 0; i < permutation.size(); ++i) {
        sorted.push_back(files_[static_cast<std::size_t>(permutation[i])]);
        // newRow inverts the permutation: {2, 0, 1} gives {1, 2, 0}, so the file at old row 2
        // moves to row 0.
        newRow[static_cast<std::size_t>(permutation[i])] = static_cast<int>(i);
    }
    files_ = std::move(sorted);
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& index : before)
        after.append(this->index(newRow[static_cast<std::size_t>(index.row())], index.column()));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

}  // namespace tavrin
