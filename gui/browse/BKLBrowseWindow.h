#pragma once

#include <QMainWindow>
#include <QSize>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "browse/row_order.h"
#include "gui/browse/BKLInspectorTableModel.h"
#include "gui/browse/BKLLibraryRowSource.h"
#include "platform/NotificationCenter.h"

class QLabel;
class QTableView;

namespace tavrin {

// What the two inspectors and the export window share: a table of library rows, read on the
// library reader's thread when the window is shown (the files added or modified since the last
// look) and filled as they come, with "Reading n of m designs…" below it while a long read goes
// on. A save of one design (the named notification) reads that one file at once while the window
// is visible; a hidden window looks again when it is next shown. The column the user sorted by
// and the selected design are kept.
class BKLBrowseWindow : public QMainWindow {
    Q_OBJECT

public:
    ~BKLBrowseWindow() override;

    // Looks at the library and brings the window to the front.
    void showWindow();
    // Looks at the library again: the rows follow as the files are read.
    void updateTableDisplay();
    // Whether a look at the library is under way.
    bool readingLibrary() const;
    // Runs the event loop until the look under way has ended, for pictures and tests that need
    // every row; false when it is still going after timeoutMs.
    bool finishReading(int timeoutMs = 30000);
    // The text below the table while a look goes on; empty when none is showing.
    QString readingText() const;

protected:
    BKLBrowseWindow(const char* notification, QWidget* parent);

    // Shows the rows of source in table, under the given columns; sorting goes to rows.sort.
    void setUpTable(QTableView* table, std::vector<BKLInspectorTableModel::Column> columns,
                    BKLLibraryRowSource& source, BKLInspectorTableModel::Rows rows);
    // The rows are new: sorts them as the table was sorted, then shows them.
    void reloadTable();
    // The notification's handler: reads the file saved when visible, else looks at the next show.
    void handleNotification(const std::string& fileName = {});
    // The "filename" cell of the selected row; empty when none is selected.
    std::string selectedName() const;
    void selectRowNamed(const std::string& name);

    QTableView* table_ = nullptr;
    BKLInspectorTableModel* tableModel_ = nullptr;

private:
    // Wide enough for every column of the table as it now stands, as high as the interface file
    // has it, within the screen's free area.
    void fitFirstSizeToScreen();
    void showProgress(std::size_t done, std::size_t total,
                      std::optional<BKLLibraryRowSource::Outcome> ended);
    void lookEnded(BKLLibraryRowSource::Outcome outcome);
    // The first rows are in: a window whose first size was fitted to an empty table is fitted
    // again, unless it has another size by then.
    void fitToFirstRows();
    // The sort the header shows; none when the rows stand in folder order.
    std::optional<RowSort> currentSort() const;
    // Every column as wide as its contents, the last one stretched.
    void resizeColumns();
    // How wide the cell must be for its whole text.
    int cellWidth(int row, int column) const;
    // How wide each column's contents and title are.
    std::vector<int> contentWidths() const;
    // Widens the columns the row at index needs wider.
    void fitColumnsToRow(int index);

    NotificationCenter::Token token_ = 0;
    BKLLibraryRowSource* source_ = nullptr;
    QLabel* readingLabel_ = nullptr;
    bool shownBefore_ = false;
    // The first size was fitted to an empty table: fitted again to the first rows read, unless
    // the window has another size by then.
    std::optional<QSize> fittedEmpty_;
    // Whether the columns have been sized to rows yet.
    bool sizedToRows_ = false;
    std::string selectedName_;
    bool keepingSelection_ = false;
    std::function<void(const std::string&, bool)> sortRows_;
};

// Sorts a window's rows of any row type by column key.
template <class Row>
BKLInspectorTableModel::Rows rowsOf(std::vector<Row>& rows) {
    return {
        [&rows] { return static_cast<int>(rows.size()); },
        [&rows](int i) -> const KeyedRow& { return rows[static_cast<std::size_t>(i)]; },
        [&rows](const std::string& key, bool ascending) { sortRowsByKey(rows, key, ascending); }};
}

}  // namespace tavrin
