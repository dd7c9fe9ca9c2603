/*
 * Runs the window where a signal function, its six parameters and its units are entered and the
 * resulting waveform and spectrum are shown. Entries travel from the fields through designEntries
 * into a parameter dictionary for the model, whose answers come back through plotTimeWithArray,
 * plotFreqWithArray and displayNoteField. Both charts count as stale from an edit until a plot
 * arrives, and saving relies on that mark. Dragging a tone on the spectrum writes its field and
 * takes the same design path. The entry history records the steps, so the order of field changes,
 * commits and designs matters throughout.
 */
#include "gui/signal/BKLWinSignalDesign.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QSignalBlocker>
#include <cmath>

#include "gui/charts/BKLViewFreqSignalDesign.h"
#include "gui/widgets/entry_field.h"
#include "gui/widgets/text_value.h"
#include "gui/widgets/popup_titles.h"
#include "gui/widgets/wheel_needs_focus.h"
#include "platform/note_format.h"
#include "signal/signal_keys.h"
#include "ui_BKLWinSignalDesign.h"

namespace tavrin {

namespace {

// One level per zoom title, x1 to x256: level n magnifies by 2 to the power n, so the default
// level 4 gives 16.
constexpr int kZoomLevels = 9;
constexpr int kDefaultZoomLevel = 4;  // x16
constexpr int kStepperWidth = 22;
// The two units, the sampling frequency and the function index make four entries, the six
// parameters the rest. designEntries and restoreSignalParameters both refuse a dictionary of
// another size.
constexpr std::size_t kParameterCount = 10;
// The first size takes at most this share of the screen in each direction.
constexpr double kScreenShare = 0.8;
// Halvings towards the last valid design when a dragged tone's value is refused.
constexpr int kRefusalBisections = 8;

// What each function is called beside the function stepper.
const char* const kFunctionNames[kFunctionCount] = {
    "Cosine",     "Two cosines", "Cosine sum", "Sine", "Two sines",   "Sine sum",
    "Noise only", "Mixer",       "Rectangle",  "Sinc", "Sinc squared"};

// The tooltip of a parameter field that shows `symbol` for function `function`.
QString parameterToolTip(const QString& symbol, int function) {
    // The symbols are compared as they stand in parmTitle_, so a symbol changed there must be
    // changed here too or its field loses its tooltip. Only the amplitude needs the function,
    // because a rectangle has no sinusoid.
    if (symbol == "A" || symbol == "A₁" || symbol == "A₂") {
        return function == kRectangleFunction ? QStringLiteral("Amplitude of rectangle")
                                              : QStringLiteral("Amplitude of sinusoid");
    }
    if (symbol == "fₐ" || symbol == "fₐ₁" || symbol == "fₐ₂")
        return QStringLiteral("Analog Frequency of sinusoid");
    if (symbol == "ϕ") return QStringLiteral("Phase offset of sinusoid");
    if (symbol == "M") return QStringLiteral("Maximum number of distinct sinusoids");
    if (symbol == "τ") return QStringLiteral("Time at which the amplitude transition occurs");
    if (symbol == "β") return QStringLiteral("β=1 for a normalized Sinc function");
    if (symbol == "σ") {
        return QStringLiteral(
            "Standard of Deviation of the Additive Gaussian Noise (AGN=0 when σ=0)");
    }
    if (symbol == "μ") return QStringLiteral("Mean of the Additive Gaussian Noise");
    // A blank symbol, as unused parameters have, ends here. The empty string also removes the
    // tooltip left by the function shown before.
    return QString();
}

// The unit shown beside each parameter of a function: V the voltage unit, F the frequency
// unit, T the time unit; σ, M and β never show one.
std::array<QString, 6> parameterUnits(int function, const QString& v, const QString& f,
                                      const QString& t) {
    const QString rad = QStringLiteral("Rad");
    const QString none = QStringLiteral(" ");
    // The positions follow the columns of parmTitle_: for two cosines the symbols are A₁, fₐ₁, A₂,
    // fₐ₂, σ, μ, hence v, f, v, f, none, v. A parameter that moves there must move here, in
    // frequencyParameters and in voltageParameters as well.
    switch (function) {
        case kCosineFunction:
        case kSineFunction:
            return {v, f, rad, none, v, none};
        case kTwoCosinesFunction:
        case kTwoSinesFunction:
        case kMixerFunction:
            return {v, f, v, f, none, v};
        case kCosineSumFunction:
        case kSineSumFunction:
            return {v, f, rad, none, none, v};
        case kNoiseOnlyFunction:
            return {none, v, none, none, none, none};
        case kRectangleFunction:
            return {v, t, none, v, none, none};
        case kSincFunction:
        case kSincSquaredFunction:
            return {none, none, v, none, none, none};
        default:
            return {none, none, none, none, none, none};
    }
}

// The parameters (0-based) held in the frequency unit: fₐ, fₐ₁ and fₐ₂. τ keeps its number.
std::vector<int> frequencyParameters(int function) {
    // The order returned here is also the order of the handles on the spectrum, so index 1 of a
    // two-tone function is parameter 3, fₐ₂. The default covers the single-tone functions, whose
    // fₐ is parameter 1.
    switch (function) {
        case kTwoCosinesFunction:
        case kTwoSinesFunction:
        case kMixerFunction:
            return {1, 3};
        case kNoiseOnlyFunction:
        case kRectangleFunction:
        case kSincFunction:
        case kSincSquaredFunction:
            return {};
        default:
            return {1};
    }
}

// The parameters (0-based) held in the voltage unit: the amplitudes and the noise mean μ.
std::vector<int> voltageParameters(int function) {
    // σ is left out although it describes the noise: its number is not rescaled when the voltage
    // unit changes.
    switch (function) {
        case kCosineFunction:
        case kSineFunction:
            return {0, 4};
        case kTwoCosinesFunction:
        case kTwoSinesFunction:
        case kMixerFunction:
            return {0, 2, 5};
        case kCosineSumFunction:
        case kSineSumFunction:
            return {0, 5};
        case kNoiseOnlyFunction:
            return {1};
        case kRectangleFunction:
            return {0, 3};
        case kSincFunction:
        case kSincSquaredFunction:
            return {2};
        default:
            return {};
    }
}

// 1000 into the second unit of a pop-up (KHz, mV), 0.001 back into the first.
double unitFactor(int selected) {
    // The argument is the unit changed to, not the one left: 2 MHz becomes 2 * 1000 = 2000 on
    // choosing KHz (index 1), and 2000 * 0.001 = 2 on going back to MHz (index 0).
    return selected == 1 ? 1000.0 : 0.001;
}


// Fifteen significant digits hide the binary rounding left by a unit conversion while keeping
// practically the full precision of a double. setText does not emit textEdited, so a value written
// here does not mark the charts stale by itself.
void setFieldValue(QLineEdit* field, double value) {
    field->setText(QString::number(value, 'g', 15));
}

}  // namespace

// Each title list holds one parameter's symbol for the eleven functions, so a function is a column
// read across the six lists: column 6, noise only, gives σ, μ and four blanks. setupUi comes first
// because the rest reaches into the widgets. The history is made last, over controls that are
// already filled; until then history_ is null, so no handler that commits may run before the end
// of the constructor.
BKLWinSignalDesign::BKLWinSignalDesign(BKLSignalDesignerModel& model, const DesignLibrary& library,
                                       QWidget* parent)
    : QMainWindow(parent),
      ui_(std::make_unique<Ui::BKLWinSignalDesign>()),
      signalDesignModel_(model),
      freqUnitsTitle_(titles("MHz,KHz")),
      voltUnitsTitle_(titles("V,mV")),
      timeUnitsTitle_(titles("μS,mS")),
      zoomLevelsTitle_(titles("x1,x2,x4,x8,x16,x32,x64,x128,x256")),
      parmTitle_{titles("A,A₁,A,A,A₁,A,σ,A₁,A,β,β"), titles("fₐ,fₐ₁,fₐ,fₐ,fₐ₁,fₐ,μ,fₐ₁,τ,σ,σ"),
                 titles("ϕ,A₂,ϕ,ϕ,A₂,ϕ, ,A₂,σ,μ,μ"), titles("σ,fₐ₂,M,σ,fₐ₂,M, ,fₐ₂,μ, , "),
                 titles("μ,σ,σ,μ,σ,σ, ,σ, , , "),    titles(" ,μ,μ, ,μ,μ, ,μ, , , ")} {
    ui_->setupUi(this);
    sheets_ = new BKLDesignSheetController(this, library, sheetDesign());
    signalDesignModel_.setWindow(this);
    ui_->viewTimeSignalDesign->setSignalArraySource(this);
    ui_->viewFreqSignalDesign->setSignalArraySource(this);
    ui_->viewFreqSignalDesign->handles().setOwner(this);
    // Exported pictures and curves are named after the design.
    const auto designName = [this] { return QString::fromStdString(signalFilename().value_or("")); };
    // The name is handed over as a function rather than a string, because the design is named,
    // renamed and cleared long after the window is built.
    ui_->viewTimeSignalDesign->interaction().setExportDesignName(designName);
    ui_->viewFreqSignalDesign->interaction().setExportDesignName(designName);
    for (QSpinBox* stepper : {ui_->yFuncStepper, ui_->zoomStepper}) {
        // The stepper's number is shown beside it, as the function name or the zoom title.
        if (auto* number = stepper->findChild<QLineEdit*>()) number->hide();
        stepper->setFixedWidth(kStepperWidth);
    }
    initPopUpsWithMandatoryFlag(false);
    initSteppers();
    for (QWidget* control : std::initializer_list<QWidget*>{
             ui_->freqUnitsPopUp, ui_->voltUnitsPopUp, ui_->yFuncStepper, ui_->zoomStepper})
        wheelNeedsFocus(control);
    setFixedToolTips();
    connectControls();
    fitToScreen();
    history_ = makeHistory();
}

// The widgets outlive ui_, since the base class deletes them after the members are gone. The
// spectrum's handles, the history and the model are therefore detached first, while the window is
// still whole. The model is a reference and must still exist at this point.
BKLWinSignalDesign::~BKLWinSignalDesign() {
    ui_->viewFreqSignalDesign->handles().setOwner(nullptr);
    history_->stopListening();
    signalDesignModel_.setWindow(nullptr);
}

BKLEntryHistory* BKLWinSignalDesign::makeHistory() {
    BKLEntryHistory::Hooks hooks;
    hooks.restored = [this](const BKLEntryHistory::Entries&) {
        // The history puts the pop-ups back without going through the unit handlers, so the
        // remembered units are brought in line here. Otherwise the next choice of a unit would be
        // compared with the wrong one, and a conversion would be skipped or done twice.
        previousFreqUnitsSelected_ = ui_->freqUnitsPopUp->currentIndex();
        previousVoltUnitsSelected_ = ui_->voltUnitsPopUp->currentIndex();
        updateUnitsAndHiddenFields();
        ui_->viewFuncSignalDesign->newFunctionWithIndex(functionIndex());
    };
    hooks.redesign = [this] { pressDesignSignalBut(); };
    hooks.markStale = [this] { markStale(); };
    hooks.designName = [this] { return sheets_->designName(); };
    hooks.setDesignName = [this](const auto& name) { sheets_->setDesignName(name); };
    // The zoom stepper is not among the controls: it changes how the waveform is viewed, not the
    // design.
    QList<QWidget*> controls{ui_->yFuncStepper, ui_->freqUnitsPopUp, ui_->voltUnitsPopUp,
                             ui_->freqSampField};
    for (QLineEdit* field : parameterFields()) controls << field;
    auto* history = new BKLEntryHistory(this, controls, std::move(hooks));
    history->setEntryTitle(ui_->yFuncStepper, QStringLiteral("Function"));
    connect(sheets_, &BKLDesignSheetController::designSaved, history, &BKLEntryHistory::markSaved);
    // textEdited reports typing only. Fields written by a restore, a unit change or a drag do not
    // pass here, and the code that writes them looks after the stale mark itself.
    for (QLineEdit* field : parameterFields())
        connect(field, &QLineEdit::textEdited, this, &BKLWinSignalDesign::markStale);
    connect(ui_->freqSampField, &QLineEdit::textEdited, this, &BKLWinSignalDesign::markStale);
    return history;
}

// Stale charts are designed again first, so that what is saved matches the fields. designEntries
// sets the stale mark and only a plot clears it, so a mark still set afterwards means the entries
// were refused and the save must not go on. An empty waveform means there is nothing to save, and
// no design is tried.
bool BKLWinSignalDesign::designForSave() {
    if (timeArray_.empty()) return false;
    if (ui_->viewTimeSignalDesign->isStale()) pressDesignSignalBut();
    return signalDesignModel_.validResultsFlag() && !ui_->viewTimeSignalDesign->isStale();
}

void BKLWinSignalDesign::markStale() {
    ui_->viewTimeSignalDesign->setStale(true);
    ui_->viewFreqSignalDesign->setStale(true);
}

// The callbacks read history_, sheets_ and the model when they are called, not when they are
// built. This matters because the constructor calls this method before either pointer is set.
BKLDesignSheetController::Design BKLWinSignalDesign::sheetDesign() {
    BKLDesignSheetController::Design design;
    design.folder = [] { return DesignFolder::Signal; };
    design.windowKind = [] { return QStringLiteral("Signal Designer"); };
    design.isModified = [this] { return history_->isModified(); };
    design.designForSave = [this] { return designForSave(); };
    design.duplicateInformativeText = QStringLiteral(
        "A Signal file with the same name already exists. Replacing it will delete the original "
        "Signal design.");
    design.overwriteInformativeText = QStringLiteral(
        "This Signal design has already been saved. Overwriting it will change the original "
        "Signal design.");
    design.save = [this](const std::string& name) {
        return signalDesignModel_.saveSignalDesignWithFileName(name);
    };
    design.saveRefusalReason = [this] {
        if (!signalDesignModel_.validResultsFlag()) {
            return QStringLiteral(
                "There is no valid signal design yet: press Design and correct the entries "
                "until the design succeeds.");
        }
        // A reason from the model is appended after a colon; without one the sentence simply ends
        // with a full stop.
        const std::string& why = signalDesignModel_.saveFailure();
        const QString written =
            QStringLiteral("The signal file could not be written to the design library");
        return why.empty() ? written + "." : written + ": " + QString::fromStdString(why) + ".";
    };
    design.open = [this](const std::string& name) {
        // The inner function holds name by reference, so it must run before replaceDesign returns.
        // A file that fails to open returns false before the design name is touched; a successful
        // one fills the fields through restoreSignalParameters, and the design pressed here then
        // draws the charts.
        return history_->replaceDesign(QStringLiteral("Open"), [this, &name] {
            if (!signalDesignModel_.openSignalDesignWithFileName(name)) return false;
            sheets_->setDesignName(name);
            pressDesignSignalBut();
            return true;
        });
    };
    return design;
}

void BKLWinSignalDesign::connectControls() {
    connect(ui_->designSignalBut, &QPushButton::clicked, this,
            &BKLWinSignalDesign::pressDesignSignalBut);
    // activated: only the user's choice converts and redesigns, never a restore or a reset.
    connect(ui_->freqUnitsPopUp, &QComboBox::activated, this,
            &BKLWinSignalDesign::selectFreqUnitsPopUpBut);
    connect(ui_->voltUnitsPopUp, &QComboBox::activated, this,
            &BKLWinSignalDesign::selectVoltUnitsPopUpBut);
    // Unlike activated, valueChanged also fires when code sets the value. Code that sets the
    // function stepper therefore blocks its signals, or pressYStepperBut would wipe the fields.
    connect(ui_->yFuncStepper, &QSpinBox::valueChanged, this,
            &BKLWinSignalDesign::pressYStepperBut);
    connect(ui_->zoomStepper, &QSpinBox::valueChanged, this,
            &BKLWinSignalDesign::pressZoomStepperBut);
    connect(ui_->freqSampField, &QLineEdit::returnPressed, this,
            &BKLWinSignalDesign::pressDesignSignalBut);
    for (QLineEdit* field : parameterFields())
        connect(field, &QLineEdit::returnPressed, this, &BKLWinSignalDesign::pressDesignSignalBut);
}

void BKLWinSignalDesign::setFixedToolTips() {
    ui_->freqUnitsPopUp->setToolTip(QStringLiteral(
        "Select the Units for the Sampling Frequency and other frequency parameters"));
    ui_->voltUnitsPopUp->setToolTip(QStringLiteral("Select the Units for all voltage parameters"));
    ui_->freqSampField->setToolTip(QStringLiteral("Input the system's Sampling Frequency"));
    const QString zoom = QStringLiteral("Magnification of Time Domain Signal");
    ui_->zoomField->setToolTip(zoom);
    ui_->zoomStepper->setToolTip(zoom);
    ui_->yFuncStepper->setToolTip(QStringLiteral("Select a Signal Function"));
}

// Only shrinks the window, each direction by itself: with 1920 x 1080 available the limits are
// 1536 x 864, and a smaller window keeps its size. Without a screen the size is left alone.
void BKLWinSignalDesign::fitToScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QSize available = screen->availableGeometry().size();
    resize(size().boundedTo(QSize(static_cast<int>(available.width() * kScreenShare),
                                  static_cast<int>(available.height() * kScreenShare))));
}

int BKLWinSignalDesign::functionIndex() const {
    return ui_->yFuncStepper->value();
}

std::array<QLineEdit*, 6> BKLWinSignalDesign::parameterFields() const {
    return {ui_->parm1Field, ui_->parm2Field, ui_->parm3Field,
            ui_->parm4Field, ui_->parm5Field, ui_->parm6Field};
}

std::array<QLabel*, 6> BKLWinSignalDesign::parameterLabels() const {
    return {ui_->parm1Label, ui_->parm2Label, ui_->parm3Label,
            ui_->parm4Label, ui_->parm5Label, ui_->parm6Label};
}

std::array<QLabel*, 6> BKLWinSignalDesign::parameterUnitsLabels() const {
    return {ui_->parm1UnitsLabel, ui_->parm2UnitsLabel, ui_->parm3UnitsLabel,
            ui_->parm4UnitsLabel, ui_->parm5UnitsLabel, ui_->parm6UnitsLabel};
}

void BKLWinSignalDesign::initPopUpsWithMandatoryFlag(bool flag) {
    // Two entries in each pop-up mean they are filled already, so the user's units survive a call
    // without the flag.
    if (ui_->freqUnitsPopUp->count() == 2 && ui_->voltUnitsPopUp->count() == 2 && !flag) return;
    ui_->freqUnitsPopUp->clear();
    ui_->freqUnitsPopUp->addItems(freqUnitsTitle_);
    ui_->freqUnitsPopUp->setCurrentIndex(kSignalMHz);
    // Set together with the index, so that the first real choice of a unit is seen as a change
    // from MHz.
    previousFreqUnitsSelected_ = kSignalMHz;
    ui_->voltUnitsPopUp->clear();
    ui_->voltUnitsPopUp->addItems(voltUnitsTitle_);
    ui_->voltUnitsPopUp->setCurrentIndex(kVolts);
    previousVoltUnitsSelected_ = kVolts;
    updateUnitsAndHiddenFields();
}

void BKLWinSignalDesign::initSteppers() {
    {
        // Setting the range can clamp the value and so emit valueChanged. Blocked, it cannot lead
        // back into pressYStepperBut, which itself reaches this method through
        // clearSignalParameters.
        const QSignalBlocker quiet(ui_->yFuncStepper);
        ui_->yFuncStepper->setRange(0, kFunctionCount - 1);
        ui_->yFuncStepper->setSingleStep(1);
        ui_->yFuncStepper->setWrapping(true);
    }
    {
        // With the signals blocked the zoom handler does not run, which is why showZoom is called
        // explicitly below.
        const QSignalBlocker quiet(ui_->zoomStepper);
        ui_->zoomStepper->setRange(0, kZoomLevels - 1);
        ui_->zoomStepper->setSingleStep(1);
        ui_->zoomStepper->setWrapping(true);
        ui_->zoomStepper->setValue(kDefaultZoomLevel);
    }
    // The chart follows the stepper back to x16, so that the title beside it is the truth.
    showZoom(kDefaultZoomLevel);
}

void BKLWinSignalDesign::updateUnitsAndHiddenFields() {
    const int function = functionIndex();
    const int freqUnits = ui_->freqUnitsPopUp->currentIndex();
    const QString f = freqUnitsTitle_.value(freqUnits);
    const QString v = voltUnitsTitle_.value(ui_->voltUnitsPopUp->currentIndex());
    // The time unit has no pop-up of its own and follows the frequency unit as its reciprocal: MHz
    // goes with μS, KHz with mS.
    const QString t = timeUnitsTitle_.value(freqUnits);
    const auto fields = parameterFields();
    const auto labels = parameterLabels();
    const auto unitsLabels = parameterUnitsLabels();
    const auto units = parameterUnits(function, v, f, t);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const QString symbol = parmTitle_[i].value(function);
        labels[i]->setText(symbol);
        fields[i]->setToolTip(parameterToolTip(symbol, function));
        unitsLabels[i]->setText(units[i]);
    }
    ui_->freqUnitsLabel->setText(f);
    // This is a plain array, so the function index must lie in 0 to 10; the stepper's range sees
    // to that. The title lists above would merely give an empty string.
    ui_->functionNameLabel->setText(QString::fromUtf8(kFunctionNames[function]));
}

// Committing first makes the typed entries a step of their own before the model answers. A drag
// calls designEntries directly instead, so that its many designs on the way do not become steps.
void BKLWinSignalDesign::pressDesignSignalBut() {
    history_->commit();
    designEntries();
}

void BKLWinSignalDesign::designEntries() {
    // Marked before anything is checked: if an entry is refused, the old curves stay visible but
    // are shown as out of date. A plot from the model takes the mark away.
    markStale();
    std::string refusal;
    const auto fs = enteredValue(ui_->freqSampField, ui_->nameFreqSamp, refusal);
    std::array<double, 6> parms{};
    const auto fields = parameterFields();
    const auto labels = parameterLabels();
    bool entered = fs.has_value();
    // Stops at the first field that is refused, so the note names that one and is not overwritten
    // by a later field.
    for (std::size_t i = 0; i < fields.size() && entered; ++i) {
        const auto value = enteredValue(fields[i], labels[i], refusal);
        entered = value.has_value();
        parms[i] = value.value_or(0.0);
    }
    // Leaving here keeps signalParameterDictionary_ as the last complete set of entries; it is
    // filled only once all seven numbers have been read.
    if (!entered) {
        displayNoteField(refusal, std::nullopt, false);
        return;
    }
    Dictionary& p = signalParameterDictionary_;
    p[keys::kSpFreqUnits] = Object::integer(ui_->freqUnitsPopUp->currentIndex());
    p[keys::kSpVoltUnits] = Object::integer(ui_->voltUnitsPopUp->currentIndex());
    p[keys::kSpFreqSamp] = Object::real(*fs);
    p[keys::kSpYStep] = Object::real(static_cast<double>(functionIndex()));
    for (std::size_t i = 0; i < fields.size(); ++i) p[keys::kSpParms[i]] = Object::real(parms[i]);
    // The same ten keys are written each time, so the size stays at ten from one design to the
    // next. A key added above needs kParameterCount raised, or no design would reach the model.
    if (p.size() == kParameterCount) signalDesignModel_.designSignalWithParameters(p);
}

std::optional<double> BKLWinSignalDesign::fieldNumber(const QLineEdit* field) {
    const std::optional<double> value = numberOfFieldText(field->text().toStdString());
    if (!value || !std::isfinite(*value)) return std::nullopt;
    return value;
}

// Tones whose field holds no number are left out, so a handle index counts the entries of this
// list, not the tones of the function: with fₐ₁ blank and fₐ₂ filled, index 0 means parameter 3.
// Without a spectrum or a positive sampling frequency there are no handles at all.
std::vector<int> BKLWinSignalDesign::toneParameters() const {
    const std::optional<double> fs = fieldNumber(ui_->freqSampField);
    if (freqArray_.empty() || !fs || !(*fs > 0.0)) return {};
    std::vector<int> tones;
    const auto fields = parameterFields();
    for (const int i : frequencyParameters(functionIndex()))
        if (fieldNumber(fields[i])) tones.push_back(i);
    return tones;
}

// Multiplies a field's number into the chart's unit. If the spectrum was designed in MHz (0) and
// the pop-up now says KHz (1), unitFactor(0) gives 0.001, and a field of 5000 belongs at 5 on the
// chart.
double BKLWinSignalDesign::chartUnitsPerFieldUnit() const {
    const double shown = signalDesignModel_.designedParameters().freqUnits.doubleValue();
    return shown == ui_->freqUnitsPopUp->currentIndex() ? 1.0 : unitFactor(static_cast<int>(shown));
}

std::vector<ChartHandle> BKLWinSignalDesign::chartHandles() const {
    const auto fields = parameterFields();
    const double scale = chartUnitsPerFieldUnit();
    std::vector<ChartHandle> handles;
    for (const int i : toneParameters()) {
        // Reading the field through the optional without a test is sound here, because
        // toneParameters lists only fields that hold a finite number.
        handles.push_back({parmTitle_[i].value(functionIndex()).toStdString(),
                           HandleAxis::Frequency, *fieldNumber(fields[i]) * scale});
    }
    return handles;
}

// The commit comes before dragging_ is set, which keeps earlier typing apart from the drag. The
// range is held so that the frequency axis does not shift under the handle while designs arrive.
void BKLWinSignalDesign::beginHandleDrag(std::size_t) {
    // Whatever was typed and not yet committed is a step before the drag's own.
    history_->commit();
    dragging_ = true;
    ui_->viewFreqSignalDesign->holdRange(true);
}

// Tries the requested value first and, if it is refused, halves the gap back to the field's
// earlier value. With 10 good, 18 refused and a step of 1 it tries 14; if that designs it tries
// 16, and if that is refused 15, after which the middle snaps onto one of the ends and the search
// stops. A NaN value or step is turned away at the top.
void BKLWinSignalDesign::moveHandle(std::size_t index, double value, double step) {
    const std::vector<int> tones = toneParameters();
    if (index >= tones.size() || !std::isfinite(value) || !(step > 0.0)) return;
    QLineEdit* field = parameterFields()[tones[index]];
    // Taken once before any design, since a successful one may change the unit the chart is in,
    // while value and step were given in the old one.
    const double scale = chartUnitsPerFieldUnit();
    double good = fieldNumber(field).value_or(0.0);
    double bad = value / scale;
    if (designToneAt(field, bad)) return;
    // Refused there: the nearest value towards the last design that designs, with the reason.
    const std::string why = ui_->noteField->text().toStdString();
    const double fieldStep = step / scale;
    bool goodShown = false;
    for (int i = 0; i < kRefusalBisections; ++i) {
        const double middle = snappedToStep((good + bad) / 2, fieldStep);
        if (middle == good || middle == bad) break;
        goodShown = designToneAt(field, middle);
        (goodShown ? good : bad) = middle;
    }
    // The last try may have been a refusal, which leaves its value in the field. Designing good
    // once more puts field and charts back in agreement, and the note below then restores the
    // reason the wanted value was refused.
    if (!goodShown) designToneAt(field, good);
    displayNoteField(why, std::nullopt, false);
}

// A success is recognised by the counter that plotTimeWithArray raises for a waveform that is not
// empty. The comparison needs the model to plot before its design call returns.
bool BKLWinSignalDesign::designToneAt(QLineEdit* field, double value) {
    setFieldValue(field, value);
    const int before = designsShown_;
    designEntries();
    return designsShown_ != before;
}

// plotTimeWithArray does not report designs to the history while dragging, so the final one is
// reported here, provided a spectrum is shown and not stale. Only then is the whole movement
// committed under the handle's name, such as "Drag of fₐ". With merge set, a key made from the
// same name goes along, so that moves of one tone can be recognised as belonging together.
void BKLWinSignalDesign::endHandleDrag(std::size_t index, bool merge) {
    dragging_ = false;
    ui_->viewFreqSignalDesign->holdRange(false);
    const std::vector<ChartHandle> handles = chartHandles();
    const QString name =
        index < handles.size() ? QString::fromStdString(handles[index].name) : QString();
    if (!freqArray_.empty() && !ui_->viewFreqSignalDesign->isStale()) history_->noteDesigned();
    history_->commit(
        (merge ? QStringLiteral("Move of %1") : QStringLiteral("Drag of %1")).arg(name),
        merge ? QStringLiteral("handle ") + name : QString());
}

// initSteppers keeps the chosen function but sets the zoom back to x16, so clearing the entries
// also resets the view.
void BKLWinSignalDesign::clearSignalParameters() {
    ui_->freqSampField->clear();
    for (QLineEdit* field : parameterFields()) field->clear();
    initSteppers();
}

// The numbers are cleared because the same field means something else in the next function:
// parameter 3 is a phase for a cosine but an amplitude for two cosines. The step is committed
// after the clearing, so it holds the empty fields. Nothing is designed yet, so the old curves
// stay, marked stale.
void BKLWinSignalDesign::pressYStepperBut() {
    clearSignalParameters();
    updateUnitsAndHiddenFields();
    ui_->viewFuncSignalDesign->newFunctionWithIndex(functionIndex());
    markStale();
    history_->commit(QStringLiteral("Function Step"));
}

void BKLWinSignalDesign::showZoom(int level) {
    ui_->viewTimeSignalDesign->setZoomLevel(std::ldexp(1.0, level));
    ui_->zoomField->setText(zoomLevelsTitle_.value(level));
}

void BKLWinSignalDesign::pressZoomStepperBut() {
    showZoom(ui_->zoomStepper->value());
}

void BKLWinSignalDesign::convertFields(const std::vector<QLineEdit*>& fields, double factor) {
    for (QLineEdit* field : fields) {
        const std::optional<double> entered = numberOfFieldText(field->text().toStdString());
        // A blank field is skipped explicitly so that it stays blank instead of being filled with
        // a converted number.
        if (field->text().trimmed().isEmpty() || !entered) continue;
        const double converted = *entered * factor;
        if (std::isfinite(converted)) setFieldValue(field, converted);
    }
}

// Choosing the unit already shown also arrives here, and the comparison keeps the numbers from
// being scaled again. The sampling frequency is converted along with the tones; for a rectangle or
// a sinc it is the only field converted. The commit comes before the design so that the step
// carries the name of the unit change.
void BKLWinSignalDesign::selectFreqUnitsPopUpBut() {
    const int s = ui_->freqUnitsPopUp->currentIndex();
    if (s != previousFreqUnitsSelected_) {
        std::vector<QLineEdit*> fields{ui_->freqSampField};
        const auto parms = parameterFields();
        for (const int i : frequencyParameters(functionIndex())) fields.push_back(parms[i]);
        convertFields(fields, unitFactor(s));
    }
    updateUnitsAndHiddenFields();
    history_->commit(QStringLiteral("Change of Frequency Unit"));
    pressDesignSignalBut();
    previousFreqUnitsSelected_ = s;
}

// Works as the frequency unit does, but the sampling frequency is not involved: for a cosine only
// A and μ are scaled, so 0.5 V becomes 500 mV.
void BKLWinSignalDesign::selectVoltUnitsPopUpBut() {
    const int s = ui_->voltUnitsPopUp->currentIndex();
    if (s != previousVoltUnitsSelected_) {
        std::vector<QLineEdit*> fields;
        const auto parms = parameterFields();
        for (const int i : voltageParameters(functionIndex())) fields.push_back(parms[i]);
        convertFields(fields, unitFactor(s));
    }
    updateUnitsAndHiddenFields();
    history_->commit(QStringLiteral("Change of Voltage Unit"));
    pressDesignSignalBut();
    previousVoltUnitsSelected_ = s;
}

void BKLWinSignalDesign::displayNoteField(const std::string& text, std::optional<double> value,
                                          bool flag) {
    ui_->noteField->setText(QString::fromStdString(formatNote(text, value, flag)));
}

void BKLWinSignalDesign::plotTimeWithArray(std::span<const double> array) {
    timeArray_.assign(array.begin(), array.end());
    ui_->viewTimeSignalDesign->setStale(false);
    // An empty array clears the stale mark as well but does not count as a design shown, so
    // designToneAt takes it for a refusal.
    if (!array.empty()) ++designsShown_;
    if (!array.empty() && !dragging_) history_->noteDesigned();
    ui_->viewTimeSignalDesign->newTimeDomainChart();
}

void BKLWinSignalDesign::plotFreqWithArray(std::span<const double> array) {
    freqArray_.assign(array.begin(), array.end());
    ui_->viewFreqSignalDesign->setStale(false);
    ui_->viewFreqSignalDesign->newFreqDomainChart();
}

std::vector<double> BKLWinSignalDesign::theTimeArray() const {
    return timeArray_;
}

std::vector<double> BKLWinSignalDesign::theFreqArray() const {
    return freqArray_;
}

// The three choices are all checked before any control is changed, so a dictionary that is turned
// away leaves the window untouched. This fills the entries only; designing them is left to the
// caller, as the open callback does.
void BKLWinSignalDesign::restoreSignalParameters(const Dictionary& parameters) {
    if (parameters.size() != kParameterCount) return;
    const auto entry = [&](const char* key) {
        const auto it = parameters.find(key);
        return it == parameters.end() ? Object() : it->second;
    };
    const auto freqUnits = popupIndex(entry(keys::kSpFreqUnits), ui_->freqUnitsPopUp->count());
    const auto voltUnits = popupIndex(entry(keys::kSpVoltUnits), ui_->voltUnitsPopUp->count());
    const auto function = popupIndex(entry(keys::kSpYStep), kFunctionCount);
    // A choice the window does not offer cannot be shown: the controls stay as they were.
    if (!freqUnits || !voltUnits || !function) return;
    ui_->freqUnitsPopUp->setCurrentIndex(*freqUnits);
    ui_->voltUnitsPopUp->setCurrentIndex(*voltUnits);
    // The stored numbers are already in the stored units, so the remembered units are set directly
    // and nothing is converted.
    previousFreqUnitsSelected_ = *freqUnits;
    previousVoltUnitsSelected_ = *voltUnits;
    setFieldValue(ui_->freqSampField, entry(keys::kSpFreqSamp).doubleValue());
    {
        // The sampling frequency has just been written; an unblocked stepper signal would clear it
        // and commit a function step.
        const QSignalBlocker quiet(ui_->yFuncStepper);
        ui_->yFuncStepper->setValue(*function);
    }
    const auto fields = parameterFields();
    for (std::size_t i = 0; i < fields.size(); ++i)
        setFieldValue(fields[i], entry(keys::kSpParms[i]).doubleValue());
    ui_->viewFuncSignalDesign->newFunctionWithIndex(*function);
    updateUnitsAndHiddenFields();
}

void BKLWinSignalDesign::showBKLWinSignalDesign() {
    // show alone does not bring forward a window that is already open behind others, hence the
    // other two calls.
    show();
    raise();
    activateWindow();
}

bool BKLWinSignalDesign::windowIsKeyWindow() const {
    return isActiveWindow();
}

void BKLWinSignalDesign::newMenuItem() {
    showBKLWinSignalDesign();
    sheets_->replaceDesignAfterAsking([this] {
        history_->replaceDesign(QStringLiteral("New"), [this] {
            newDesign();
            return true;
        });
    });
}

// The function stays as chosen, while the units go back to MHz and V. The two empty plots matter
// beyond the blank charts: an empty spectrum offers no handles to drag, and an empty waveform
// makes designForSave refuse.
void BKLWinSignalDesign::newDesign() {
    sheets_->clearDesignName();
    clearSignalParameters();
    ui_->noteField->clear();
    initPopUpsWithMandatoryFlag(true);
    plotFreqWithArray({});
    plotTimeWithArray({});
}

void BKLWinSignalDesign::openMenuItem() {
    sheets_->replaceDesignAfterAsking([this] { sheets_->openMenuItem(); });
}

void BKLWinSignalDesign::openRecent(const std::string& name) {
    // The name is captured by value, so the callback does not depend on the caller's string should
    // the question be answered later.
    sheets_->replaceDesignAfterAsking([this, name] { sheets_->openDesignNamed(name); });
}

void BKLWinSignalDesign::saveMenuItem() {
    sheets_->saveMenuItem();
}

void BKLWinSignalDesign::saveAsMenuItem() {
    sheets_->saveAsMenuItem();
}

}  // namespace tavrin
