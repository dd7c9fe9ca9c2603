/*
 * Turns a filter design and the chosen number format into hardware figures, then writes the
 * package. A change of width, shift, rounding or overflow runs updateReport, which makes hardware_
 * anew and shows either its report or its refusal. Exporting is a chain of callbacks: the save
 * dialog's end leads to savePanelDidEnd, which writes at once or asks first, and alertDidEnd then
 * writes or stops. hardware_ and packagePath_ carry the state between those steps. The language
 * does not enter the report, so it is read only when a folder name is proposed and when the
 * package is written.
 */
#include "gui/browse/BKLHardwareExportDialog.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <algorithm>
#include <array>
#include <cmath>
#include <system_error>

#include "gui/plot/chart_style.h"
#include "gui/widgets/export_alerts.h"
#include "gui/widgets/wheel_needs_focus.h"
#include "ui_BKLHardwareExportDialog.h"

namespace tavrin {

namespace fs = std::filesystem;

namespace {

// One item of a pop-up and the value it stands for.
template <class Value>
struct Choice {
    Value value;
    const char* title;
};

// An item's place here is its index in the pop-up, so chosen must be given the same array that
// fillPopup was.
constexpr std::array<Choice<HdlLanguage>, 2> kLanguages{{
    {HdlLanguage::Verilog, "Verilog module + testbench"},
    {HdlLanguage::Vhdl, "VHDL entity + testbench"},
}};
constexpr std::array<Choice<Rounding>, 3> kRoundings{{
    {Rounding::Truncate, "Truncate"},
    {Rounding::HalfUp, "Round half up"},
    {Rounding::Convergent, "Convergent"},
}};
constexpr std::array<Choice<Overflow>, 2> kOverflows{{
    {Overflow::Saturate, "Saturate"},
    {Overflow::Wrap, "Wrap"},
}};

// Fills the pop-up with the choices' titles and selects the one of value.
template <class Value, std::size_t N>
void fillPopup(QComboBox* popup, const std::array<Choice<Value>, N>& choices, Value value) {
    for (const Choice<Value>& choice : choices) {
        popup->addItem(QString::fromUtf8(choice.title));
        // Qt selects the first item added to an empty pop-up, so that one stays selected when
        // value is not among the choices.
        if (choice.value == value) popup->setCurrentIndex(popup->count() - 1);
    }
}

// The value of the pop-up's selected item.
template <class Value, std::size_t N>
Value chosen(const QComboBox* popup, const std::array<Choice<Value>, N>& choices) {
    // The index is -1 when nothing is selected; it is raised to 0, so the first choice is the
    // answer.
    const auto index = static_cast<std::size_t>(std::max(0, popup->currentIndex()));
    return choices[std::min(index, N - 1)].value;
}

// A save dialog that takes the typed name of an existing folder as its choice, where the plain
// one would open that folder: a package folder written before is replaced by choosing it again.
class FolderSavePanel : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

protected:
    // Accepting an existing folder goes straight to done, which ends the dialog; all other input
    // takes the usual route through QFileDialog.
    void accept() override {
        const QFileInfo choice(selectedFiles().value(0));
        const QString name = choice.fileName();
        // The folder being shown does not count as a choice, nor do "." and "..", so typing those
        // still navigates.
        const bool namedFolder = choice.isDir() && !name.isEmpty() && name != QLatin1String(".") &&
                                 name != QLatin1String("..") &&
                                 choice.absoluteFilePath() != directory().absolutePath();
        if (namedFolder) return done(QDialog::Accepted);
        QFileDialog::accept();
    }
};

QString sqnrText(double sqnrDb) {
    if (std::isinf(sqnrDb) && sqnrDb > 0) return QStringLiteral("exact");
    return QString::number(sqnrDb, 'f', 1) + QStringLiteral(" dB");
}

// Whether the worst-case input can overflow the output, and by how much.
QString overflowText(const FixedPointReport& report, int outputWidth) {
    // The width is tested before the shift below, because 2^63 does not fit a signed 64-bit
    // integer. With 16 bits, most is 32767 and the range shown is -32768 to 32767.
    if (!report.overflowPossible || outputWidth >= 64) return QStringLiteral("not possible");
    const std::int64_t most = (std::int64_t{1} << (outputWidth - 1)) - 1;
    return QStringLiteral(
               "possible: the worst-case outputs run from %1 to %2, the output holds "
               "%3 to %4")
        .arg(report.worstOutputLow)
        .arg(report.worstOutputHigh)
        .arg(-most - 1)
        .arg(most);
}

QString pathText(const fs::path& path) {
    return QString::fromStdString(path.string());
}

}  // namespace

// The title must use designName_, since the parameter has been moved from by then. The pop-ups are
// filled before any signal is connected, so filling them computes no report; the one call at the
// end makes the first.
BKLHardwareExportDialog::BKLHardwareExportDialog(BKLFilter filter, std::string designName,
                                                 QString folder, QWidget* parent)
    : QDialog(parent),
      ui_(std::make_unique<Ui::BKLHardwareExportDialog>()),
      filter_(std::move(filter)),
      designName_(std::move(designName)),
      folder_(std::move(folder)) {
    ui_->setupUi(this);
    setWindowTitle(
        QStringLiteral("Export \"%1\" to Hardware").arg(QString::fromStdString(designName_)));
    fillPopups();
    for (QWidget* control : std::initializer_list<QWidget*>{
             ui_->languagePopup, ui_->inputWidthField, ui_->outputWidthField, ui_->outputShiftField,
             ui_->roundingPopup, ui_->overflowPopup})
        wheelNeedsFocus(control);
    for (QSpinBox* field : {ui_->inputWidthField, ui_->outputWidthField, ui_->outputShiftField})
        connect(field, &QSpinBox::valueChanged, this, &BKLHardwareExportDialog::updateReport);
    for (QComboBox* popup : {ui_->roundingPopup, ui_->overflowPopup})
        connect(popup, &QComboBox::currentIndexChanged, this,
                &BKLHardwareExportDialog::updateReport);
    connect(ui_->exportBut, &QPushButton::clicked, this, &BKLHardwareExportDialog::pressExportBut);
    connect(ui_->cancelBut, &QPushButton::clicked, this, &QDialog::reject);
    updateReport();
}

// Defined here, where the Ui class is complete, as the unique_ptr needs to delete it.
BKLHardwareExportDialog::~BKLHardwareExportDialog() = default;

void BKLHardwareExportDialog::fillPopups() {
    // The rounding and overflow first shown are those of a default FixedPointFormat, so a change
    // of its defaults carries over to the dialog.
    const FixedPointFormat defaults;
    fillPopup(ui_->languagePopup, kLanguages, HdlLanguage::Verilog);
    fillPopup(ui_->roundingPopup, kRoundings, defaults.rounding);
    fillPopup(ui_->overflowPopup, kOverflows, defaults.overflow);
}

FixedPointFormat BKLHardwareExportDialog::format() const {
    FixedPointFormat format;
    format.inputWidth = ui_->inputWidthField->value();
    format.outputWidth = ui_->outputWidthField->value();
    format.rounding = chosen(ui_->roundingPopup, kRoundings);
    format.overflow = chosen(ui_->overflowPopup, kOverflows);
    // Below 0 the field shows "Automatic".
    if (const int shift = ui_->outputShiftField->value(); shift >= 0) format.outputShift = shift;
    return format;
}

HdlLanguage BKLHardwareExportDialog::language() const {
    return chosen(ui_->languagePopup, kLanguages);
}

void BKLHardwareExportDialog::updateReport() {
    // The result is kept whole, since the export later writes this very design and not a newly
    // computed one.
    hardware_ = filterHdl(filter_, designName_, format());
    if (!hardware_.design) return showRefusal(hardware_.refusal);
    showReport(hardware_.report, *hardware_.design);
}

// Setting the shift field's maximum must stay the last step. If it falls below the field's value,
// Qt lowers the value and emits valueChanged, which runs updateReport inside this call and
// replaces hardware_, to which both parameters refer. An accumulator of 40 bits allows shifts up
// to 39.
void BKLHardwareExportDialog::showReport(const FixedPointReport& report, const HdlDesign& design) {
    const QString bits = QStringLiteral("%1 bits");
    ui_->accumulatorValue->setText(bits.arg(report.accumulatorWidth));
    ui_->shiftValue->setText(bits.arg(report.outputShift));
    ui_->multipliersValue->setText(QString::number(report.multipliers));
    ui_->latencyValue->setText(QStringLiteral("%1 clocks").arg(hdlLatency(design.filter)));
    ui_->sqnrValue->setText(sqnrText(report.sqnrDb));
    ui_->overflowValue->setText(overflowText(report, design.filter.format.outputWidth));
    // Starts from the dialog's own palette each time, so the red goes away once overflow is no
    // longer possible.
    QPalette overflowPalette = palette();
    if (report.overflowPossible)
        overflowPalette.setColor(QPalette::WindowText, chart_style::warningRed());
    ui_->overflowValue->setPalette(overflowPalette);
    ui_->refusalLabel->hide();
    ui_->exportBut->setEnabled(true);
    // A shift is a count of the accumulator's bits, below its width.
    ui_->outputShiftField->setMaximum(report.accumulatorWidth - 1);
}

// Clears the figures so that none of an earlier format stand beside the refusal, and bars the
// export until a report succeeds.
void BKLHardwareExportDialog::showRefusal(const std::string& refusal) {
    for (QLabel* value : {ui_->accumulatorValue, ui_->shiftValue, ui_->multipliersValue,
                          ui_->latencyValue, ui_->sqnrValue, ui_->overflowValue})
        value->clear();
    QPalette refusalPalette = palette();
    refusalPalette.setColor(QPalette::WindowText, chart_style::warningRed());
    ui_->refusalLabel->setPalette(refusalPalette);
    ui_->refusalLabel->setText(reasonSentence(refusal));
    ui_->refusalLabel->show();
    ui_->exportBut->setEnabled(false);
}

// A module named "lowpass" gives "lowpass-verilog" or "lowpass-vhdl".
QString BKLHardwareExportDialog::proposedFolderName() const {
    const QString module = QString::fromStdString(hardware_.design ? hardware_.design->name : "");
    return module + (language() == HdlLanguage::Verilog ? QStringLiteral("-verilog")
                                                        : QStringLiteral("-vhdl"));
}

void BKLHardwareExportDialog::pressExportBut() {
    // The method is public, so it can be called while the button is disabled; without a design it
    // does nothing.
    if (hardware_.design) runSavePanel();
}

void BKLHardwareExportDialog::runSavePanel() {
    auto* panel = new FolderSavePanel(this, QStringLiteral("Export to Hardware"));
    panel->setAcceptMode(QFileDialog::AcceptSave);
    panel->setFileMode(QFileDialog::AnyFile);
    // The replace question is asked by this dialog, about the folder.
    panel->setOption(QFileDialog::DontConfirmOverwrite);
    // Qt's own dialog is required: a native one would not go through FolderSavePanel::accept.
    panel->setOption(QFileDialog::DontUseNativeDialog);
    panel->setLabelText(QFileDialog::Accept, QStringLiteral("Export"));
    panel->setDirectory(folder_);
    panel->selectFile(proposedFolderName());
    panel->setWindowModality(Qt::WindowModal);
    connect(panel, &QDialog::finished, this, [this, panel](int result) {
        // Deletion waits for the event loop, so the panel can still be asked for its files on the
        // next line.
        panel->deleteLater();
        savePanelDidEnd(result == QDialog::Accepted, panel->selectedFiles().value(0));
    });
    // Returns at once; the export goes on in the finished handler.
    panel->open();
}

void BKLHardwareExportDialog::savePanelDidEnd(bool accepted, const QString& path) {
    if (!accepted || path.isEmpty() || !hardware_.design) return;
    packagePath_ = fs::path(path.toStdString());
    // For "/work/lowpass-verilog" this is "/work", remembered even if the replacement is then
    // declined.
    folder_ = pathText(packagePath_.parent_path());
    std::error_code ec;
    // symlink_status does not follow links, so a link to a folder is not taken for one here. A
    // folder whose contents cannot be listed counts as holding files, because is_empty answers
    // false on an error, and so the question is asked.
    const bool holdsFiles =
        fs::is_directory(fs::symlink_status(packagePath_, ec)) && !fs::is_empty(packagePath_, ec);
    if (holdsFiles) return alertReplaceFolder();
    writePackage(false);
}

void BKLHardwareExportDialog::alertReplaceFolder() {
    const QString name = pathText(packagePath_.filename());
    askToReplace(this,
                 QStringLiteral("\"%1\" already exists. Do you want to replace it?").arg(name),
                 QStringLiteral("A folder named \"%1\" already exists in \"%2\" and holds files. "
                                "Replacing it will delete everything in it.")
                     .arg(name, pathText(packagePath_.parent_path())),
                 [this](bool replace) {
                     // The answer is passed on as a button code, so alertDidEnd is the one place
                     // that acts on it.
                     alertDidEnd(replace ? kAlertFirstButtonReturn : kAlertSecondButtonReturn);
                 });
}

void BKLHardwareExportDialog::alertDidEnd(int returnCode) {
    if (returnCode == kAlertFirstButtonReturn) writePackage(true);
}

// Needs hardware_.design and packagePath_, both settled in savePanelDidEnd. An empty reason means
// success and closes the dialog; otherwise it stays open under the alert, so another folder or
// format can be tried.
void BKLHardwareExportDialog::writePackage(bool force) {
    const std::string reason = writeHdlPackage(*hardware_.design, language(), packagePath_, force);
    if (reason.empty()) return accept();
    QMessageBox* alert =
        warningAlert(this,
                     QStringLiteral("The hardware description could not be written to \"%1\".")
                         .arg(pathText(packagePath_)),
                     reasonSentence(reason));
    alert->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    alert->open();
}

}  // namespace tavrin
