#pragma once

#include <QDialog>
#include <QString>
#include <filesystem>
#include <memory>
#include <string>

#include "filter/BKLFilter.h"
#include "hdl/filter_hdl.h"
#include "hdl/hdl_package.h"

namespace Ui {
class BKLHardwareExportDialog;
}  // namespace Ui

namespace tavrin {

// Takes one saved fixed-point filter design to hardware: the language, the widths and the rules
// are chosen here, what they give is shown before anything is written (again at every change),
// and the module with its testbench is written to a folder named in a save dialog.
class BKLHardwareExportDialog : public QDialog {
    Q_OBJECT

public:
    // The button codes of the replace alert's "Replace" and "Cancel".
    static constexpr int kAlertFirstButtonReturn = 1000;
    static constexpr int kAlertSecondButtonReturn = 1001;

    // The design saved under designName, its record filter; the save dialog opens in folder.
    BKLHardwareExportDialog(BKLFilter filter, std::string designName, QString folder,
                            QWidget* parent = nullptr);
    ~BKLHardwareExportDialog() override;

    // The widths and rules the controls show.
    FixedPointFormat format() const;
    HdlLanguage language() const;
    // The design's hardware under format(), or why it has none.
    const FilterHdl& hardware() const { return hardware_; }
    // Where the save dialog opens: the folder given, then the one of the last folder written.
    const QString& folder() const { return folder_; }

    void pressExportBut();
    // The save dialog ended: accepted with the chosen folder, or cancelled.
    void savePanelDidEnd(bool accepted, const QString& path);
    // The replace alert ended: its first button replaces the folder, the other writes nothing.
    void alertDidEnd(int returnCode);

private:
    void fillPopups();
    void updateReport();
    void showReport(const FixedPointReport& report, const HdlDesign& design);
    void showRefusal(const std::string& refusal);
    // The folder name the save dialog proposes: the module's name and its language.
    QString proposedFolderName() const;
    void runSavePanel();
    void alertReplaceFolder();
    void writePackage(bool force);

    std::unique_ptr<Ui::BKLHardwareExportDialog> ui_;
    BKLFilter filter_;
    std::string designName_;
    QString folder_;
    FilterHdl hardware_;
    std::filesystem::path packagePath_;
};

}  // namespace tavrin
