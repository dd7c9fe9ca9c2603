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
// overwrite alerts, the question before a modified design is replaced, and the window title that
// names the window and its design. Sheets and alerts are window-modal on the designer window and
// end in the handlers below.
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
        // Whether the window shows a valid design of its entries, designing from them first when
        // they changed since the last design; none means always. Save and save as of a window
        // without one report the refusal at once instead of asking a name.
        std::function<bool()> designForSave;
        // Whether the entries differ from what was last saved or opened; none means never.
        std::function<bool()> isModified;
        // What the window is ("Filter Designer"), for its title; none titles it by the design.
        std::function<QString()> windowKind;
        // Why the last save was refused, for the alert that reports it.
        std::function<QString()> saveRefusalReason;
        // Reads the named design into the window; false when it could not be read.
        std::function<bool(const std::string& name)> open;
        // Texts of the alert of a refused open; when empty, a message naming the file.
        QString openFailureMessage;
        std::function<QString()> openFailureInformativeText;
    };

    // The button code of an alert's first button ("Replace", "Overwrite").
    static constexpr int kAlertFirstButtonReturn = 1000;
    static constexpr int kAlertSecondButtonReturn = 1001;

    BKLDesignSheetController(QWidget* window, const DesignLibrary& library, Design design);
    ~BKLDesignSheetController() override;

    // The library folder of the window's designs now.
    DesignFolder folder() const { return design_.folder(); }
    // The current design name; none while the design is untitled.
    const std::optional<std::string>& designName() const { return designName_; }
    // The design name, or "(Untitled)": what the sheets and the Window menu call the design.
    QString designTitle() const;
    // Names the design (none: untitled) and titles the window "<kind> — <design>".
    void setDesignName(const std::optional<std::string>& name);
    // Makes the design untitled.
    void clearDesignName();

    // Runs replace at once when the design is not modified; otherwise first asks Save, Discard or
    // Cancel, and runs it after a save that succeeded or on Discard.
    void replaceDesignAfterAsking(std::function<void()> replace);
    // Calls done once, when the next save flow ends, saved or not; nothing after context is gone.
    void whenNextSaveEnds(QObject* context, std::function<void(bool saved)> done);
    // Opens the named design of the window's folder, the alert telling when it cannot be read.
    void openDesignNamed(const std::string& name);
    // Saves under the current name without the overwrite question, or asks a name when the design
    // is untitled; ends in saveEnded like every save.
    void saveWithoutAsking();

    void openMenuItem();
    void saveMenuItem();
    void saveAsMenuItem();
    // Flag false with a current name asks to overwrite; otherwise the save sheet asks for a name.
    void saveToFileWithNewFileFlag(bool flag);

    void openSheetOpen();
    void openSheetCancel();
    void saveSheetSave();
    void saveSheetCancel();

    // Tells which rule the typed name breaks, then shows the save sheet again.
    void alertInvalidFilename(const QString& refusal);
    // The rule a name typed in the save sheet breaks, as a sentence; empty for a good name.
    static QString nameRefusal(const QString& typed);
    void alertDuplicateFileWithFilename(const std::string& name);
    void alertOverwriteFile();
    // For the first button, saves the design under file; any other button does nothing.
    void alertDidEnd(QMessageBox* alert, int returnCode, const std::string& file);

    // The rows of the last open sheet, in the order the table shows them.
    const std::vector<BKLFile>& openSheetFileArray() const;

signals:
    // A design was opened or saved under name.
    void designOpened(const QString& name);
    void designSaved(const QString& name);
    // The named design could not be opened.
    void openFailed(const QString& name);
    // A save flow ended, writing the design or not (refused, cancelled, failed).
    void saveEnded(bool saved);

private:
    void showWindow();
    void loadOpenSheet();
    void loadSaveSheet();
    void saveDesignWithName(const std::string& name);
    void alertRefusedSave();
    // Whether a save may go on: the window shows a valid design of its entries.
    bool readyToSave();
    void updateTitle();
    // Sorts the open sheet's rows as the user last chose, newest first until then.
    void applyOpenSheetSort();
    // The open sheet's row of the design the window shows; the first row when there is none.
    int rowOfOpenDesign() const;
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
