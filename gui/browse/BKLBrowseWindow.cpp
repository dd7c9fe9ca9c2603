#include "gui/browse/BKLBrowseWindow.h"

#include <QHeaderView>
#include <QScreen>
#include <QTableView>

namespace tavrin {

BKLBrowseWindow::BKLBrowseWindow(const char* notification, QWidget* parent) : QMainWindow(parent) {
    token_ = NotificationCenter::defaultCenter().addObserver(notification,
                                                             [this] { handleNotification(); });
}

BKLBrowseWindow::~BKLBrowseWindow() {
    NotificationCenter::defaultCenter().removeObserver(token_);
}

void BKLBrowseWindow::showWindow() {
    updateTableDisplay();
    if (!shownBefore_) fitFirstSizeToScreen();
    shownBefore_ = true;
    show();
    raise();
    activateWindow();
}

void BKLBrowseWindow::fitFirstSizeToScreen() {
    const QScreen* screen = this->screen();
    if (!screen) return;
    const QSize room = screen->availableGeometry().size() * 0.8;
    resize(size().boundedTo(room));
}

void BKLBrowseWindow::handleNotification() {
    if (isVisible()) updateTableDisplay();
}

void BKLBrowseWindow::setUpTable(QTableView* table,
                                 std::vector<BKLInspectorTableModel::Column> columns,
                                 BKLInspectorTableModel::Rows rows) {
    table_ = table;
    sortRows_ = rows.sort;
    tableModel_ = new BKLInspectorTableModel(std::move(columns), std::move(rows), this);
    table_->setModel(tableModel_);
    table_->setSortingEnabled(true);
    // No column is sorted until the user asks: rows stand in folder order.
    table_->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    table_->horizontalHeader()->setSectionsMovable(false);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->verticalHeader()->hide();
    // One line of text per row, so that a long library fits the window.
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 8);
    table_->setWordWrap(false);
}

void BKLBrowseWindow::reloadTable() {
    const QHeaderView* header = table_->horizontalHeader();
    const int column = header->sortIndicatorSection();
    if (column >= 0 && column < tableModel_->columnCount())
        sortRows_(tableModel_->keyOfColumn(column),
                  header->sortIndicatorOrder() == Qt::AscendingOrder);
    tableModel_->reload();
    table_->resizeColumnsToContents();
}

}  // namespace tavrin
