/*
 * Shows the coefficients of the designer's current design in a table and exports them to the
 * clipboard or a file. The designer's signals drive it: designShown refills the table and
 * staleChanged mutes it. The table and the clipboard text come from the same item model, while
 * saving goes back to the model's design record. Whether a design exists is judged by the
 * designer's chart array, not by the coefficient lists.
 */
#include "gui/filter/BKLWinFilterCoefficients.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardItemModel>
#include <algorithm>

#include "browse/export_literals.h"
#include "browse/fir_export_text.h"
#include "filter/BKLFilterDesignerModel.h"
#include "gui/filter/BKLWinFilterDesign.h"
#include "platform/atomic_write.h"
#include "ui_BKLWinFilterCoefficients.h"

namespace tavrin {

namespace {

// A double in the shortest text that reads back as the same number.
QString shortest(double value) {
    return QString::fromStdString(shortestReal(value));
}

// The order matches the cells that updateTable puts in each row.
const char* const kColumnTitles[] = {"n", "Double", "Quantised", "Integer"};

// The save dialog's formats, in the order of its filters.
struct SaveFormat {
    const char* filter;
    FirExportFormat format;
};
const SaveFormat kSaveFormats[] = {
    {"CSV (*.csv)", FirExportFormat::Csv},
    {"C array (*.h)", FirExportFormat::CHeader},
    {"Python list (*.py)", FirExportFormat::Python},
    {"MATLAB/Octave vector (*.m)", FirExportFormat::Matlab},
    {"JSON (*.json)", FirExportFormat::Json},
};

}  // namespace

BKLWinFilterCoefficients::BKLWinFilterCoefficients(BKLFilterDesignerModel& model,
                                                   BKLWinFilterDesign& designer, QWidget* parent)
    : QMainWindow(parent),
      ui_(std::make_unique<Ui::BKLWinFilterCoefficients>()),
      filterDesignModel_(model),
      designer_(designer),
      rows_(new QStandardItemModel(this)) {
    ui_->setupUi(this);
    ui_->table->setModel(rows_);
    ui_->table->verticalHeader()->hide();
    ui_->table->horizontalHeader()->setStretchLastSection(true);
    connect(ui_->copyBut, &QPushButton::clicked, this, &BKLWinFilterCoefficients::copyRows);
    connect(ui_->saveAsBut, &QPushButton::clicked, this,
            &BKLWinFilterCoefficients::saveAsMenuItem);
    connect(&designer_, &BKLWinFilterDesign::designShown, this,
            &BKLWinFilterCoefficients::updateTable);
    connect(&designer_, &BKLWinFilterDesign::staleChanged, this,
            &BKLWinFilterCoefficients::setStale);
    // A design may already be on show when this window is created, and its signal has then passed.
    updateTable();
}

BKLWinFilterCoefficients::~BKLWinFilterCoefficients() = default;

// Refills before showing, so the window opens on the designer's present state.
void BKLWinFilterCoefficients::showBKLWinFilterCoefficients() {
    updateTable();
    show();
    raise();
    activateWindow();
}

void BKLWinFilterCoefficients::updateTable() {
    const bool designed = !designer_.theMagPhaseArray().empty();
    // Stands in for the coefficient lists while there is no design, which leaves the table without
    // rows.
    const std::vector<double> none;
    const std::vector<double>& doubles = designed ? filterDesignModel_.filterCoefficients() : none;
    const std::vector<double>& quantised =
        designed ? filterDesignModel_.filterPrecisionCoefficients() : none;
    const std::vector<std::int32_t>& integers = filterDesignModel_.integerCoefficients();
    // Integers that are all zero count as none: the Integer column stays blank and the title says
    // double precision.
    const bool fixedPoint = designed && !integers.empty() &&
                            std::any_of(integers.begin(), integers.end(),
                                        [](std::int32_t q) { return q != 0; });
    // Clearing the model drops its columns and headers as well as its rows, so both are set again
    // each time.
    rows_->clear();
    rows_->setColumnCount(4);
    for (int c = 0; c < 4; ++c)
        rows_->setHeaderData(c, Qt::Horizontal, QString::fromLatin1(kColumnTitles[c]));
    for (std::size_t n = 0; n < doubles.size(); ++n) {
        // Each cell gets an item, even when its text is empty, because copiedText dereferences the
        // item of every row and column. The size checks leave a cell blank where a list is shorter
        // than the doubles.
        QList<QStandardItem*> row{
            new QStandardItem(QString::number(n)), new QStandardItem(shortest(doubles[n])),
            new QStandardItem(n < quantised.size() ? shortest(quantised[n]) : QString()),
            new QStandardItem(fixedPoint && n < integers.size() ? QString::number(integers[n])
                                                                 : QString())};
        for (QStandardItem* cell : row) cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        rows_->appendRow(row);
    }
    const QString name = designer_.sheets().designTitle();
    ui_->designLabel->setText(
        designed ? QStringLiteral("%1: %2 taps%3")
                       .arg(name)
                       .arg(doubles.size())
                       .arg(fixedPoint ? QString() : QStringLiteral(", double precision"))
                 : QStringLiteral("No design yet: press Design in the filter designer."));
    // Without a design there is nothing to copy or save.
    ui_->copyBut->setEnabled(designed);
    ui_->saveAsBut->setEnabled(designed);
    ui_->table->resizeColumnsToContents();
}

void BKLWinFilterCoefficients::setStale(bool stale) {
    // Muted like the designer's charts until the next design.
    QPalette palette = ui_->table->palette();
    // Going back takes the colour from the application's palette, since the table's own may
    // already hold the grey.
    palette.setColor(QPalette::Text, stale ? QColor(150, 150, 150) : QApplication::palette().color(
                                                                         QPalette::Text));
    ui_->table->setPalette(palette);
    ui_->table->setToolTip(stale ? QStringLiteral("Out of date: press Design to match the entries")
                                 : QString());
}

QString BKLWinFilterCoefficients::copiedText() const {
    QList<int> chosen;
    // selectedRows reports rows selected across all columns, in no promised order; sorting
    // restores the order of the taps.
    for (const QModelIndex& index : ui_->table->selectionModel()->selectedRows())
        chosen << index.row();
    std::sort(chosen.begin(), chosen.end());
    // No selection means the whole table.
    if (chosen.isEmpty())
        for (int r = 0; r < rows_->rowCount(); ++r) chosen << r;
    QStringList lines;
    QStringList header;
    for (const char* title : kColumnTitles) header << QString::fromLatin1(title);
    lines << header.join(QLatin1Char('\t'));
    // Cells are copied as shown, so a blank Integer cell still gives its tab and the columns stay
    // aligned.
    for (const int r : chosen) {
        QStringList cells;
        for (int c = 0; c < rows_->columnCount(); ++c) cells << rows_->item(r, c)->text();
        lines << cells.join(QLatin1Char('\t'));
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

void BKLWinFilterCoefficients::copyRows() const {
    QApplication::clipboard()->setText(copiedText());
}

// The extension alone picks the format; the numbers written come from the design record, not from
// the table's text. Each way out returns either an empty string for success or a sentence for the
// alert.
QString BKLWinFilterCoefficients::saveCoefficients(const QString& path, bool doubles) const {
    const std::string name = designer_.filterFilename().value_or("untitled");
    const std::filesystem::path target(path.toStdString());
    const std::string extension = target.extension().string();
    for (const SaveFormat& format : kSaveFormats) {
        if (extension != exportExtension(format.format)) continue;
        const FirExportText text =
            firExportText(filterDesignModel_.designRecord(), name, format.format,
                          doubles ? FirExportNumbers::Doubles : FirExportNumbers::Integers);
        // A refusal from the export returns before the target is touched.
        if (!text.refusal.empty()) return QString::fromStdString(text.refusal);
        std::error_code error;
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.text.data());
        // The atomic write replaces the target as a whole, so a failure does not leave a
        // half-written file under that name.
        if (!writeFileAtomically({bytes, text.text.size()}, target, error))
            return QString::fromStdString(writeFailureText(error));
        return {};
    }
    // Reached when no format matched the extension.
    return QStringLiteral("Choose a name ending in .csv, .h, .py, .m or .json.");
}

// Opens the dialog and returns at once; the saving happens in the fileSelected handler. Dialog and
// alert are created on the heap and delete themselves when closed.
void BKLWinFilterCoefficients::saveAsMenuItem() {
    auto* dialog = new QFileDialog(this, QStringLiteral("Save Coefficients As…"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    QStringList filters;
    for (const SaveFormat& format : kSaveFormats) filters << QString::fromLatin1(format.filter);
    // The integers of a fixed-point design, or the doubles of any design.
    filters << QStringLiteral("Double coefficients, CSV (*.csv)")
            << QStringLiteral("Double coefficients, C array (*.h)")
            << QStringLiteral("Double coefficients, Python list (*.py)")
            << QStringLiteral("Double coefficients, MATLAB/Octave vector (*.m)")
            << QStringLiteral("Double coefficients, JSON (*.json)");
    dialog->setNameFilters(filters);
    // The suggested name ends in .csv, the format of the first filter.
    dialog->selectFile(QString::fromStdString(designer_.filterFilename().value_or("untitled")) +
                       QStringLiteral("-coefficients.csv"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QFileDialog::fileSelected, this, [this, dialog](const QString& path) {
        // The filter decides between doubles and integers by its first word, so the double filters
        // must begin with "Double" and the others must not. The format still follows the extension
        // of the chosen path.
        const bool doubles = dialog->selectedNameFilter().startsWith(QStringLiteral("Double"));
        const QString why = saveCoefficients(path, doubles);
        if (why.isEmpty()) return;
        auto* alert = new QMessageBox(QMessageBox::Warning, QStringLiteral("Tavrin"),
                                      QStringLiteral("The coefficients could not be saved."),
                                      QMessageBox::Ok, this);
        alert->setInformativeText(why);
        alert->setAttribute(Qt::WA_DeleteOnClose);
        alert->open();
    });
    dialog->open();
}

}  // namespace tavrin
