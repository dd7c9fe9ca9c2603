/*
 * Runs the filter designer window: reads the entries, hands them to the model, and shows the
 * results the model sends back. A design starts in designEntries, which takes either the
 * window-method fields or the requirements, and ends in plotMagnitudeAndPhaseWithArray, which
 * stores the response and tells listeners. Edits mark the charts stale until a design succeeds,
 * and the entry history records them as undo steps. Dragging a chart handle writes to the same
 * fields and uses the same design path, falling back towards the last value that worked when a
 * design is refused.
 */
#include "gui/filter/BKLWinFilterDesign.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QSignalBlocker>
#include <algorithm>
#include <cmath>
#include <limits>

#include "filter/design_ranges.h"
#include "filter/filter_keys.h"
#include "filter/response.h"
#include "gui/plot/chart_handles.h"
#include "gui/widgets/entry_field.h"
#include "gui/widgets/text_value.h"
#include "gui/widgets/popup_titles.h"
#include "gui/widgets/wheel_needs_focus.h"
#include "platform/note_format.h"
#include "ui_BKLWinFilterDesign.h"

namespace tavrin {

namespace {

// Steps of 2 from 25 pass through odd lengths up to 255: 25, 27, 29 and so on. A typed even length
// is still shown by the stepper and steps on from there.
constexpr int kStepperMinimum = 25;
constexpr int kStepperMaximum = 255;
constexpr int kStepperIncrement = 2;
constexpr int kStepperWidth = 22;
// The first size of the window takes at most this share of the screen's free area.
constexpr double kLargestScreenShare = 0.8;
// Names of the values the chart lets the user drag, as their steps are named.
const char* const kCutoffHandle = "Cutoff";
// Handles are told apart by these texts: cutoffWithinRange, designCutoffAt and requirementField
// compare names, so a handle must be created with the same text it is looked up by.
const char* const kLowerBandEdgeHandle = "Lower Band Edge";
const char* const kUpperBandEdgeHandle = "Upper Band Edge";
const char* const kAttenuationHandle = "Attenuation As";
// A limit is approached by at most this many steps of the chart's grid from inside.
constexpr int kLimitSearchSteps = 8;
// Halvings of a move that gives no design, towards the last one that did.
constexpr int kRefusalBisections = 6;

// The value nearest to `limit` on the grid of `step` at the side `inward` (+1: above, -1:
// below) that `valid` accepts; the limit itself when it passes.
template <typename Valid>
double insideLimit(double limit, int inward, double step, const Valid& valid) {
    if (valid(limit)) return limit;
    // Rounds towards the permitted side: a limit of 0.013 with a step of 0.01 and inward +1 starts
    // at 0.02.
    double v = inward > 0 ? std::ceil(limit / step) * step : std::floor(limit / step) * step;
    v = snappedToStep(v, step);
    // When the search runs out, the last value is returned even if it was not accepted; moveHandle
    // still has to design with it and can fall back.
    for (int i = 0; i < kLimitSearchSteps && !valid(v); ++i) v = snappedToStep(v + inward * step, step);
    return v;
}

}  // namespace

// The order of the titles is meaningful: a popup's index is passed on as the code for units,
// filter type, width, window or chart. The sampling frequency has its own unit titles, with a
// blank one for normalised units.
BKLWinFilterDesign::BKLWinFilterDesign(BKLFilterDesignerModel& model, const DesignLibrary& library,
                                       QWidget* parent)
    : QMainWindow(parent),
      ui_(std::make_unique<Ui::BKLWinFilterDesign>()),
      filterDesignModel_(model),
      unitsFieldTitle_(titles("Norm,KHz,MHz")),
      unitsFieldSampFreqTitle_(titles("    ,KHz,MHz")),
      filterTypeTitle_(titles("Low Pass,Band Pass,High Pass")),
      bitWidthTitle_(titles("Double,20-bit,19-bit,18-bit,17-bit,16-bit,15-bit,14-bit,13-bit,"
                            "12-bit,11-bit,10-bit,9-bit,8-bit")),
      windowTypeTitle_(titles("Rectangular,Blackman,Hamming,Hann,Blackman-Harris,Cosine,Nutall,"
                              "Blackman-Nutall,Flat Top,Kaiser,Chebyshev")),
      chartTypeTitle_(titles("Magnitude,Phase,Magnitude (linear),Impulse Response,Step Response,"
                             "Group Delay,Zeros")),
      methodTitle_(titles("Kaiser (shortest),Rectangular,Blackman,Hamming,Hann,Blackman-Harris,"
                          "Cosine,Nutall,Blackman-Nutall,Flat Top")) {
    ui_->setupUi(this);
    showStepperArrowsOnly();
    // Created before the history, which connects to it and calls it. The callbacks it is given use
    // history_, so they must not run until the constructor has finished.
    sheets_ = new BKLDesignSheetController(this, library, sheetDesign());
    filterDesignModel_.setWindow(this);
    ui_->viewFiltDesign->setMagPhaseSource(this);
    ui_->viewFiltDesign->handles().setOwner(this);
    // Exported pictures and curves are named after the design.
    ui_->viewFiltDesign->interaction().setExportDesignName(
        [this] { return QString::fromStdString(filterFilename().value_or("")); });
    connectControls();
    guardWheel();
    initializeWithMandatoryFlag(false);
    setHints();
    fitFirstSizeToScreen();
    // Made last, after the popups and fields have their first contents, so that filling them is
    // not part of what it records.
    history_ = makeHistory();
}

// Child widgets are deleted after this class's members are gone, and the model is owned elsewhere.
// Each is told to let go of the window first, or it could call back into a half-destroyed object.
BKLWinFilterDesign::~BKLWinFilterDesign() {
    ui_->viewFiltDesign->handles().setOwner(nullptr);
    history_->stopListening();
    filterDesignModel_.setWindow(nullptr);
}

// Connects undo and redo to the window. Restoring entries must also restore what is derived from
// them: the units the next conversion starts from, the visible rows and the stepper.
BKLEntryHistory* BKLWinFilterDesign::makeHistory() {
    BKLEntryHistory::Hooks hooks;
    hooks.restored = [this](const BKLEntryHistory::Entries&) {
        previousUnitsSelected_ = ui_->unitsPopUp->currentIndex();
        updateUnitsAndHiddenFields();
        syncStepperToField();
    };
    hooks.redesign = [this] { pressDesignFilterBut(); };
    hooks.markStale = [this] { markStale(); };
    hooks.designName = [this] { return sheets_->designName(); };
    hooks.setDesignName = [this](const auto& name) { sheets_->setDesignName(name); };
    // These are the entries that count as part of the design. The chart type is left out, so
    // switching charts is not an undo step.
    auto* history = new BKLEntryHistory(
        this,
        {ui_->unitsPopUp, ui_->filterTypePopUp, ui_->thetaSamplingField, ui_->thetaCutoffField,
         ui_->thetaCenterField, ui_->filterLengthField, ui_->windowTypePopUp,
         ui_->betaUpsilonField, ui_->bitWidthPopUp, ui_->requirementsCheck, ui_->passEdgeField,
         ui_->passEdgeHighField, ui_->stopEdgeField, ui_->stopEdgeHighField, ui_->rippleField,
         ui_->attenuationField, ui_->methodPopUp},
        std::move(hooks));
    history->setEntryTitle(ui_->requirementsCheck, QStringLiteral("Requirements"));
    connect(sheets_, &BKLDesignSheetController::designSaved, history, &BKLEntryHistory::markSaved);
    return history;
}

// Saves what the entries say, not an older result: a stale chart is designed again first. A design
// that fails leaves the chart stale, which the last line reports as false.
bool BKLWinFilterDesign::designForSave() {
    if (dBmagAndPhaseArray_.empty()) return false;
    if (ui_->viewFiltDesign->isStale()) pressDesignFilterBut();
    return filterDesignModel_.validResultsFlag() && !ui_->viewFiltDesign->isStale();
}

// Supplies the save and open sheets with callbacks into this window. They capture this and are
// called later, so each one reads the state at that time.
BKLDesignSheetController::Design BKLWinFilterDesign::sheetDesign() {
    BKLDesignSheetController::Design design;
    design.folder = [] { return DesignFolder::Filter; };
    design.windowKind = [] { return QStringLiteral("Filter Designer"); };
    design.isModified = [this] { return history_->isModified(); };
    design.duplicateInformativeText = QStringLiteral(
        "A Filter file with the same name already exists. "
        "Replacing it will delete the original "
        "Filter design.");
    design.overwriteInformativeText = QStringLiteral(
        "This Filter design has already been saved. Overwriting "
        "it will change the original "
        "Filter design.");
    design.save = [this](const std::string& name) {
        return filterDesignModel_.saveFilterDesignWithFileName(name);
    };
    design.designForSave = [this] { return designForSave(); };
    design.saveRefusalReason = [this] {
        // Tells a missing design apart from a failed write, and adds the model's reason when it
        // has one.
        if (!filterDesignModel_.validResultsFlag() || dBmagAndPhaseArray_.empty())
            return QStringLiteral(
                "There is no valid filter design yet: press Design and correct the entries "
                "until the design succeeds.");
        const std::string& why = filterDesignModel_.saveFailure();
        return why.empty() ? QStringLiteral(
                                 "The filter file could not be written to the design "
                                 "library.")
                           : QStringLiteral(
                                 "The filter file could not be written to the design "
                                 "library: %1.")
                                 .arg(QString::fromStdString(why));
    };
    design.open = [this](const std::string& name) {
        return history_->replaceDesign(QStringLiteral("Open"), [this, &name] {
            // Returns before the name or the entries are changed here if the file cannot be
            // opened.
            if (!filterDesignModel_.openFilterDesignWithFileName(name)) return false;
            sheets_->setDesignName(name);
            // The check box decides which path the design below takes, so it is set either way: a
            // file without requirements must not be designed with those left from the previous
            // one.
            if (const auto& requirements = filterDesignModel_.openedRequirements()) {
                showRequirements(*requirements);
            } else {
                ui_->requirementsCheck->setChecked(false);
                updateUnitsAndHiddenFields();
            }
            pressDesignFilterBut();
            return true;
        });
    };
    return design;
}

void BKLWinFilterDesign::showStepperArrowsOnly() {
    // The number stands in the length field beside the stepper, which may hold any typed length.
    if (auto* number = ui_->filterLengthStepper->findChild<QLineEdit*>()) number->hide();
    ui_->filterLengthStepper->setFixedWidth(kStepperWidth);
}

void BKLWinFilterDesign::fitFirstSizeToScreen() {
    const QScreen* display = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!display) return;
    const QSize room = display->availableGeometry().size() * kLargestScreenShare;
    // The minimum size hint is itself capped by the room. On a screen with 1000 free rows the room
    // is 800: a height of 950 shrinks to 800, and a hint of 850 does not push it back up.
    resize(size().boundedTo(room).expandedTo(minimumSizeHint().boundedTo(room)));
}

void BKLWinFilterDesign::guardWheel() {
    for (QWidget* control : std::initializer_list<QWidget*>{
             ui_->unitsPopUp, ui_->filterTypePopUp, ui_->bitWidthPopUp, ui_->windowTypePopUp,
             ui_->chartTypePopUp, ui_->filterLengthStepper})
        wheelNeedsFocus(control);
}

void BKLWinFilterDesign::connectControls() {
    connect(ui_->designFilterBut, &QPushButton::clicked, this,
            &BKLWinFilterDesign::pressDesignFilterBut);
    connect(ui_->saveFilterBut, &QPushButton::clicked, this, &BKLWinFilterDesign::saveMenuItem);
    // activated: only the user's choice converts or redraws, never a restore or a
    // reset.
    connect(ui_->unitsPopUp, &QComboBox::activated, this, &BKLWinFilterDesign::selectUnitsPopUpBut);
    connect(ui_->filterTypePopUp, &QComboBox::activated, this,
            &BKLWinFilterDesign::selectFilterTypePopUpBut);
    connect(ui_->windowTypePopUp, &QComboBox::activated, this,
            &BKLWinFilterDesign::selectWindowTypePopUpBut);
    connect(ui_->chartTypePopUp, &QComboBox::activated, this,
            &BKLWinFilterDesign::selectChartTypePopUpBut);
    connect(ui_->bitWidthPopUp, &QComboBox::activated, this,
            &BKLWinFilterDesign::selectBitWidthPopUpBut);
    connect(ui_->methodPopUp, &QComboBox::activated, this,
            &BKLWinFilterDesign::selectMethodPopUpBut);
    connect(ui_->requirementsCheck, &QCheckBox::clicked, this,
            &BKLWinFilterDesign::selectRequirementsCheck);
    connect(ui_->filterLengthField, &QLineEdit::textEdited, this,
            &BKLWinFilterDesign::syncStepperToField);
    // Check box and view follow each other. This does not loop, because setting a check box to the
    // state it already has emits nothing.
    connect(ui_->doublePrecisionCheck, &QCheckBox::toggled, ui_->viewFiltDesign,
            &BKLViewFiltDesign::setShowsDoublePrecision);
    connect(ui_->viewFiltDesign, &BKLViewFiltDesign::showsDoublePrecisionChanged,
            ui_->doublePrecisionCheck, &QCheckBox::setChecked);
    // valueChanged also fires for values set in code. Code that sets the stepper therefore blocks
    // its signals, or pressStepperBut would overwrite the length field and add a history step.
    connect(ui_->filterLengthStepper, &QSpinBox::valueChanged, this,
            &BKLWinFilterDesign::pressStepperBut);
    for (QLineEdit* field :
         {ui_->thetaSamplingField, ui_->thetaCutoffField, ui_->thetaCenterField,
          ui_->filterLengthField, ui_->betaUpsilonField, ui_->passEdgeField,
          ui_->passEdgeHighField, ui_->stopEdgeField, ui_->stopEdgeHighField, ui_->rippleField,
          ui_->attenuationField}) {
        connect(field, &QLineEdit::returnPressed, this, &BKLWinFilterDesign::pressDesignFilterBut);
        // textEdited reports typing but not setText, so values written by a design or a restore do
        // not mark the charts stale.
        connect(field, &QLineEdit::textEdited, this, &BKLWinFilterDesign::markStale);
    }
}

void BKLWinFilterDesign::setHints() {
    ui_->unitsPopUp->setToolTip(
        QStringLiteral("Range of Normalized is 0:1 where unity represents "
                       "one-half the Sampling Frequency"));
    ui_->bitWidthPopUp->setToolTip(
        QStringLiteral("Fixed-Point required for export of FIR coefficients"));
    ui_->windowTypePopUp->setToolTip(
        QStringLiteral("Select a Windowing Function to optimize the Filter design"));
    ui_->chartTypePopUp->setToolTip(
        QStringLiteral("Filter's Magnitude or (Unwrapped) Phase Response"));
    ui_->thetaSamplingField->setToolTip(QStringLiteral("Input the system's Sampling Frequency"));
    ui_->thetaCutoffField->setToolTip(QStringLiteral("Input the Filter's Cutoff Frequency"));
    ui_->thetaCenterField->setToolTip(
        QStringLiteral("Input the Center Frequency for the Bandpass Filter"));
    const QString length = QStringLiteral("Length of Filter (25 to 255 taps in odd increments)");
    ui_->filterLengthField->setToolTip(length);
    ui_->filterLengthStepper->setToolTip(length);
    ui_->betaUpsilonField->setToolTip(
        QStringLiteral("Select a small fractional value (less than 10) to optimize response"));
}

// The quiet reader: nothing is shown for text that is not a number. Code that must tell the user
// uses enteredValue.
std::optional<double> BKLWinFilterDesign::fieldNumber(const QLineEdit* field) {
    return numberOfFieldText(field->text().toStdString());
}

// Puts the refusal in the note field and returns nothing, so callers can simply stop.
std::optional<double> BKLWinFilterDesign::enteredValue(const QLineEdit* field, const QLabel* name) {
    std::string refusal;
    const std::optional<double> value = tavrin::enteredValue(field, name, refusal);
    if (!value) displayNoteField(refusal, std::nullopt, false);
    return value;
}

// The chart, the results panel and listeners such as the coefficients window are muted together.
// plotMagnitudeAndPhaseWithArray and displayFilterDesignResults undo it.
void BKLWinFilterDesign::markStale() {
    ui_->viewFiltDesign->setStale(true);
    ui_->viewResult->setStale(true);
    emit staleChanged(true);
}

void BKLWinFilterDesign::syncStepperToField() {
    const std::optional<double> length = fieldNumber(ui_->filterLengthField);
    if (!length || !std::isfinite(*length)) return;
    // A typed 301 sets the stepper to 255. Without the blocker that change would come back through
    // pressStepperBut and replace the typed 301.
    const QSignalBlocker quiet(ui_->filterLengthStepper);
    // Clamped while still a double, so the cast stays within the range of int.
    ui_->filterLengthStepper->setValue(static_cast<int>(
        std::clamp(std::round(*length), double{kStepperMinimum}, double{kStepperMaximum})));
}

void BKLWinFilterDesign::setFieldValue(QLineEdit* field, double value) {
    // Fifteen significant digits drop the noise of binary arithmetic: 0.1 + 0.2 shows as 0.3.
    field->setText(QString::number(value, 'g', 15));
}

// Fills the popups and sets the starting entries. Without the flag it does nothing once the window
// popup is filled; New passes true to force a reset.
void BKLWinFilterDesign::initializeWithMandatoryFlag(bool flag) {
    if (ui_->windowTypePopUp->count() == kWindowCount && !flag) return;
    ui_->unitsPopUp->clear();
    ui_->unitsPopUp->addItems(unitsFieldTitle_);
    ui_->unitsPopUp->setCurrentIndex(2);
    // Kept equal to the popup, or the next change of units would convert from the wrong one.
    previousUnitsSelected_ = 2;
    const std::pair<QComboBox*, const QStringList*> popups[] = {
        {ui_->filterTypePopUp, &filterTypeTitle_},
        {ui_->bitWidthPopUp, &bitWidthTitle_},
        {ui_->windowTypePopUp, &windowTypeTitle_},
        {ui_->chartTypePopUp, &chartTypeTitle_},
        {ui_->methodPopUp, &methodTitle_}};
    for (const auto& [popup, items] : popups) {
        popup->clear();
        popup->addItems(*items);
        popup->setCurrentIndex(0);
    }
    {
        // Setting the range can change the stepper's value. In the constructor history_ does not
        // exist yet, so pressStepperBut must not run here.
        const QSignalBlocker quiet(ui_->filterLengthStepper);
        ui_->filterLengthStepper->setRange(kStepperMinimum, kStepperMaximum);
        ui_->filterLengthStepper->setSingleStep(kStepperIncrement);
        ui_->filterLengthStepper->setWrapping(true);
        ui_->filterLengthStepper->setAccelerated(true);
    }
    ui_->filterLengthField->setText(QString::number(kStepperMinimum));
    updateUnitsAndHiddenFields();
}

// Derives what is visible, and the unit texts, from the popups and the requirements box. Call it
// after changing any of them in code, since their user signals do not fire then. Hiding a field
// keeps its text, and designEntries still reads it.
void BKLWinFilterDesign::updateUnitsAndHiddenFields() {
    const int units = ui_->unitsPopUp->currentIndex();
    const int filterType = ui_->filterTypePopUp->currentIndex();
    const int window = ui_->windowTypePopUp->currentIndex();

    // In normalised units fs/2 is 1 by definition, so there is no sampling frequency to enter.
    const bool sampled = units != kFilterUnitsNorm;
    ui_->thetaSamplingField->setVisible(sampled);
    ui_->nameThetaSampling->setVisible(sampled);
    ui_->unitsSampFreq->setVisible(sampled);

    const bool bandPass = filterType == kBandPass;
    ui_->thetaCenterField->setVisible(bandPass);
    ui_->nameThetaCenter->setVisible(bandPass);
    ui_->unitsCenterFreq->setVisible(bandPass);

    // To requirements, the window-method entries are what the design found: they give way to
    // the requirements' rows.
    const bool required = requirementsOn();
    for (QWidget* w : std::initializer_list<QWidget*>{
             ui_->nameThetaCutoff, ui_->thetaCutoffField, ui_->unitsCutoffFreq,
             ui_->nameFilterLength, ui_->filterLengthField, ui_->filterLengthStepper,
             ui_->nameWindowType, ui_->windowTypePopUp})
        w->setVisible(!required);
    // Overrides the band-pass choice made above: with requirements the band is given by its edges,
    // not by a centre.
    if (required) {
        ui_->thetaCenterField->setVisible(false);
        ui_->nameThetaCenter->setVisible(false);
        ui_->unitsCenterFreq->setVisible(false);
    }
    for (QWidget* w : std::initializer_list<QWidget*>{
             ui_->namePassEdge, ui_->passEdgeField, ui_->unitsPassEdge, ui_->nameStopEdge,
             ui_->stopEdgeField, ui_->unitsStopEdge, ui_->nameRipple, ui_->rippleField,
             ui_->unitsRipple, ui_->nameAttenuation, ui_->attenuationField,
             ui_->unitsAttenuation, ui_->nameMethod, ui_->methodPopUp})
        w->setVisible(required);
    ui_->passEdgeHighField->setVisible(required && bandPass);
    ui_->stopEdgeHighField->setVisible(required && bandPass);

    // One field serves two windows, so its name changes with the window that uses it.
    const bool parameterised =
        !required && (window == kKaiserWindow || window == kChebyshevWindow);
    ui_->betaUpsilonField->setVisible(parameterised);
    ui_->nameBetaUpsilon->setVisible(parameterised);
    if (window == kKaiserWindow) ui_->nameBetaUpsilon->setText(QStringLiteral("β:"));
    if (window == kChebyshevWindow) ui_->nameBetaUpsilon->setText(QStringLiteral("ϒ:"));

    ui_->unitsSampFreq->setText(unitsFieldSampFreqTitle_.value(units));
    ui_->unitsCutoffFreq->setText(unitsFieldTitle_.value(units));
    ui_->unitsCenterFreq->setText(unitsFieldTitle_.value(units));
    ui_->unitsPassEdge->setText(unitsFieldTitle_.value(units));
    ui_->unitsStopEdge->setText(unitsFieldTitle_.value(units));

    ui_->viewResult->setFreqUnits(units);
    ui_->viewResult->setFilterType(filterType);
}

// The order matters. The commit turns typed entries into their own undo step, and marking stale
// before designing means that a refused design leaves the charts muted; a successful one clears
// the mark.
void BKLWinFilterDesign::pressDesignFilterBut() {
    history_->commit();
    markStale();
    designEntries();
}

void BKLWinFilterDesign::designEntries() {
    // Cleared first, so that a design from the window-method entries is not shown with the
    // tolerance bands and margins of earlier requirements.
    requested_.reset();
    if (requirementsOn()) {
        designToRequirements();
        return;
    }
    // Each field is read only if the one before it was accepted. The note field therefore keeps
    // the first refusal, and beta has a value only when all five do.
    const auto fs = enteredValue(ui_->thetaSamplingField, ui_->nameThetaSampling);
    const auto cutoff = fs ? enteredValue(ui_->thetaCutoffField, ui_->nameThetaCutoff) : fs;
    const auto centre = cutoff ? enteredValue(ui_->thetaCenterField, ui_->nameThetaCenter) : cutoff;
    const auto length =
        centre ? enteredValue(ui_->filterLengthField, ui_->nameFilterLength) : centre;
    const auto beta = length ? enteredValue(ui_->betaUpsilonField, ui_->nameBetaUpsilon) : length;
    if (!beta) return;
    Dictionary& p = filterParameterDictionary_;
    p[keys::kFpUnits] = Object::integer(ui_->unitsPopUp->currentIndex());
    p[keys::kFpFilterType] = Object::integer(ui_->filterTypePopUp->currentIndex());
    p[keys::kFpFilterWidth] = Object::integer(ui_->bitWidthPopUp->currentIndex());
    p[keys::kFpWindowType] = Object::integer(ui_->windowTypePopUp->currentIndex());
    p[keys::kFpSamplingFreq] = Object::real(*fs);
    p[keys::kFpCutoffFreq] = Object::real(*cutoff);
    p[keys::kFpCenterFreq] = Object::real(*centre);
    p[keys::kFpFilterLength] = Object::real(*length);
    p[keys::kFpBetaUpsilon] = Object::real(*beta);
    // Nine entries make a complete set; restoreFilterParameters expects the same count.
    if (p.size() == 9) filterDesignModel_.designFilterWithParameters(p);
}

// The top of the frequency axis in the units on show: a sampling frequency of 48 gives 24. Empty
// when the field holds no usable frequency.
std::optional<double> BKLWinFilterDesign::halfSamplingFreq() const {
    if (ui_->unitsPopUp->currentIndex() == kFilterUnitsNorm) return 1.0;
    const std::optional<double> fs = fieldNumber(ui_->thetaSamplingField);
    if (!fs || !(*fs > 0.0) || !std::isfinite(*fs)) return std::nullopt;
    return *fs * 0.5;
}

std::vector<ChartHandle> BKLWinFilterDesign::chartHandles() const {
    // Handles exist on the two magnitude charts only, and only with a design and a usable sampling
    // frequency. The helpers called from here dereference halfSamplingFreq and rely on this check.
    const int chart = ui_->chartTypePopUp->currentIndex();
    if ((chart != kMagnitudeChart && chart != kLinearMagnitudeChart) ||
        dBmagAndPhaseArray_.empty() || !halfSamplingFreq())
        return {};
    return requirementsOn() ? requirementHandles(chart == kMagnitudeChart) : cutoffHandles();
}

std::vector<ChartHandle> BKLWinFilterDesign::cutoffHandles() const {
    const std::optional<double> cutoff = fieldNumber(ui_->thetaCutoffField);
    if (!cutoff) return {};
    if (ui_->filterTypePopUp->currentIndex() != kBandPass)
        return {{kCutoffHandle, HandleAxis::Frequency, *cutoff}};
    const std::optional<double> centre = fieldNumber(ui_->thetaCenterField);
    if (!centre) return {};
    // For a band pass the cutoff field holds half the bandwidth: centre 10 and cutoff 2 give edges
    // at 8 and 12.
    return {{kLowerBandEdgeHandle, HandleAxis::Frequency, *centre - *cutoff},
            {kUpperBandEdgeHandle, HandleAxis::Frequency, *centre + *cutoff}};
}

// Finds the field behind a handle. The low fields serve every filter type and change only their
// name: "Pass Edge" becomes "Lower Pass Edge" for a band pass. Returns null for an unknown name.
QLineEdit* BKLWinFilterDesign::requirementField(const std::string& handle) const {
    const bool band = ui_->filterTypePopUp->currentIndex() == kBandPass;
    const std::pair<const char*, QLineEdit*> fields[] = {
        {band ? "Lower Pass Edge" : "Pass Edge", ui_->passEdgeField},
        {"Upper Pass Edge", ui_->passEdgeHighField},
        {band ? "Lower Stop Edge" : "Stop Edge", ui_->stopEdgeField},
        {"Upper Stop Edge", ui_->stopEdgeHighField},
        {kAttenuationHandle, ui_->attenuationField}};
    for (const auto& [name, field] : fields)
        if (handle == name) return field;
    return nullptr;
}

std::vector<ChartHandle> BKLWinFilterDesign::requirementHandles(bool withLevel) const {
    const int type = ui_->filterTypePopUp->currentIndex();
    // Relies on chartHandles having checked that there is a value.
    const double top = *halfSamplingFreq();
    // In order of frequency: the stopband below, the passband, the stopband above.
    std::vector<const char*> names;
    if (type == kLowPass) names = {"Pass Edge", "Stop Edge"};
    if (type == kHighPass) names = {"Stop Edge", "Pass Edge"};
    if (type == kBandPass)
        names = {"Lower Stop Edge", "Lower Pass Edge", "Upper Pass Edge", "Upper Stop Edge"};
    std::vector<ChartHandle> handles;
    for (const char* name : names) {
        const std::optional<double> edge = fieldNumber(requirementField(name));
        // One unreadable edge removes all the handles, so an index keeps meaning the same handle.
        if (!edge) return {};
        handles.push_back({name, HandleAxis::Frequency, *edge});
    }
    const std::optional<double> attenuation = fieldNumber(ui_->attenuationField);
    if (withLevel && attenuation) {
        // Across the stopband above (a high pass: below) the passband.
        const bool below = type == kHighPass;
        // Works because the names are in order of frequency: the first handle is the high pass's
        // stop edge, the last the upper stop edge of the other types.
        const double edge = below ? handles.front().value : handles.back().value;
        // An attenuation of 60 stands at -60 dB. It spans from 0 to the stop edge for a high pass,
        // and from the stop edge to fs/2 otherwise.
        handles.push_back({kAttenuationHandle, HandleAxis::Level, -*attenuation,
                           below ? 0.0 : edge, below ? edge : top});
    }
    return handles;
}

void BKLWinFilterDesign::beginHandleDrag(std::size_t) {
    // Whatever was typed and not yet committed is a step before the drag's own.
    history_->commit();
    // While this is set, the designs made on the way do not touch the history; endHandleDrag
    // accounts for them once.
    dragging_ = true;
}

// Designs at the new position, or as near to it as a design succeeds. Window-method handles are
// first held inside the known ranges; requirement handles go straight to the design, which may
// refuse them. A bad index, value or step is ignored.
void BKLWinFilterDesign::moveHandle(std::size_t index, double value, double step) {
    // A local copy, so handle.value stays the position before this move even though each trial
    // rewrites the fields it came from.
    const std::vector<ChartHandle> handles = chartHandles();
    if (index >= handles.size() || !std::isfinite(value) || !(step > 0.0)) return;
    const ChartHandle& handle = handles[index];
    const bool requirements = requirementsOn();
    std::optional<RangeLimit> limit;
    const double target = requirements ? value : cutoffWithinRange(handle, value, step, limit);
    const auto designAt = [&](double v) {
        return requirements ? designRequirementAt(handle, v, step) : designCutoffAt(handle, v);
    };
    if (designAt(target)) {
        // Shown after the design, which may have written a note of its own.
        if (limit) displayNoteField(limit->note, limit->value, true);
        return;
    }
    // Refused there: the nearest value towards the last design that designs, with the reason
    // refused nearest to it, which is the limit it met.
    std::string why = ui_->noteField->text().toStdString();
    double good = handle.value;
    double bad = target;
    bool goodShown = false;
    // Halves the gap between the working and the refused value. With good 4, bad 12 and a step of
    // 1 it tries 8; if that is refused it tries 6, and if that works, 7. It stops when the snapped
    // middle falls on either end.
    for (int i = 0; i < kRefusalBisections; ++i) {
        const double middle = snappedToStep((good + bad) / 2, step);
        if (middle == good || middle == bad) break;
        goodShown = designAt(middle);
        if (!goodShown) why = ui_->noteField->text().toStdString();
        (goodShown ? good : bad) = middle;
    }
    // If the last trial was refused, or none was made, the fields hold a value that does not
    // design, so the good one is designed again. The note is written afterwards because that
    // design can replace it.
    if (!goodShown) designAt(good);
    displayNoteField(why, std::nullopt, false);
}

// Returns the value itself if the model's ranges allow it, otherwise the nearest permitted one,
// and sets limit to the note that explains it. The result is in the window's units.
double BKLWinFilterDesign::cutoffWithinRange(const ChartHandle& handle, double value, double step,
                                             std::optional<RangeLimit>& limit) const {
    const double half = *halfSamplingFreq();
    const bool norm = ui_->unitsPopUp->currentIndex() == kFilterUnitsNorm;
    // As the model reads the fields: through their text, normalised by fs / 2.
    const auto normalised = [&](double v) {
        // Passing through 15-digit text can move a value across a limit, so the test uses the
        // number the field will really hold.
        const double typed =
            numberOfFieldText(QString::number(v, 'g', 15).toStdString()).value_or(v);
        return norm ? typed : typed / half;
    };
    // The ranges are defined for normalised frequencies; here they are expressed in the units on
    // show.
    const double low = norm ? kLowestCutoff : half * kLowestCutoff;
    const double high = norm ? kHighestCutoff : half * kHighestCutoff;
    if (handle.name == kCutoffHandle) {
        const auto within = [&](double v) {
            const double n = normalised(v);
            return n >= kLowestCutoff && n <= kHighestCutoff;
        };
        // Negated, so that a NaN counts as out of range.
        if (!(normalised(value) >= kLowestCutoff)) {
            limit = RangeLimit{kCutoffAtLeastNote, low};
            return insideLimit(low, +1, step, within);
        }
        if (!(normalised(value) <= kHighestCutoff)) {
            limit = RangeLimit{kCutoffAtMostNote, high};
            return insideLimit(high, -1, step, within);
        }
        return value;
    }
    const bool lower = handle.name == kLowerBandEdgeHandle;
    const double other = otherBandEdge(lower);
    // Tests the whole band an edge would give: the half width and both edges must be in range. An
    // edge dragged past the other gives a negative half width and fails.
    const auto band = [&](double edge) {
        const double lo = lower ? edge : other;
        const double hi = lower ? other : edge;
        const double c = normalised((lo + hi) / 2);
        const double w = normalised((hi - lo) / 2);
        return w >= kLowestCutoff && w <= kHighestCutoff && c - w >= kLowestCutoff &&
               c + w <= kHighestCutoff;
    };
    const int away = lower ? -1 : +1;  // away from the other edge
    if (lower && !(normalised(value) >= kLowestCutoff)) {
        limit = RangeLimit{kBandLowAtLeastNote, low};
        return insideLimit(low, +1, step, band);
    }
    if (!lower && !(normalised(value) <= kHighestCutoff)) {
        limit = RangeLimit{kBandHighAtMostNote, high};
        return insideLimit(high, -1, step, band);
    }
    if (!band(value)) {
        // The edges come no nearer than twice the least half width.
        limit = RangeLimit{kCutoffAtLeastNote, low};
        // With a least half width of 0.01 in normalised units and the upper edge at 0.5, the lower
        // edge stops at 0.48.
        return insideLimit(other + away * 2 * low, away, step, band);
    }
    return value;
}

// The edge not being dragged, worked out from the fields as they stand. Read it before either
// field is rewritten.
double BKLWinFilterDesign::otherBandEdge(bool lower) const {
    const double centre = fieldNumber(ui_->thetaCenterField).value_or(0.0);
    const double halfWidth = fieldNumber(ui_->thetaCutoffField).value_or(0.0);
    return lower ? centre + halfWidth : centre - halfWidth;
}

bool BKLWinFilterDesign::designCutoffAt(const ChartHandle& handle, double value) {
    if (handle.name == kCutoffHandle) {
        setFieldValue(ui_->thetaCutoffField, value);
    } else {
        // A band edge moves alone: the other stays where it is.
        const bool lower = handle.name == kLowerBandEdgeHandle;
        const double other = otherBandEdge(lower);
        const double lo = lower ? value : other;
        const double hi = lower ? other : value;
        // Both fields change so that one edge can stay. From edges 8 and 12, moving the upper to
        // 14 gives centre 11 and cutoff 3, and the lower edge is still 11 - 3 = 8.
        setFieldValue(ui_->thetaCenterField, (lo + hi) / 2);
        setFieldValue(ui_->thetaCutoffField, (hi - lo) / 2);
    }
    // designEntries returns nothing, so success is read from the counter that
    // plotMagnitudeAndPhaseWithArray raises for each response it shows. The valid flag must agree.
    const int before = designsShown_;
    designEntries();
    return designsShown_ != before && filterDesignModel_.validResultsFlag();
}

bool BKLWinFilterDesign::designRequirementAt(const ChartHandle& handle, double value,
                                             double step) {
    QLineEdit* field = requirementField(handle.name);
    // The fields are tied to handles by name; an unknown handle counts as a refusal.
    if (!field) return false;
    // The attenuation field holds minus the level the handle stands at.
    const double snapped = snappedToStep(value, step);
    setFieldValue(field, handle.axis == HandleAxis::Level ? -snapped : snapped);
    // The requirements' own rules first, which cost no design.
    if (!enteredRequirements()) return false;
    // designEntries clears requested_. After a refusal the chart still shows the earlier design,
    // so its requirements are put back.
    const std::optional<FilterRequirements> shown = requested_;
    const int before = designsShown_;
    designEntries();
    if (designsShown_ != before && filterDesignModel_.validResultsFlag() && requested_) return true;
    requested_ = shown;
    return false;
}

// Turns everything since the drag began into one history step, named after the handle. With merge,
// the commit also gets a key made from the handle's name; without it the key is empty.
void BKLWinFilterDesign::endHandleDrag(std::size_t index, bool merge) {
    dragging_ = false;
    const std::vector<ChartHandle> handles = chartHandles();
    const QString name =
        index < handles.size() ? QString::fromStdString(handles[index].name) : QString();
    // Makes up for the notice that plotMagnitudeAndPhaseWithArray held back during the drag,
    // provided the chart matches the entries.
    if (!dBmagAndPhaseArray_.empty() && !ui_->viewFiltDesign->isStale())
        history_->noteDesigned();
    history_->commit((merge ? QStringLiteral("Move of %1") : QStringLiteral("Drag of %1")).arg(name),
                     merge ? QStringLiteral("handle ") + name : QString());
}

void BKLWinFilterDesign::stepLength(int notches) {
    if (requirementsOn()) {
        displayNoteField(
            "The length follows the requirements: clear “Design to requirements” to set it",
            std::nullopt, false);
        return;
    }
    const std::optional<double> length = fieldNumber(ui_->filterLengthField);
    if (!length || !std::isfinite(*length)) return;
    const int now = static_cast<int>(std::round(*length));
    // Three notches from 253 would give 259 and are held at 255. One more notch changes nothing
    // and shows the range note instead.
    const int next = std::clamp(now + kStepperIncrement * notches, kStepperMinimum, kStepperMaximum);
    if (next == now) {
        displayNoteField(kLengthRangeNote, std::nullopt, false);
        return;
    }
    // Typed entries not yet committed become their own step, apart from the change of length.
    history_->commit();
    ui_->filterLengthField->setText(QString::number(next));
    // The sync blocks the stepper's signals, so pressStepperBut does not add a second commit.
    syncStepperToField();
    designEntries();
    history_->commit({}, QStringLiteral("wheel length"));
}

bool BKLWinFilterDesign::requirementsOn() const {
    return ui_->requirementsCheck->isChecked();
}

std::vector<QLineEdit*> BKLWinFilterDesign::edgeFields() const {
    return {ui_->passEdgeField, ui_->passEdgeHighField, ui_->stopEdgeField,
            ui_->stopEdgeHighField};
}

// Reads the requirement rows into normalised form and checks them without designing anything. The
// first problem is put in the note field and gives an empty result.
std::optional<FilterRequirements> BKLWinFilterDesign::enteredRequirements() {
    const auto fs = enteredValue(ui_->thetaSamplingField, ui_->nameThetaSampling);
    if (!fs) return std::nullopt;
    FilterRequirements r;
    r.units = ui_->unitsPopUp->currentIndex();
    r.filterType = ui_->filterTypePopUp->currentIndex();
    r.widthIndex = ui_->bitWidthPopUp->currentIndex();
    const int method = ui_->methodPopUp->currentIndex();
    // The method list has Kaiser first, then the other windows in the order of the window popup.
    // Method 1, Rectangular, is window 0, and method 9, Flat Top, is window 8.
    r.window = method <= 0 ? kKaiserWindow : method - 1;
    r.samplingFreq = r.units == kFilterUnitsNorm ? 0.0 : *fs;
    if (r.units != kFilterUnitsNorm && !(*fs > 0.0)) {
        displayNoteField("VALID RANGE: fsampling > 0", std::nullopt, false);
        return std::nullopt;
    }
    // Edges are entered in the window's units; the requirements hold them normalised.
    const double half = r.units == kFilterUnitsNorm ? 1.0 : *fs / 2.0;
    const std::pair<QLineEdit*, double*> edges[] = {
        {ui_->passEdgeField, &r.passEdge[0]}, {ui_->passEdgeHighField, &r.passEdge[1]},
        {ui_->stopEdgeField, &r.stopEdge[0]}, {ui_->stopEdgeHighField, &r.stopEdge[1]}};
    for (const auto& [field, edge] : edges) {
        const QLabel* name = field == ui_->passEdgeField || field == ui_->passEdgeHighField
                                 ? ui_->namePassEdge
                                 : ui_->nameStopEdge;
        // The upper edges are read for every filter type, although they show only for a band pass.
        const auto value = enteredValue(field, name);
        if (!value) return std::nullopt;
        *edge = *value / half;
    }
    const auto ripple = enteredValue(ui_->rippleField, ui_->nameRipple);
    const auto attenuation = ripple ? enteredValue(ui_->attenuationField, ui_->nameAttenuation)
                                    : ripple;
    if (!attenuation) return std::nullopt;
    r.passbandRipple = *ripple;
    r.stopbandAttenuation = *attenuation;
    if (const std::string refusal = checkRequirements(r); !refusal.empty()) {
        displayNoteField(refusal, std::nullopt, false);
        return std::nullopt;
    }
    return r;
}

void BKLWinFilterDesign::designToRequirements() {
    const std::optional<FilterRequirements> requirements = enteredRequirements();
    if (!requirements) return;
    // Set before the model is called: displayFilterMeasurements needs it to show margins and
    // tolerance bands for the result.
    requested_ = requirements;
    filterDesignModel_.designFilterToRequirements(*requirements);
    // The entries the design filled in are its outcome, not a step of the user's; a drag's are
    // taken into its own step when it ends.
    if (!dragging_) history_->absorb();
}

// The reverse of enteredRequirements, from normalised values back to the units on show. It fills
// the entries without designing; the caller does that.
void BKLWinFilterDesign::showRequirements(const FilterRequirements& r) {
    const double half = r.units == kFilterUnitsNorm ? 1.0 : r.samplingFreq / 2.0;
    setFieldValue(ui_->passEdgeField, r.passEdge[0] * half);
    setFieldValue(ui_->passEdgeHighField, r.passEdge[1] * half);
    setFieldValue(ui_->stopEdgeField, r.stopEdge[0] * half);
    setFieldValue(ui_->stopEdgeHighField, r.stopEdge[1] * half);
    setFieldValue(ui_->rippleField, r.passbandRipple);
    setFieldValue(ui_->attenuationField, r.stopbandAttenuation);
    // Undoes the shift between the window and method lists: window 8 is method 9, and Kaiser is
    // method 0.
    ui_->methodPopUp->setCurrentIndex(r.window == kKaiserWindow ? 0 : r.window + 1);
    // setChecked does not emit clicked, so the rows are updated by hand on the next line.
    ui_->requirementsCheck->setChecked(true);
    updateUnitsAndHiddenFields();
}

// Switching the kind of entries makes the chart out of date but does not design; that waits for
// the Design button.
void BKLWinFilterDesign::selectRequirementsCheck() {
    markStale();
    updateUnitsAndHiddenFields();
    history_->commit();
}

void BKLWinFilterDesign::selectMethodPopUpBut() {
    markStale();
    history_->commit();
}

// Converts the entries to the newly chosen units, records that as one step and designs again.
// Converting needs both the old and the new units, hence previousUnitsSelected_.
void BKLWinFilterDesign::selectUnitsPopUpBut() {
    const int u = ui_->unitsPopUp->currentIndex();
    const int p = previousUnitsSelected_;
    const bool bandPass = ui_->filterTypePopUp->currentIndex() == kBandPass;
    // A conversion that gives no finite number leaves the entry as the user typed
    // it.
    const auto convert = [](QLineEdit* field, auto function) {
        const std::optional<double> entered = fieldNumber(field);
        if (!entered) return;
        const double converted = function(*entered);
        if (std::isfinite(converted)) setFieldValue(field, converted);
    };
    if (u != p) {
        const double fs = fieldNumber(ui_->thetaSamplingField).value_or(0.0);
        const double cutoff = fieldNumber(ui_->thetaCutoffField).value_or(0.0);
        const double centre = fieldNumber(ui_->thetaCenterField).value_or(0.0);
        if (u != kFilterUnitsNorm && p != kFilterUnitsNorm) {
            // Neighbouring units differ by 1000. From MHz (2) to KHz (1) the factor is 10^3, so 5
            // becomes 5000; the other way it is 10^-3.
            const double factor = std::pow(10.0, 3.0 * (p - u));
            const auto times = [factor](double v) { return v * factor; };
            if (fs > 0 && cutoff > 0) {
                convert(ui_->thetaSamplingField, times);
                convert(ui_->thetaCutoffField, times);
                if (bandPass && centre > 0) convert(ui_->thetaCenterField, times);
            }
            if (fs > 0 && requirementsOn()) {
                // A positive cutoff means the sampling frequency was already converted above; this
                // makes sure it is converted exactly once.
                if (cutoff <= 0) convert(ui_->thetaSamplingField, times);
                for (QLineEdit* edge : edgeFields()) convert(edge, times);
            }
        } else if (u != kFilterUnitsNorm) {
            // Normalised entries carry no sampling frequency to scale by, so it starts at 0 for
            // the user to fill in and the other entries keep their numbers.
            setFieldValue(ui_->thetaSamplingField, 0.0);
        } else {
            // A sampling frequency of 48 and a cutoff of 12 give 12 / 24 = 0.5. When the frequency
            // is 0 the quotient is not finite and convert leaves the entry alone.
            const double half = fs * 0.5;
            const auto normalised = [half](double v) { return v / half; };
            if (cutoff > 0) convert(ui_->thetaCutoffField, normalised);
            if (bandPass && centre > 0) convert(ui_->thetaCenterField, normalised);
            if (half > 0)
                for (QLineEdit* edge : edgeFields()) convert(edge, normalised);
        }
    }
    // Committed under its own name before pressDesignFilterBut makes its unnamed commit.
    history_->commit(QStringLiteral("Change of Units"));
    clearFilterDesignResults();
    pressDesignFilterBut();
    updateUnitsAndHiddenFields();
    // From here the new units are the starting point of the next conversion.
    previousUnitsSelected_ = u;
}

void BKLWinFilterDesign::selectFilterTypePopUpBut() {
    markStale();
    updateUnitsAndHiddenFields();
    history_->commit();
}

void BKLWinFilterDesign::selectWindowTypePopUpBut() {
    markStale();
    updateUnitsAndHiddenFields();
    history_->commit();
}

void BKLWinFilterDesign::selectBitWidthPopUpBut() {
    markStale();
    history_->commit();
}

void BKLWinFilterDesign::selectChartTypePopUpBut() {
    // Draws the same design another way, so nothing becomes stale and no step is recorded.
    sendNewChart();
}

// Runs for the user's steps only, since code that sets the stepper blocks its signals. The field
// is what a design reads, so the number goes there.
void BKLWinFilterDesign::pressStepperBut() {
    ui_->filterLengthField->setText(QString::number(ui_->filterLengthStepper->value()));
    markStale();
    history_->commit();
}

void BKLWinFilterDesign::sendNewChart() {
    ui_->viewFiltDesign->newChartOfType(ui_->chartTypePopUp->currentIndex(),
                                        unitsFieldTitle_.value(ui_->unitsPopUp->currentIndex()));
}

void BKLWinFilterDesign::displayNoteField(const std::string& text, std::optional<double> value,
                                          bool flag) {
    ui_->noteField->setText(QString::fromStdString(formatNote(text, value, flag)));
}

void BKLWinFilterDesign::displayFilterDesignResults(const Dictionary& results) {
    ui_->viewResult->displayFilterDesignResults(results);
    // Clears the mark on the results panel only; the chart's is cleared in
    // plotMagnitudeAndPhaseWithArray.
    ui_->viewResult->setStale(false);
}

// Lists the frequency bands with the lowest and highest level allowed in each. A low pass with fs
// = 48, pass edge 0.25, stop edge 0.5, ripple 1 and attenuation 60 gives 0 to 6 within ±1 dB, and
// 12 to 24 at -60 dB or less. The stretch between the edges is left free.
ToleranceScheme BKLWinFilterDesign::toleranceSchemeOf(const FilterRequirements& r) {
    const double top = r.units == kFilterUnitsNorm ? 1.0 : r.samplingFreq / 2.0;
    const double inf = std::numeric_limits<double>::infinity();
    const double ap = r.passbandRipple;
    const double ceiling = -r.stopbandAttenuation;
    const auto at = [top](double edge) { return edge * top; };
    ToleranceScheme scheme;
    if (r.filterType == kLowPass) {
        scheme.bands = {{0.0, at(r.passEdge[0]), -ap, ap}, {at(r.stopEdge[0]), top, -inf, ceiling}};
    } else if (r.filterType == kHighPass) {
        scheme.bands = {{0.0, at(r.stopEdge[0]), -inf, ceiling}, {at(r.passEdge[0]), top, -ap, ap}};
    } else {
        scheme.bands = {{0.0, at(r.stopEdge[0]), -inf, ceiling},
                        {at(r.passEdge[0]), at(r.passEdge[1]), -ap, ap},
                        {at(r.stopEdge[1]), top, -inf, ceiling}};
    }
    return scheme;
}

void BKLWinFilterDesign::displayFilterMeasurements(const Dictionary& results) {
    // A missing or non-numeric entry gives nothing, and the rows that need it are left out.
    const auto number = [&results](const char* key) -> std::optional<double> {
        const auto it = results.find(key);
        if (it == results.end() || !it->second.isNumber()) return std::nullopt;
        return it->second.doubleValue();
    };
    const auto fixed = [](double value, int decimals) { return QString::number(value, 'f', decimals); };
    const QString units = unitsFieldTitle_.value(ui_->unitsPopUp->currentIndex()).trimmed();
    std::vector<ResultRow> rows;
    if (const auto attenuation = number(keys::kFdrStopbandAttenuation)) {
        QString value = QStringLiteral("%1 dB").arg(fixed(*attenuation, 2));
        const auto low = number(keys::kFdrTransitionWidth);
        const auto high = number(keys::kFdrTransitionWidthHigh);
        // A negative width is not shown. The second width appears only beside a first one, as "low
        // / high" with a single unit after both.
        if (low && *low >= 0) {
            value += QStringLiteral(", transition %1").arg(fixed(*low, 5));
            if (high && *high >= 0) value += QStringLiteral(" / %1").arg(fixed(*high, 5));
            value += QLatin1Char(' ') + units;
        }
        rows.push_back({QStringLiteral("Stopband"), value, false});
    }
    const auto passMargin = number(keys::kFdrPassbandMargin);
    const auto stopMargin = number(keys::kFdrStopbandMargin);
    // Margins have meaning only against requirements, so designs from the window-method entries
    // get no such row and lose any tolerance bands on the chart.
    if (requested_ && passMargin && stopMargin) {
        const auto signedDb = [&fixed](double v) {
            return (v >= 0 ? QStringLiteral("+") : QString()) + fixed(v, 2) + QStringLiteral(" dB");
        };
        rows.push_back({QStringLiteral("Margins"),
                        QStringLiteral("Ap %1, As %2 (N = %3)")
                            .arg(signedDb(*passMargin), signedDb(*stopMargin),
                                 ui_->filterLengthField->text()),
                        *passMargin < 0 || *stopMargin < 0});
        ui_->viewFiltDesign->setToleranceScheme(toleranceSchemeOf(*requested_));
    } else {
        ui_->viewFiltDesign->setToleranceScheme(std::nullopt);
    }
    // Replaces the previous rows, even when there are none to show now.
    ui_->viewResult->setExtraRows(std::move(rows));
}

void BKLWinFilterDesign::clearFilterDesignResults() {
    ui_->viewResult->clearDisplay();
}

// The end of each successful design, and with an empty array the way to blank the chart. The data
// is stored before the view and the listeners are told, because they read it back through the
// getters here.
void BKLWinFilterDesign::plotMagnitudeAndPhaseWithArray(std::span<const double> array) {
    dBmagAndPhaseArray_.assign(array.begin(), array.end());
    // The double-precision response belongs to the previous design; theDoubleMagnitudeArray
    // computes it again on demand.
    doubleMagnitudeArray_.clear();
    ui_->viewFiltDesign->setStale(false);
    // Blanking the chart does not count as a design shown, nor does it reach the history as one.
    if (!array.empty()) ++designsShown_;
    if (!array.empty() && !dragging_) history_->noteDesigned();
    sendNewChart();
    emit staleChanged(false);
    // Emitted last, when the stored array and the stale state already describe the new design.
    emit designShown();
}

std::vector<double> BKLWinFilterDesign::theMagPhaseArray() const {
    return dBmagAndPhaseArray_;
}

std::vector<double> BKLWinFilterDesign::theDoubleMagnitudeArray() const {
    const std::vector<double>& c = filterDesignModel_.filterCoefficients();
    // The stored response decides whether there is a design, and the coefficients must fit the
    // transform's kResponsePoints.
    const bool designed = !dBmagAndPhaseArray_.empty() && !c.empty() && c.size() <= kResponsePoints;
    if (!designed) return {};
    // Computed on the first request after a design and kept until the next, so repeated redraws do
    // not repeat the transform.
    if (doubleMagnitudeArray_.empty()) {
        doubleMagnitudeArray_.resize(kResponseBins);
        fftFilter(c, doubleMagnitudeArray_, {});
    }
    return doubleMagnitudeArray_;
}

std::vector<double> BKLWinFilterDesign::theCoefficients() const {
    // With no chart on show there are no coefficients to offer, whatever the model still holds.
    if (dBmagAndPhaseArray_.empty()) return {};
    return filterDesignModel_.filterPrecisionCoefficients();
}

std::vector<double> BKLWinFilterDesign::theDoubleCoefficients() const {
    if (dBmagAndPhaseArray_.empty()) return {};
    return filterDesignModel_.filterCoefficients();
}

// Puts a stored parameter set back into the controls without designing. The four popup choices are
// checked before the first control changes, so the set is taken as a whole or not at all.
void BKLWinFilterDesign::restoreFilterParameters(const Dictionary& parameters) {
    if (parameters.size() != 9) return;
    const auto entry = [&](const char* key) {
        const auto it = parameters.find(key);
        // A missing key gives an empty object, which then goes through the same checks as a stored
        // one.
        return it == parameters.end() ? Object() : it->second;
    };
    const std::optional<int> units = popupIndex(entry(keys::kFpUnits), ui_->unitsPopUp->count());
    const std::optional<int> type =
        popupIndex(entry(keys::kFpFilterType), ui_->filterTypePopUp->count());
    const std::optional<int> width =
        popupIndex(entry(keys::kFpFilterWidth), ui_->bitWidthPopUp->count());
    const std::optional<int> window =
        popupIndex(entry(keys::kFpWindowType), ui_->windowTypePopUp->count());
    // A choice the popups do not offer cannot be shown: the controls stay as they
    // were.
    if (!units || !type || !width || !window) return;
    ui_->unitsPopUp->setCurrentIndex(*units);
    ui_->filterTypePopUp->setCurrentIndex(*type);
    ui_->bitWidthPopUp->setCurrentIndex(*width);
    ui_->windowTypePopUp->setCurrentIndex(*window);
    setFieldValue(ui_->thetaSamplingField, entry(keys::kFpSamplingFreq).doubleValue());
    setFieldValue(ui_->thetaCutoffField, entry(keys::kFpCutoffFreq).doubleValue());
    setFieldValue(ui_->thetaCenterField, entry(keys::kFpCenterFreq).doubleValue());
    const double length = entry(keys::kFpFilterLength).doubleValue();
    setFieldValue(ui_->filterLengthField, length);
    setFieldValue(ui_->betaUpsilonField, entry(keys::kFpBetaUpsilon).doubleValue());
    {
        const QSignalBlocker quiet(ui_->filterLengthStepper);
        // The clamp keeps the cast defined, and the stepper then limits the value to its own
        // range: a stored length of 401 stays 401 in the field and shows as 255 on the stepper.
        ui_->filterLengthStepper->setValue(
            std::isfinite(length) ? static_cast<int>(std::clamp(length, 0.0, 1e6)) : 0);
    }
    // Popups set in code do not emit activated, so no conversion runs; the stored numbers are
    // already in these units.
    previousUnitsSelected_ = *units;
    updateUnitsAndHiddenFields();
}

// Empties the entries but leaves the popups; newDesign resets those through
// initializeWithMandatoryFlag.
void BKLWinFilterDesign::clearFilterDesignParameters() {
    {
        const QSignalBlocker quiet(ui_->filterLengthStepper);
        // Blocked because pressStepperBut would commit a half-cleared set of entries to the
        // history.
        ui_->filterLengthStepper->setValue(kStepperMinimum);
    }
    ui_->thetaSamplingField->clear();
    ui_->thetaCutoffField->clear();
    ui_->thetaCenterField->clear();
    ui_->betaUpsilonField->clear();
    ui_->filterLengthField->setText(QString::number(kStepperMinimum));
    for (QLineEdit* field : edgeFields()) field->clear();
    ui_->rippleField->clear();
    ui_->attenuationField->clear();
    ui_->requirementsCheck->setChecked(false);
}

void BKLWinFilterDesign::showBKLWinFilterDesign() {
    show();
    raise();
    activateWindow();
}

bool BKLWinFilterDesign::windowIsKeyWindow() const {
    return isActiveWindow();
}

void BKLWinFilterDesign::newMenuItem() {
    showBKLWinFilterDesign();
    // The user is asked about the present design first. Only then does the replacement run, inside
    // the history so that it is recorded as one step named "New".
    sheets_->replaceDesignAfterAsking([this] {
        history_->replaceDesign(QStringLiteral("New"), [this] {
            newDesign();
            return true;
        });
    });
}

// The requirements box is cleared before initializeWithMandatoryFlag, which ends by updating the
// rows and so brings back the window-method entries. The empty plot comes last and empties the
// coefficients window too.
void BKLWinFilterDesign::newDesign() {
    sheets_->clearDesignName();
    requested_.reset();
    ui_->viewFiltDesign->setToleranceScheme(std::nullopt);
    clearFilterDesignParameters();
    clearFilterDesignResults();
    ui_->noteField->clear();
    initializeWithMandatoryFlag(true);
    plotMagnitudeAndPhaseWithArray({});
}

void BKLWinFilterDesign::openMenuItem() {
    sheets_->replaceDesignAfterAsking([this] { sheets_->openMenuItem(); });
}

void BKLWinFilterDesign::openRecent(const std::string& name) {
    // The name is captured by value, because the answer to the question may come after this call
    // has returned.
    sheets_->replaceDesignAfterAsking([this, name] { sheets_->openDesignNamed(name); });
}

void BKLWinFilterDesign::saveMenuItem() {
    sheets_->saveMenuItem();
}

void BKLWinFilterDesign::saveAsMenuItem() {
    sheets_->saveAsMenuItem();
}

}  // namespace tavrin
