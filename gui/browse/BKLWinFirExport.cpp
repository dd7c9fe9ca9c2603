/*
 * Runs the coefficient export as a chain of dialogs that open without blocking, so each step
 * continues in the callback of the one before. A press checks the selected row and stores its file
 * name; the save dialog yields a path and format, an existing file leads to the replace question,
 * and then the model writes. Name, path and format wait in members between these steps and must be
 * set before exportSelectedFilter runs. The hardware button shares the selection check, but reads
 * the design itself and passes it to a separate dialog.
 */
#include "gui/browse/BKLWinFirExport.h"

#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <array>

#include "gui/browse/BKLHardwareExportDialog.h"
#include "gui/widgets/export_alerts.h"
#include "ui_BKLWinFirExport.h"

namespace tavrin {

namespace {

// The save dialog's choices, the first the default.
struct FormatChoice {
    FirExportFormat format;
    // Serves both as the text offered in the dialog and as the key that formatOfNameFilter
    // matches, so the entries must differ from each other.
    const char* nameFilter;
};
constexpr std::array<FormatChoice, 3> kFormatChoices{{
    {FirExportFormat::Csv, "Comma-separated integers (*.csv)"},
    {FirExportFormat::CHeader, "C header (*.h)"},
    {FirExportFormat::Coe, "Coefficient file (*.coe)"},
}};

// Compares the whole filter text, so "C header (*.h)" gives CHeader, while an empty or unknown
// text falls back to Csv.
FirExportFormat formatOfNameFilter(const QString& nameFilter) {
    for (const FormatChoice& choice : kFormatChoices)
        if (nameFilter == QLatin1String(choice.nameFilter)) return choice.format;
    return FirExportFormat::Csv;
}

QString pathText(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

}  // namespace

BKLWinFirExport::BKLWinFirExport(BKLFirExportModel& model, BKLLibraryReader& reader,
                                 QWidget* parent)
    : BKLBrowseWindow(kNotifyNewFiltFile, parent),
      ui_(std::make_unique<Ui::BKLWinFirExport>()),
      firExportModel_(model),
      firFilterArray_(reader, *this, model.library(), DesignFolder::Filter,
                      &BKLFirExportModel::rowOfFile, true),
      hardwareFolder_(QDir::homePath()) {
    ui_->setupUi(this);
    setUpTable(ui_->table,
               {{"filename", QStringLiteral("Filter File")},
                {"filter", QStringLiteral("Filter")},
                {"length", QStringLiteral("Length")},
                {"width", QStringLiteral("Width")}},
               firFilterArray_, rowsOf(firFilterArray_.rows()));
    ui_->exportBut->setToolTip(QStringLiteral("Export Coefficients of Selected Filter"));
    ui_->hardwareBut->setToolTip(
        QStringLiteral("Write a Verilog or VHDL filter of the selected design, with a testbench"));
    connect(ui_->exportBut, &QPushButton::clicked, this, &BKLWinFirExport::pressExportBut);
    connect(ui_->hardwareBut, &QPushButton::clicked, this, &BKLWinFirExport::pressHardwareBut);
    // The activated index is dropped: the export works from the table's selection, just as the
    // button does.
    connect(ui_->table, &QTableView::activated, this, &BKLWinFirExport::pressExportBut);
    // Files may have been added from outside while the user was away.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                // Takes the same path as a new-filter notification; the other application states
                // are ignored.
                if (state == Qt::ApplicationActive) handleNotification();
            });
}

// Defined where ui_BKLWinFirExport.h is included, since deleting ui_ needs the complete type.
BKLWinFirExport::~BKLWinFirExport() = default;

void BKLWinFirExport::showAlert(const QString& message, const QString& informative) {
    QMessageBox* alert = warningAlert(this, message, informative);
    alert->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    alert->open();
}

void BKLWinFirExport::alertInvalidSelection() {
    showAlert(QStringLiteral("A Row must first be selected"), QString());
}

void BKLWinFirExport::alertInvalidCoefficients() {
    showAlert(QString(), QStringLiteral("Filter Coefficient Width must be an Integer Value\n"
                                        "(Not Floating Point)"));
}

// Gate for both buttons. The alerts it shows do not block, so the caller must stop on false rather
// than wait for an answer.
bool BKLWinFirExport::selectFixedPointDesign() {
    const QModelIndexList rows = table_->selectionModel()->selectedRows();
    if (rows.isEmpty()) {
        alertInvalidSelection();
        return false;
    }
    // The table's row number indexes the stored rows directly, so the view has to show them in
    // stored order. A number out of range makes at() throw.
    const BKLInspectFilt& row =
        firFilterArray_.rows().at(static_cast<std::size_t>(rows.front().row()));
    // The name is kept instead of the row number, so a list refresh while a dialog is open cannot
    // redirect the export. It is stored before the width test, so a refused "Double" design also
    // replaces the previous name.
    selectedDotFiltFileName_ = row.text("filename");
    if (row.text("width") != "Double") return true;
    alertInvalidCoefficients();
    return false;
}

void BKLWinFirExport::pressExportBut() {
    if (selectFixedPointDesign()) runSavePanel();
}

void BKLWinFirExport::pressHardwareBut() {
    if (!selectFixedPointDesign()) return;
    // Read again at the time of the press, because the file behind a listed row may have gone
    // since the list was filled.
    auto design = firExportModel_.readFilterDesign(selectedDotFiltFileName_);
    if (!design)
        return showAlert(QStringLiteral("The filter file \"%1\" is missing or cannot be read.")
                             .arg(QString::fromStdString(selectedDotFiltFileName_)),
                         QString());
    // The filter is moved into the dialog, so design must not be used for it afterwards.
    auto* dialog =
        new BKLHardwareExportDialog(std::move(design->filter), design->name, hardwareFolder_, this);
    dialog->setWindowModality(Qt::WindowModal);
    // finished comes on acceptance and on cancel, so the folder is remembered either way. It is
    // read before the dialog is queued for deletion.
    connect(dialog, &QDialog::finished, this, [this, dialog] {
        hardwareFolder_ = dialog->folder();
        dialog->deleteLater();
    });
    dialog->open();
}

void BKLWinFirExport::runSavePanel() {
    auto* panel = new QFileDialog(this);
    panel->setAcceptMode(QFileDialog::AcceptSave);
    panel->setFileMode(QFileDialog::AnyFile);
    // The replace question is asked by this window, about the name with its extension.
    panel->setOption(QFileDialog::DontConfirmOverwrite);
    panel->setOption(QFileDialog::DontUseNativeDialog);
    QStringList nameFilters;
    // Built from the same table that formatOfNameFilter searches, so the chosen text leads back to
    // its format. The first entry is Csv.
    for (const FormatChoice& choice : kFormatChoices) nameFilters << choice.nameFilter;
    panel->setNameFilters(nameFilters);
    panel->setWindowModality(Qt::WindowModal);
    connect(panel, &QDialog::finished, this, [this, panel](int result) {
        // deleteLater only queues the deletion for the event loop, so the panel can still be read
        // in the next statement.
        panel->deleteLater();
        // value(0) gives an empty string when the list is empty, which savePanelDidEnd treats like
        // a cancel.
        savePanelDidEnd(result == QDialog::Accepted, panel->selectedFiles().value(0),
                        formatOfNameFilter(panel->selectedNameFilter()));
    });
    panel->open();
}

// A cancel or an empty path returns before the stored format and path are touched.
void BKLWinFirExport::savePanelDidEnd(bool accepted, const QString& path, FirExportFormat format) {
    if (!accepted || path.isEmpty()) return;
    format_ = format;
    // Has to come before the existence test, which must look at the name that will really be
    // written, not the one typed.
    selectedDotCsvPath_ = exportPathWithExtension(path.toStdString(), format);
    std::error_code ec;
    // symlink_status does not follow links, so a link whose target is gone still counts as
    // existing and raises the question. With ec passed, a failed lookup does not throw but counts
    // as not existing; the export then goes ahead and reports its own failure.
    if (!std::filesystem::exists(std::filesystem::symlink_status(selectedDotCsvPath_, ec)))
        return exportSelectedFilter();
    alertReplaceFile();
}

void BKLWinFirExport::alertReplaceFile() {
    const QString file = QString::fromStdString(selectedDotCsvPath_.filename().string());
    askToReplace(this,
                 QStringLiteral("\"%1\" already exists. Do you want to replace it?").arg(file),
                 QStringLiteral("A file named \"%1\" already exists in \"%2\". Replacing it will "
                                "overwrite its contents.")
                     .arg(file, pathText(selectedDotCsvPath_.parent_path())),
                 [this](bool replace) {
                     // Turns the yes or no answer into the button codes that alertDidEnd takes:
                     // true becomes 1000, false 1001.
                     alertDidEnd(replace ? kAlertFirstButtonReturn : kAlertSecondButtonReturn);
                 });
}

void BKLWinFirExport::alertDidEnd(int returnCode) {
    if (returnCode == kAlertFirstButtonReturn) exportSelectedFilter();
}

// Last step of both routes, with or without the replace question. It works from the stored name,
// path and format alone; success is silent and a failure shows the path with the model's reason.
void BKLWinFirExport::exportSelectedFilter() {
    const BKLFirExportModel::Outcome outcome =
        firExportModel_.openFilterFile(selectedDotFiltFileName_, selectedDotCsvPath_, format_);
    if (outcome.written) return;
    showAlert(QStringLiteral("The coefficients could not be exported to \"%1\".")
                  .arg(pathText(selectedDotCsvPath_)),
              reasonSentence(outcome.reason));
}

}  // namespace tavrin
