#pragma once

#include <QMainWindow>
#include <QStringList>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gui/charts/BKLSignalArraySource.h"
#include "gui/sheets/BKLDesignSheetController.h"
#include "gui/widgets/BKLEntryHistory.h"
#include "platform/DesignLibrary.h"
#include "signal/BKLSignalDesignerModel.h"
#include "signal/BKLSignalDesignerWindow.h"

class QLabel;
class QLineEdit;
class QUndoStack;

namespace Ui {
class BKLWinSignalDesign;
}  // namespace Ui

namespace tavrin {

// The signal designer window: the function and its six parameters, relabelled for each function,
// converted when a unit changes and handed to the model as a parameter dictionary; the model's
// notes, waveform and spectrum shown in the note line and the two charts. New, open, save and
// save as run through the shared sheets.
class BKLWinSignalDesign : public QMainWindow,
                           public BKLSignalDesignerWindow,
                           public BKLSignalArraySource {
    Q_OBJECT

public:
    // The window speaks to model, and the model to it, for the life of both; designs are saved in
    // and opened from the signal folder of library.
    BKLWinSignalDesign(BKLSignalDesignerModel& model, const DesignLibrary& library,
                       QWidget* parent = nullptr);
    ~BKLWinSignalDesign() override;

    void displayNoteField(const std::string& text, std::optional<double> value, bool flag) override;
    void plotTimeWithArray(std::span<const double> array) override;
    void plotFreqWithArray(std::span<const double> array) override;
    void restoreSignalParameters(const Dictionary& parameters) override;
    std::vector<double> theTimeArray() const override;
    std::vector<double> theFreqArray() const override;

    // Fills both unit pop-ups (MHz and V selected) and relabels; with flag false only when they
    // are not filled yet.
    void initPopUpsWithMandatoryFlag(bool flag);
    // Function stepper 0 .. 10 with its value kept; zoom stepper 0 .. 8 back at x16; both wrap.
    void initSteppers();
    // Symbols, tooltips and unit labels of the six parameters for the current function.
    void updateUnitsAndHiddenFields();

    void pressDesignSignalBut();
    void pressYStepperBut();
    void pressZoomStepperBut();
    void selectFreqUnitsPopUpBut();
    void selectVoltUnitsPopUpBut();

    void showBKLWinSignalDesign();
    bool windowIsKeyWindow() const;
    void newMenuItem();
    void openMenuItem();
    // Opens a design named in the recent designs, asking first when the one shown is modified.
    void openRecent(const std::string& name);
    void saveMenuItem();
    void saveAsMenuItem();
    // Edit › Design (Ctrl+Return): designs from the entries, wherever the focus is.
    void designMenuItem() { pressDesignSignalBut(); }

    const std::optional<std::string>& signalFilename() const { return sheets_->designName(); }
    BKLDesignSheetController& sheets() const { return *sheets_; }
    BKLEntryHistory& history() const { return *history_; }
    QUndoStack* undoStack() const { return history_->undoStack(); }
    int previousFreqUnitsSelected() const { return previousFreqUnitsSelected_; }
    int previousVoltUnitsSelected() const { return previousVoltUnitsSelected_; }
    const Dictionary& signalParameterDictionary() const { return signalParameterDictionary_; }

private:
    void connectControls();
    void setFixedToolTips();
    void fitToScreen();
    BKLDesignSheetController::Design sheetDesign();
    BKLEntryHistory* makeHistory();
    // Whether the charts show a valid design of the entries, after designing when they changed.
    bool designForSave();
    // The blank window of New.
    void newDesign();
    // Both charts no longer match the entries, until the next design.
    void markStale();
    int functionIndex() const;
    std::array<QLineEdit*, 6> parameterFields() const;
    std::array<QLabel*, 6> parameterLabels() const;
    std::array<QLabel*, 6> parameterUnitsLabels() const;
    // Multiplies each field by factor; a field left empty, holding no number or whose product is
    // not finite stays as it was typed.
    static void convertFields(const std::vector<QLineEdit*>& fields, double factor);
    void clearSignalParameters();
    void showZoom(int level);

    std::unique_ptr<Ui::BKLWinSignalDesign> ui_;
    BKLSignalDesignerModel& signalDesignModel_;
    BKLDesignSheetController* sheets_;
    BKLEntryHistory* history_ = nullptr;
    int previousFreqUnitsSelected_ = 0;
    int previousVoltUnitsSelected_ = 0;
    const QStringList freqUnitsTitle_;
    const QStringList voltUnitsTitle_;
    const QStringList timeUnitsTitle_;
    const QStringList zoomLevelsTitle_;
    const std::array<QStringList, 6> parmTitle_;
    std::vector<double> timeArray_;
    std::vector<double> freqArray_;
    Dictionary signalParameterDictionary_;
};

}  // namespace tavrin
