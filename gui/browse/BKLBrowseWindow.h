#pragma once

#include <QMainWindow>
#include <functional>
#include <string>
#include <vector>

#include "browse/row_order.h"
#include "gui/browse/BKLInspectorTableModel.h"
#include "platform/NotificationCenter.h"

class QTableView;

namespace tavrin {

// What the two inspectors and the export window share: a table of library rows that is rebuilt
// from the files when the window is shown and whenever the named notification is posted while
// it is visible (a hidden window rebuilds when it is next shown), keeping the column the user
// sorted by.
class BKLBrowseWindow : public QMainWindow {
    Q_OBJECT

public:
    ~BKLBrowseWindow() override;

    // Rebuilds the table and brings the window to the front.
    void showWindow();
    // Rebuilds the rows from the library and shows them.
    virtual void updateTableDisplay() = 0;

protected:
    BKLBrowseWindow(const char* notification, QWidget* parent);

    // Shows the rows in table, under the given columns; sorting goes to sortRows.
    void setUpTable(QTableView* table, std::vector<BKLInspectorTableModel::Column> columns,
                    BKLInspectorTableModel::Rows rows);
    // The rows are new: sorts them as the table was sorted, then shows them.
    void reloadTable();
    // The notification's handler: rebuilds now when visible, else at the next show.
    void handleNotification();

    QTableView* table_ = nullptr;
    BKLInspectorTableModel* tableModel_ = nullptr;

private:
    // Wide enough for every column of the table as it now stands, as high as the interface file
    // has it, within the screen's free area.
    void fitFirstSizeToScreen();

    NotificationCenter::Token token_ = 0;
    bool shownBefore_ = false;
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
