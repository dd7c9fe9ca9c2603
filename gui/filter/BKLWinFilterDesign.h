#pragma once

#include <QMainWindow>
#include <QStringList>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "filter/BKLFilterDesignerModel.h"
#include "filter/FilterRequirements.h"
#include "filter/BKLFilterDesignerWindow.h"
#include "gui/charts/BKLMagPhaseSource.h"
#include "gui/charts/ChartHandleOwner.h"
#include "gui/plot/filt_design_geometry.h"
#include "gui/sheets/BKLDesignSheetController.h"
#include "gui/widgets/BKLEntryHistory.h"
#include "platform/DesignLibrary.h"

class QLabel;
class QLineEdit;
class QUndoStack;

namespace Ui {
class BKLWinFilterDesign;
}  // namespace Ui

namespace tavrin {

// The filter designer window: turns its controls into the parameter dictionary
// of a design, converts the entered frequencies when the unit changes, shows
// the fields that the filter type and window need, and shows what the model
// answers in the note line, the results panel and the response chart. New,
// open, save and save as run through the shared sheets.
class BKLWinFilterDesign : public QMainWindow,
                           public BKLFilterDesignerWindow,
                           public BKLMagPhaseSource,
                           public ChartHandleOwner {
    Q_OBJECT

public:
    // The window speaks to model, and the model to it, for the life of both;
    // designs are saved in and opened from the filter folder of library.
    BKLWinFilterDesign(BKLFilterDesignerModel& model, const DesignLibrary& library,
                       QWidget* parent = nullptr);
    ~BKLWinFilterDesign() override;

    void displayNoteField(const std::string& text, std::optional<double> value, bool flag) override;
    void displayFilterDesignResults(const Dictionary& results) override;
    // The stopband and transition rows under the results, the margins of a design made to
    // requirements, and their tolerance scheme over the chart.
    void displayFilterMeasurements(const Dictionary& results) override;
    void clearFilterDesignResults() override;
    void plotMagnitudeAndPhaseWithArray(std::span<const double> array) override;
    void restoreFilterParameters(const Dictionary& parameters) override;
    std::vector<double> theMagPhaseArray() const override;
    // The magnitudes of the last design's unquantised coefficients, worked out when first asked.
    std::vector<double> theDoubleMagnitudeArray() const override;
    // The coefficients of the design shown, as drawn (quantised) and before quantisation.
    std::vector<double> theCoefficients() const override;
    std::vector<double> theDoubleCoefficients() const override;

    // On the magnitude charts: the cutoff (a band pass's two edges) or, with requirements, their
    // edges and As; each move redesigns, each gesture is one step ("Drag of Cutoff").
    std::vector<ChartHandle> chartHandles() const override;
    void beginHandleDrag(std::size_t index) override;
    void moveHandle(std::size_t index, double value, double step) override;
    void endHandleDrag(std::size_t index, bool merge) override;
    // Steps the length by 2 a notch within 25 to 255 and redesigns.
    void stepLength(int notches) override;

    // Fills the popups and resets the stepper and length; with flag false only
    // the first time.
    void initializeWithMandatoryFlag(bool flag);
    void updateUnitsAndHiddenFields();
    void clearFilterDesignParameters();

    void pressDesignFilterBut();
    void selectUnitsPopUpBut();
    void selectFilterTypePopUpBut();
    void selectWindowTypePopUpBut();
    void selectChartTypePopUpBut();
    void selectBitWidthPopUpBut();
    void pressStepperBut();
    void selectRequirementsCheck();
    void selectMethodPopUpBut();

    void showBKLWinFilterDesign();
    bool windowIsKeyWindow() const;
    void newMenuItem();
    void openMenuItem();
    // Opens a design named in the recent designs, asking first when the one shown is modified.
    void openRecent(const std::string& name);
    void saveMenuItem();
    void saveAsMenuItem();
    // Edit › Design (Ctrl+Return): designs from the entries, wherever the focus is.
    void designMenuItem() { pressDesignFilterBut(); }

    const std::optional<std::string>& filterFilename() const { return sheets_->designName(); }
    BKLDesignSheetController& sheets() const { return *sheets_; }
    BKLEntryHistory& history() const { return *history_; }
    QUndoStack* undoStack() const { return history_->undoStack(); }
    int previousUnitsSelected() const { return previousUnitsSelected_; }
    const Dictionary& filterParameterDictionary() const { return filterParameterDictionary_; }

signals:
    // The design shown changed: a new design, or none after New.
    void designShown();
    // The charts began, or ceased, to be out of date.
    void staleChanged(bool stale);

private:
    void showStepperArrowsOnly();
    void connectControls();
    void setHints();
    BKLDesignSheetController::Design sheetDesign();
    BKLEntryHistory* makeHistory();
    // Whether the charts show a valid design of the entries, after designing when they changed.
    bool designForSave();
    // The blank window of New.
    void newDesign();
    void fitFirstSizeToScreen();
    void guardWheel();
    // The number a field holds, none when its text is not one.
    static std::optional<double> fieldNumber(const QLineEdit* field);
    static void setFieldValue(QLineEdit* field, double value);
    // The value of an entry for the design; none (after a note naming the field) when a shown
    // field holds no number. A hidden field that holds none counts as 0.
    std::optional<double> enteredValue(const QLineEdit* field, const QLabel* name);
    // Chart and results no longer match the entries, until the next design.
    void markStale();
    // Designs from the entries shown, by the window method or to the requirements.
    void designEntries();
    // The frequency unit's half sampling rate (1 in Norm); none while fs is not a number > 0.
    std::optional<double> halfSamplingFreq() const;
    std::vector<ChartHandle> cutoffHandles() const;
    std::vector<ChartHandle> requirementHandles(bool withLevel) const;
    // The field a requirement handle moves (As: the attenuation, as minus its level).
    QLineEdit* requirementField(const std::string& handle) const;
    // A limit of the designer's range a handle met: its note and the limit in the user's unit.
    struct RangeLimit {
        const char* note;
        double value;
    };
    // The value nearest to `value` on the grid of `step` that the designer's range allows the
    // cutoff (or band edge) `handle`, and the limit it met, if any.
    double cutoffWithinRange(const ChartHandle& handle, double value, double step,
                             std::optional<RangeLimit>& limit) const;
    // The band edge that stays while the lower (or upper) one is dragged.
    double otherBandEdge(bool lower) const;
    // Puts the handle's value into its fields and designs; whether a valid design was shown.
    bool designCutoffAt(const ChartHandle& handle, double value);
    bool designRequirementAt(const ChartHandle& handle, double value, double step);
    // The stepper steps from the length typed in the field.
    void syncStepperToField();
    void sendNewChart();
    bool requirementsOn() const;
    // The requirements the entries give, normalised; none (after a note naming the field) when
    // a field holds no number or fs is missing.
    std::optional<FilterRequirements> enteredRequirements();
    // Design to requirements: the shortest design that meets them, its parameters shown in the
    // window's entries.
    void designToRequirements();
    // Shows requirements in the entries, in the window's units.
    void showRequirements(const FilterRequirements& requirements);
    // The requirement fields that hold frequencies, converted with the cutoff on a unit change.
    std::vector<QLineEdit*> edgeFields() const;
    // The tolerance scheme of requirements on the chart's frequency axis (0 to fs/2, or 1).
    static ToleranceScheme toleranceSchemeOf(const FilterRequirements& requirements);

    std::unique_ptr<Ui::BKLWinFilterDesign> ui_;
    BKLFilterDesignerModel& filterDesignModel_;
    BKLDesignSheetController* sheets_;
    BKLEntryHistory* history_ = nullptr;
    int previousUnitsSelected_ = 2;
    const QStringList unitsFieldTitle_;
    const QStringList unitsFieldSampFreqTitle_;
    const QStringList filterTypeTitle_;
    const QStringList bitWidthTitle_;
    const QStringList windowTypeTitle_;
    const QStringList chartTypeTitle_;
    const QStringList methodTitle_;
    std::vector<double> dBmagAndPhaseArray_;
    mutable std::vector<double> doubleMagnitudeArray_;
    Dictionary filterParameterDictionary_;
    // The requirements of the design being run; none for a design by the window method.
    std::optional<FilterRequirements> requested_;
    // A handle is being moved: the designs on the way are not steps of their own.
    bool dragging_ = false;
    // Counts the designs shown, to tell a design from a refusal.
    int designsShown_ = 0;
};

}  // namespace tavrin
