#pragma once

#include <QMainWindow>
#include <QStringList>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gui/charts/BKLSignalArraySource.h"
#include "gui/sheets/BKLDesignSheetController.h"
#include "gui/widgets/BKLEntryHistory.h"
#include "platform/DesignLibrary.h"
#include "platform/NotificationCenter.h"
#include "project/BKLProjectModel.h"
#include "project/BKLProjectWindow.h"
#include "project/project_keys.h"

class QButtonGroup;
class QComboBox;
class QUndoStack;

namespace Ui {
class BKLWinProject;
}  // namespace Ui

namespace tavrin {

// The project window, shown as the Sum & Filter Model or as the Multirate Model: picks the saved
// signals, their multipliers, the filter, L and M, runs the project model on Design and shows its
// notes, the system input or output in time and frequency, and the block diagram of the kind.
// Its design lists follow the library. New, open, save and save as run through the shared sheets
// on the project folder of the kind shown.
class BKLWinProject : public QMainWindow, public BKLProjectWindow, public BKLSignalArraySource {
    Q_OBJECT

public:
    // The window speaks to model, and the model to it, for the life of both; the design lists
    // come from library, projects are saved in and opened from its project folders.
    BKLWinProject(BKLProjectModel& model, const DesignLibrary& library, QWidget* parent = nullptr);
    ~BKLWinProject() override;

    void displayNoteField(const std::string& text, std::optional<double> value, bool flag) override;
    void plotTimeWithArray(std::span<const double> array) override;
    void plotFreqWithArray(std::span<const double> array) override;
    void restoreProjectParameters(const Dictionary& parameters) override;
    std::vector<double> theTimeArray() const override;
    std::vector<double> theFreqArray() const override;

    // Presents the window as the Sum & Filter Model (kind 1) or the Multirate Model (kind 2):
    // untitled, lists refilled, both charts cleared and showing the input.
    void showBKLWinProjectOne();
    void showBKLWinProjectTwo();
    bool windowIsKeyWindow() const;
    void newMenuItem();
    void openMenuItem();
    // Opens a project named in the recent designs, asking first when the one shown is modified.
    void openRecent(const std::string& name);
    void saveMenuItem();
    void saveAsMenuItem();
    // Edit › Design (Ctrl+Return): designs from the entries, wherever the focus is.
    void designMenuItem() { pressDesignBut(); }

    // Fills the design, sign and graph lists; with flag false only when they are not filled yet.
    void initPopUpsWithMandatoryFlag(bool flag);
    // Shows the filter list, the rate controls and the filter choice that the kind uses.
    void updateUnitsAndHiddenFields();
    // The lists refilled from the library, keeping the chosen names where they still exist and
    // the chosen multipliers and graph.
    void handleNewFilterOrSignalFile();
    // A design saved as fileName (extension included) into folder: the lists follow when the
    // name is new to them.
    void handleSavedDesign(DesignFolder folder, const std::string& fileName);

    void pressDesignBut();
    void selectGraphPopUpBut();
    void selectUserFilterBut();
    void selectAutoFilterBut();
    void pressMultirateLStepperBut();
    void pressMultirateMStepperBut();
    void pressZoomStepperBut();

    int blockDiagramNumber() const { return blockDiagramNumber_; }
    DesignFolder projectFolder() const { return projectFolder_; }
    const std::optional<std::string>& projectFilename() const { return sheets_->designName(); }
    BKLDesignSheetController& sheets() const { return *sheets_; }
    BKLEntryHistory& history() const { return *history_; }
    QUndoStack* undoStack() const { return history_->undoStack(); }
    const Dictionary& projectParameterDictionary() const { return projectParameterDictionary_; }

private:
    void presentKind(int kind);
    // Shows the kind of model with blank entries.
    void newDesignOfKind(int kind);
    // The kind shown, its folder, graph titles and block diagram.
    void setKind(int kind);
    BKLEntryHistory* makeHistory();
    // Whether the charts show a valid run of the entries, after running when they changed.
    bool designForSave();
    // Both charts no longer match the entries, until the next run.
    void markStale();
    void showProjectWindow();
    void fitToScreen();
    void connectControls();
    void setHints();
    void initSteppers();
    void setRateStepper(int value, bool multirateL);
    // Takes the whole number typed into L's (or M's) field, 1 to 12, into its stepper; anything
    // else is refused with a note naming the field. True when the field holds a good factor.
    bool takeTypedRate(bool multirateL);
    void clearCharts();
    bool openProjectWithName(const std::string& name);
    // After a refused open: which designs the project names that the library lacks.
    void noteMissingDesigns();
    BKLDesignSheetController::Design sheetDesign();
    static void fillPopUp(QComboBox* popup, const QStringList& items);
    // Every list filled anew, the design lists with these names.
    void fillPopUps(QStringList filterNames, QStringList signalNames);
    // The names of the designs in a library folder, extension removed, in listing order.
    QStringList designNames(DesignFolder folder) const;

    std::unique_ptr<Ui::BKLWinProject> ui_;
    BKLProjectModel& projectModel_;
    const DesignLibrary& library_;
    BKLDesignSheetController* sheets_;
    BKLEntryHistory* history_ = nullptr;
    QButtonGroup* autoFilterGenBut_;
    int blockDiagramNumber_ = kSumAndFilter;
    DesignFolder projectFolder_ = DesignFolder::ProjectOne;
    bool restored_ = false;
    // What the last refused open lacked: a sentence per design the project names and the
    // library no longer holds.
    QStringList missingDesigns_;
    // The names the design lists were last filled with.
    QStringList filterNames_;
    QStringList signalNames_;
    bool fitted_ = false;
    const QStringList zoomLevelsTitle_;
    const QStringList graphTitle1_;
    const QStringList graphTitle2_;
    const QStringList signTitle_;
    std::vector<double> freqArray_;
    std::vector<double> timeArray_;
    Dictionary projectParameterDictionary_;
    std::vector<NotificationCenter::Token> observers_;
};

}  // namespace tavrin
