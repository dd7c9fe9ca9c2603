#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gui/sheets/BKLFile.h"
#include "platform/DesignLibrary.h"

class QDialog;
class QMessageBox;
class QWidget;

namespace Ui {
class BKLOpenSheet;
class BKLSaveSheet;
}  // namespace Ui

namespace tavrin {

class BKLOpenSheetTableModel;

// The new, open, save and save-as flow that the designer windows share: the open sheet listing
// the window's library folder, the save sheet asking for a name, the invalid-name, replace and
// overwrite alerts, and the window title that names the current design. Sheets and alerts are
// window-modal on the designer window and end in the handlers below.
class BKLDesignSheetController : public QObject {
    Q_OBJECT

public:
    // What one designer window does differently.
    struct Design {
        // The folder of the window's designs (the project window's depends on its kind).
        std::function<DesignFolder()> folder;
        // Informative texts of the replace and of the overwrite alert.
        QString duplicateInformativeText;
        QString overwriteInformativeText;
        // The model's save under a design name; false when nothing was written.
        std::function<bool(const std::string& name)> save;
        // Whether the window shows a design that a save would write; none means always. Save and
        // save as of a window without one report the refusal at once instead of asking a name.
        std::function<bool()> hasDesign;
        // Why the last save was refused, for the alert that reports it.
        std::function<QString()> saveRefusalReason;
        // Reads the named design into the window; false when it could not be read.
        std::function<bool(const std::string& name)> open;
        // Texts of the alert of a refused open; when empty, a message naming the file.
        QString openFailureMessage;
        QString openFailureInformativeText;
    };

    // The button code of an alert's first button ("Replace", "Overwrite").
    static constexpr int kAlertFirstButtonReturn = 1000;
    static constexpr int kAlertSecondButtonReturn = 1001;

    BKLDesignSheetController(QWidget* window, const DesignLibrary& library, Design design);
    ~BKLDesignSheetController() override;

    // The current design name; none while the design is untitled.
    const std::optional<std::string>& designName() const { return designName_; }
    // Makes the design untitled: no name, window title "(Untitled)".
    void clearDesignName();

    void openMenuItem();
    void saveMenuItem();
    void saveAsMenuItem();
    // Flag false with a current name asks to overwrite; otherwise the save sheet asks for a name.
    void saveToFileWithNewFileFlag(bool flag);

    void openSheetOpen();
    void openSheetCancel();
    void saveSheetSave();
    void saveSheetCancel();

    void alertInvalidFilename();
    void alertDuplicateFileWithFilename(const std::string& name);
    void alertOverwriteFile();
    // For the first button, saves the design under file; any other button does nothing.
    void alertDidEnd(QMessageBox* alert, int returnCode, const std::string& file);

    // The rows of the last open sheet, in the order the table shows them.
    const std::vector<BKLFile>& openSheetFileArray() const;

private:
    void showWindow();
    void loadOpenSheet();
    void loadSaveSheet();
    void saveDesignWithName(const std::string& name);
    void alertRefusedSave();
    // Sorts the open sheet's rows as the user last chose, newest first until then.
    void applyOpenSheetSort();
    QMessageBox* makeAlert(const QString& message, const QString& informative);
    void alertWithFirstButton(const QString& firstButton, const QString& message,
                              const QString& informative, const std::string& file);

    QWidget* window_;
    const DesignLibrary& library_;
    Design design_;
    std::optional<std::string> designName_;
    QDialog* openSheet_ = nullptr;
    std::unique_ptr<Ui::BKLOpenSheet> openSheetUi_;
    BKLOpenSheetTableModel* openSheetFiles_ = nullptr;
    int sortColumn_ = 1;
    Qt::SortOrder sortOrder_ = Qt::DescendingOrder;
    QDialog* saveSheet_ = nullptr;
    std::unique_ptr<Ui::BKLSaveSheet> saveSheetUi_;
};

}  // namespace tavrin
