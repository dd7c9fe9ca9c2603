#include "gui/browse/BKLBrowseWindow.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLayout>
#include <QLocale>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTableView>
#include <QWindow>
#include <algorithm>

namespace tavrin {

BKLBrowseWindow::BKLBrowseWindow(const char* notification, QWidget* parent) : QMainWindow(parent) {
    token_ = NotificationCenter::defaultCenter().addObserver(
        notification, NotificationCenter::ObjectHandler(
                          [this](const std::string& fileName) { handleNotification(fileName); }));
    readingLabel_ = new QLabel(this);
    readingLabel_->setObjectName(QStringLiteral("readingLabel"));
    statusBar()->addWidget(readingLabel_);
    statusBar()->setSizeGripEnabled(false);
    statusBar()->hide();
}

BKLBrowseWindow::~BKLBrowseWindow() {
    NotificationCenter::defaultCenter().removeObserver(token_);
}

void BKLBrowseWindow::showWindow() {
    updateTableDisplay();
    if (!shownBefore_) {
        fitFirstSizeToScreen();
        if (tableModel_->rowCount() == 0) fittedEmpty_ = size();
    }
    shownBefore_ = true;
    show();
    raise();
    activateWindow();
}

void BKLBrowseWindow::fitFirstSizeToScreen() {
    // The columns as resizeColumns sizes them; the last one stretches, so its own width is asked
    // of its contents and title rather than read from the header.
    int width = 0;
    for (const int columnWidth : contentWidths()) width += columnWidth;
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

void BKLBrowseWindow::updateTableDisplay() {
    source_->refresh();
}

bool BKLBrowseWindow::readingLibrary() const {
    return source_->reading();
}

bool BKLBrowseWindow::finishReading(int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (readingLibrary() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    return !readingLibrary();
}

QString BKLBrowseWindow::readingText() const {
    return statusBar()->isVisible() ? readingLabel_->text() : QString();
}

void BKLBrowseWindow::handleNotification(const std::string& fileName) {
    if (!isVisible()) return;
    if (fileName.empty()) return updateTableDisplay();
    keepingSelection_ = true;
    const auto row = source_->updateFile(fileName, currentSort());
    if (selectedName() != selectedName_) selectRowNamed(selectedName_);
    keepingSelection_ = false;
    selectedName_ = selectedName();
    if (row) fitColumnsToRow(static_cast<int>(*row));
}

void BKLBrowseWindow::setUpTable(QTableView* table,
                                 std::vector<BKLInspectorTableModel::Column> columns,
                                 BKLLibraryRowSource& source, BKLInspectorTableModel::Rows rows) {
    table_ = table;
    source_ = &source;
    sortRows_ = rows.sort;
    tableModel_ = new BKLInspectorTableModel(std::move(columns), std::move(rows), this);
    source.connect(tableModel_, [this](std::size_t done, std::size_t total,
                                       std::optional<BKLLibraryRowSource::Outcome> ended) {
        showProgress(done, total, ended);
    });
    table_->setModel(tableModel_);
    connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!keepingSelection_) selectedName_ = selectedName();
    });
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

void BKLBrowseWindow::showProgress(std::size_t done, std::size_t total,
                                   std::optional<BKLLibraryRowSource::Outcome> ended) {
    if (ended) {
        statusBar()->hide();
        return lookEnded(*ended);
    }
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    // The first rows of an empty table give the columns, and a window fitted to none, a size.
    if (!sizedToRows_ && tableModel_->rowCount() > 0) {
        resizeColumns();
        fitToFirstRows();
    }
    readingLabel_->setText(QStringLiteral("Reading %1 of %2 designs\u2026")
                               .arg(english.toString(static_cast<qulonglong>(done)),
                                    english.toString(static_cast<qulonglong>(total))));
    statusBar()->show();
}

void BKLBrowseWindow::lookEnded(BKLLibraryRowSource::Outcome outcome) {
    using Outcome = BKLLibraryRowSource::Outcome;
    if (outcome == Outcome::Unchanged) return;
    keepingSelection_ = true;
    if (outcome == Outcome::Changed || currentSort())
        reloadTable();
    else
        resizeColumns();
    selectRowNamed(selectedName_);
    keepingSelection_ = false;
    selectedName_ = selectedName();
    fitToFirstRows();
}

void BKLBrowseWindow::fitToFirstRows() {
    if (tableModel_->rowCount() == 0) return;
    sizedToRows_ = true;
    if (fittedEmpty_ && size() == *fittedEmpty_) fitFirstSizeToScreen();
    fittedEmpty_.reset();
}

std::optional<RowSort> BKLBrowseWindow::currentSort() const {
    const QHeaderView* header = table_->horizontalHeader();
    const int column = header->sortIndicatorSection();
    if (column < 0 || column >= tableModel_->columnCount()) return std::nullopt;
    return RowSort{tableModel_->keyOfColumn(column),
                   header->sortIndicatorOrder() == Qt::AscendingOrder};
}

void BKLBrowseWindow::fitColumnsToRow(int index) {
    QHeaderView* header = table_->horizontalHeader();
    // The stretched last column takes what is left over, whatever its contents.
    for (int column = 0; column + 1 < tableModel_->columnCount(); ++column) {
        const int wanted = cellWidth(index, column);
        if (wanted > header->sectionSize(column)) header->resizeSection(column, wanted);
    }
}

std::string BKLBrowseWindow::selectedName() const {
    const QModelIndexList rows = table_->selectionModel()->selectedRows();
    if (rows.isEmpty() || rows.front().row() >= tableModel_->rowCount()) return {};
    return tableModel_->rowAt(rows.front().row()).valueForKey("filename").stringValue();
}

void BKLBrowseWindow::selectRowNamed(const std::string& name) {
    if (name.empty()) return;
    for (int row = 0; row < tableModel_->rowCount(); ++row) {
        if (tableModel_->rowAt(row).valueForKey("filename").stringValue() != name) continue;
        table_->selectRow(row);
        return;
    }
}

void BKLBrowseWindow::reloadTable() {
    if (const auto sort = currentSort()) sortRows_(sort->key, sort->ascending);
    tableModel_->reload();
    resizeColumns();
}

void BKLBrowseWindow::resizeColumns() {
    // The stretched last column never narrows below the width it had when it became the last
    // (the default width after a reload): sized to its contents first, that is its floor.
    QHeaderView* header = table_->horizontalHeader();
    header->setStretchLastSection(false);
    const std::vector<int> widths = contentWidths();
    for (int column = 0; column < static_cast<int>(widths.size()); ++column)
        header->resizeSection(column, widths[static_cast<std::size_t>(column)]);
    header->setStretchLastSection(true);
}

int BKLBrowseWindow::cellWidth(int row, int column) const {
    const QAbstractItemView* view = table_;
    // The text stops short of the grid line at the cell's right.
    const int grid = table_->showGrid() ? 1 : 0;
    return view->sizeHintForIndex(tableModel_->index(row, column)).width() + grid;
}

std::vector<int> BKLBrowseWindow::contentWidths() const {
    // The rows in view and the first ones; of those, the few longest texts of a column are
    // measured. Measuring every cell of 10,000 rows would hold the GUI thread for a second.
    constexpr int kRowsLooked = 500;
    constexpr std::size_t kTextsMeasured = 4;
    const int rows = tableModel_->rowCount();
    std::vector<int> looked;
    for (int row = 0; row < std::min(rows, kRowsLooked); ++row) looked.push_back(row);
    const int top = std::max(table_->rowAt(0), kRowsLooked);
    const int bottom = table_->rowAt(table_->viewport()->height() - 1);
    for (int row = top; row <= (bottom < 0 ? rows - 1 : bottom) && row < rows; ++row)
        looked.push_back(row);

    const QHeaderView* header = table_->horizontalHeader();
    std::vector<int> widths;
    for (int column = 0; column < tableModel_->columnCount(); ++column) {
        const std::string& key = tableModel_->keyOfColumn(column);
        std::vector<std::pair<std::size_t, int>> longest;  // text length, row
        for (const int row : looked)
            longest.emplace_back(cellText(tableModel_->rowAt(row).valueForKey(key)).size(), row);
        const auto measured = std::min(longest.size(), kTextsMeasured);
        std::partial_sort(longest.begin(), longest.begin() + static_cast<std::ptrdiff_t>(measured),
                          longest.end(), std::greater<>());
        int width = header->sectionSizeHint(column);
        for (std::size_t i = 0; i < measured; ++i)
            width = std::max(width, cellWidth(longest[i].second, column));
        widths.push_back(width);
    }
    return widths;
}

}  // namespace tavrin
