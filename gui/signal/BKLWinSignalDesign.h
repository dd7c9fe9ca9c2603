#pragma once

#include <QMainWindow>
#include <QStringList>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gui/charts/BKLSignalArraySource.h"
#include "gui/charts/ChartHandleOwner.h"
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
// save as run through the shared sheets. The tone frequencies can be dragged on the spectrum.
class BKLWinSignalDesign : public QMainWindow,
                           public BKLSignalDesignerWindow,
                           public BKLSignalArraySource,
                           public ChartHandleOwner {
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

    // One Frequency handle per tone of the function (fₐ; fₐ₁ and fₐ₂), named as its field is
    // titled, while a design is shown and fs is valid. A move sets the field and designs, held
    // inside the function's valid range; a whole drag is one step.
    std::vector<ChartHandle> chartHandles() const override;
    void beginHandleDrag(std::size_t index) override;
    void moveHandle(std::size_t index, double value, double step) override;
    void endHandleDrag(std::size_t index, bool merge) override;
    // A signal has no length to step: Alt+wheel does nothing here.
    void stepLength(int) override {}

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
    // Designs from the entries, without committing them first.
    void designEntries();
    // The number a field holds, when it holds one that is finite.
    static std::optional<double> fieldNumber(const QLineEdit* field);
    // The parameters (0-based) of the tones chartHandles offers, in its order.
    std::vector<int> toneParameters() const;
    // The spectrum's frequency unit per unit of the fields: 1, but for a unit change whose
    // design was refused, which leaves the chart in the old unit.
    double chartUnitsPerFieldUnit() const;
    // Puts value into field and designs; whether a design was shown.
    bool designToneAt(QLineEdit* field, double value);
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
    // A handle is being moved: the designs on the way are not steps of their own.
    bool dragging_ = false;
    // Counts the designs shown, to tell a design from a refusal.
    int designsShown_ = 0;
};

}  // namespace tavrin
