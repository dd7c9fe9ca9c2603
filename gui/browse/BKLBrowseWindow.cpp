#include "gui/browse/BKLBrowseWindow.h"

#include <QHeaderView>
#include <QLayout>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QWindow>
#include <algorithm>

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
    // The columns as resizeColumnsToContents sizes them; the last one stretches, so its own
    // width is asked of its contents and title rather than read from the header.
    const QHeaderView* header = table_->horizontalHeader();
    const QAbstractItemView* view = table_;
    int width = 0;
    for (int column = 0; column < header->count(); ++column)
        width += std::max(view->sizeHintForColumn(column), header->sectionSizeHint(column));
    // Around the columns: the row titles, the vertical scroll bar a long library needs, the
    // table's frame and the margins of the window's layout.
    if (!table_->verticalHeader()->isHidden())
        width += table_->verticalHeader()->sizeHint().width();
    if (table_->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
        width += table_->verticalScrollBar()->sizeHint().width();
    width += 2 * table_->frameWidth();
    // (The main window's own layout places the central widget edge to edge.)
    for (const QWidget* w = table_->parentWidget(); w; w = w->parentWidget()) {
        const QMargins margins =
            w->contentsMargins() +
            (w != this && w->layout() ? w->layout()->contentsMargins() : QMargins());
        width += margins.left() + margins.right();
        if (w == this) break;
    }
    QSize first(std::max(width, minimumSizeHint().width()), height());
    if (const QScreen* screen = this->screen()) {
        // The title bar and borders stay on screen too, where the window system tells them
        // before the window is shown.
        if (!testAttribute(Qt::WA_WState_Created)) create();
        const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
        first = first.boundedTo(screen->availableGeometry().size() -
                                QSize(frame.left() + frame.right(), frame.top() + frame.bottom()));
    }
    resize(first);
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
    QHeaderView* header = table_->horizontalHeader();
    const int column = header->sortIndicatorSection();
    if (column >= 0 && column < tableModel_->columnCount())
        sortRows_(tableModel_->keyOfColumn(column),
                  header->sortIndicatorOrder() == Qt::AscendingOrder);
    tableModel_->reload();
    // The stretched last column never narrows below the width it had when it became the last
    // (the default width after a reload): sized to its contents first, that is its floor.
    header->setStretchLastSection(false);
    table_->resizeColumnsToContents();
    header->setStretchLastSection(true);
}

}  // namespace tavrin
