#pragma once

#include <QString>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "browse/BKLFirExportModel.h"
#include "browse/BKLInspectFilt.h"
#include "browse/fir_export_text.h"
#include "gui/browse/BKLBrowseWindow.h"
#include "gui/browse/BKLLibraryRows.h"

class QFileDialog;

namespace Ui {
class BKLWinFirExport;
}  // namespace Ui

namespace tavrin {

// The FIR coefficient export: lists the saved filter designs, and writes the fixed-point
// coefficients of the selected one to a file named in a save dialog (CSV by default, or a C
// header or a coefficient file), or takes it to hardware (a Verilog or VHDL filter with its
// testbench). The list follows every filter save and every return to the application, keeping
// the selected design selected.
class BKLWinFirExport : public BKLBrowseWindow {
    Q_OBJECT

public:
    // The button code of the replace alert's "Replace".
    static constexpr int kAlertFirstButtonReturn = 1000;
    static constexpr int kAlertSecondButtonReturn = 1001;

    BKLWinFirExport(BKLFirExportModel& model, BKLLibraryReader& reader, QWidget* parent = nullptr);
    ~BKLWinFirExport() override;

    void showBKLWinFirExport() { showWindow(); }
    void handleNewFilterFile() { handleNotification(); }

    void pressExportBut();
    // Opens the hardware export dialog of the selected fixed-point design.
    void pressHardwareBut();
    // The save dialog ended: accepted with the chosen path and format, or cancelled.
    void savePanelDidEnd(bool accepted, const QString& path, FirExportFormat format);
    // The replace alert ended: its first button exports, the other writes nothing.
    void alertDidEnd(int returnCode);
    void alertInvalidSelection();
    void alertInvalidCoefficients();

    const std::vector<BKLInspectFilt>& firFilterArray() const { return firFilterArray_.rows(); }
    const std::string& selectedDotFiltFileName() const { return selectedDotFiltFileName_; }
    const std::filesystem::path& selectedDotCsvPath() const { return selectedDotCsvPath_; }

private:
    void showAlert(const QString& message, const QString& informative);
    void runSavePanel();
    // Takes the selected row's file name when it is a fixed-point design; otherwise shows why
    // not and answers false.
    bool selectFixedPointDesign();
    void alertReplaceFile();
    void exportSelectedFilter();

    std::unique_ptr<Ui::BKLWinFirExport> ui_;
    BKLFirExportModel& firExportModel_;
    BKLLibraryRows<BKLInspectFilt> firFilterArray_;
    std::string selectedDotFiltFileName_;
    std::filesystem::path selectedDotCsvPath_;
    FirExportFormat format_ = FirExportFormat::Csv;
    // Where the hardware export's save dialog opens: the home folder, then the last one used.
    QString hardwareFolder_;
};

}  // namespace tavrin
