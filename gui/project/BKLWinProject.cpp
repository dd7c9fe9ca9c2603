/*
 * Runs the project window, which combines two signals and a filter from the design library either
 * as a sum-and-filter or as a multirate system. Control choices are gathered into a dictionary for
 * the project model, whose results come back as arrays that the time and frequency views read from
 * this window. A changed choice marks both charts stale and is committed to the history; new
 * arrays clear the mark. Opening a file goes the other way, from dictionary to controls, and then
 * runs the design. The block diagram number decides which folder, titles and controls apply, so it
 * must be set before the lists are filled.
 */
#include "gui/project/BKLWinProject.h"

#include <QButtonGroup>
#include <QGuiApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QUndoStack>
#include <cmath>

#include "gui/charts/BKLViewProjFreq.h"
#include "gui/charts/BKLViewProjTime.h"
#include "gui/widgets/popup_titles.h"
#include "gui/widgets/wheel_needs_focus.h"
#include "platform/note_format.h"
#include "project/project_keys.h"
#include "ui_BKLWinProject.h"

namespace tavrin {

namespace {

// Levels 0 to 8 are both powers of two and indexes into zoomLevelsTitle_, so this maximum must
// stay one less than the number of titles: level 8 is 256, shown as "x256".
constexpr int kZoomStepperMaximum = 8;
constexpr int kInitialZoomLevel = 4;
constexpr int kStepperWidth = 22;
// The first size of the window takes at most this share of the screen in each direction.
constexpr double kScreenShare = 0.8;

// The whole-number entry of a dictionary, or none when absent or not a number.
std::optional<std::int64_t> integerEntry(const Dictionary& parameters, const char* key) {
    // A wrong type counts as absent, so callers have a single failure to test for.
    const auto it = parameters.find(key);
    if (it == parameters.end() || !it->second.isNumber()) return std::nullopt;
    return it->second.integerValue();
}

std::optional<QString> nameEntry(const Dictionary& parameters, const char* key) {
    const auto it = parameters.find(key);
    if (it == parameters.end() || !it->second.isString()) return std::nullopt;
    return QString::fromStdString(it->second.stringValue());
}

// An absent value is out of range, which lets restoreProjectParameters check presence and limits
// in one step.
bool within(const std::optional<std::int64_t>& value, std::int64_t low, std::int64_t high) {
    return value && *value >= low && *value <= high;
}

// The stepper shows only its arrows: its number stands in the field beside it.
void showArrowsOnly(QSpinBox* stepper) {
    // Qt keeps a spin box's text in a child QLineEdit; hiding that child leaves the arrows
    // working.
    if (auto* number = stepper->findChild<QLineEdit*>()) number->hide();
    stepper->setFixedWidth(kStepperWidth);
}

// The views find their halves of the arrays by these offsets, and the window passes the arrays on
// without rearranging them. A layout change on one side alone therefore stops the build here.
static_assert(BKLViewProjTime::kOutputHalf.headerBase == BKLProjectModel::kHeaderLength / 2 &&
                  BKLViewProjTime::kInputHalf.sampleBase == BKLProjectModel::kHeaderLength &&
                  BKLViewProjTime::kOutputHalf.sampleBase ==
                      BKLProjectModel::kHeaderLength + BKLProjectModel::kRecordLength &&
                  BKLViewProjFreq::kOutputHalf.sampleBase ==
                      BKLProjectModel::kHeaderLength + BKLProjectModel::kRecordLength / 2,
              "the chart halves lie where the project model writes them");

}  // namespace

// Builds the window in an order that matters: the widgets first, then the sheet controller, then
// the control values, and the history after them. The signals are connected before the history
// exists, so filling the controls must not reach a slot that commits. It doesn't, because the
// steppers are blocked while set, and the pop-ups and radio buttons are connected through
// activated and clicked, which only the user triggers.
BKLWinProject::BKLWinProject(BKLProjectModel& model, const DesignLibrary& library, QWidget* parent)
    : QMainWindow(parent),
      ui_(std::make_unique<Ui::BKLWinProject>()),
      projectModel_(model),
      library_(library),
      zoomLevelsTitle_(titles("x1,x2,x4,x8,x16,x32,x64,x128,x256")),
      graphTitle1_(titles("Input: x[n],Output: y[n]")),
      graphTitle2_(titles("Input: x[n],Output: y[k]")),
      signTitle_(titles("+1,-1,0")) {
    ui_->setupUi(this);
    for (QSpinBox* stepper : {ui_->multirateLStepper, ui_->multirateMStepper, ui_->zoomStepper})
        showArrowsOnly(stepper);
    // The ids given here are what pressDesignBut stores as the filter choice and what
    // restoreProjectParameters uses to find the button again.
    autoFilterGenBut_ = new QButtonGroup(this);
    autoFilterGenBut_->addButton(ui_->userFilterBut, kUserFilter);
    autoFilterGenBut_->addButton(ui_->autoFilterBut, kAutomaticFilter);
    // The callbacks inside sheetDesign read history_ only when called, so the controller can be
    // made first. It has to be, because makeHistory connects to its designSaved signal.
    sheets_ = new BKLDesignSheetController(this, library_, sheetDesign());
    projectModel_.setWindow(this);
    ui_->viewProjTime->setSignalArraySource(this);
    ui_->viewProjFreq->setSignalArraySource(this);
    // Exported pictures and curves are named after the project.
    const auto designName = [this] {
        return QString::fromStdString(projectFilename().value_or(""));
    };
    ui_->viewProjTime->interaction().setExportDesignName(designName);
    ui_->viewProjFreq->interaction().setExportDesignName(designName);
    ui_->viewBlockDiagram->interaction().setExportDesignName(designName);
    connectControls();

    initPopUpsWithMandatoryFlag(false);
    initSteppers();
    for (QWidget* control : std::initializer_list<QWidget*>{
             ui_->signalOnePopUp, ui_->signalOneSignPopUp, ui_->signalTwoPopUp,
             ui_->signalTwoSignPopUp, ui_->filterPopUp, ui_->graphPopUp, ui_->multirateLStepper,
             ui_->multirateMStepper, ui_->zoomStepper})
        wheelNeedsFocus(control);
    // setChecked emits no clicked, so selectAutoFilterBut does not run and the visible controls
    // are updated by hand on the next line.
    ui_->autoFilterBut->setChecked(true);
    updateUnitsAndHiddenFields();
    setHints();
    history_ = makeHistory();

    NotificationCenter& centre = NotificationCenter::defaultCenter();
    // Each handler captures this, so the tokens are kept for the destructor to remove.
    for (const auto& [name, folder] : {std::pair{kNotifyNewFiltFile, DesignFolder::Filter},
                                       std::pair{kNotifyNewSigFile, DesignFolder::Signal}})
        observers_.push_back(centre.addObserver(
            name, NotificationCenter::ObjectHandler([this, folder](const std::string& fileName) {
                handleSavedDesign(folder, fileName);
            })));
    // A design copied into the library from outside shows when the user comes back.
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                if (state == Qt::ApplicationActive) handleNewFilterOrSignalFile();
            });
}

// Cuts the ties that would outlive the window: the notification handlers capture this, and the
// model holds a pointer to it. The application state connection needs no care, as Qt drops it
// together with its context object.
BKLWinProject::~BKLWinProject() {
    // The history stops while the controls it watches still exist; Qt deletes them later, in the
    // base class destructor.
    history_->stopListening();
    for (NotificationCenter::Token token : observers_)
        NotificationCenter::defaultCenter().removeObserver(token);
    projectModel_.setWindow(nullptr);
}

// Builds the undo history over the controls that define a design. The graph list and the zoom
// stepper are left out because they change only what is shown, not what is computed.
BKLEntryHistory* BKLWinProject::makeHistory() {
    BKLEntryHistory::Hooks hooks;
    // The kind of system lives in no control, so it is added to the entries under its own key,
    // which the restored hook reads back.
    hooks.captureMore = [this](BKLEntryHistory::Entries& entries) {
        entries.insert(QStringLiteral("blockDiagram"), blockDiagramNumber_);
    };
    hooks.restored = [this](const BKLEntryHistory::Entries& entries) {
        setKind(entries.value(QStringLiteral("blockDiagram")).toInt());
        // The number fields are not among the recorded entries, so their text is rewritten from
        // the restored steppers.
        for (const bool l : {true, false}) {
            QSpinBox* stepper = l ? ui_->multirateLStepper : ui_->multirateMStepper;
            setRateStepper(stepper->value(), l);
        }
    };
    hooks.redesign = [this] { pressDesignBut(); };
    hooks.markStale = [this] { markStale(); };
    hooks.designName = [this] { return sheets_->designName(); };
    hooks.setDesignName = [this](const auto& name) { sheets_->setDesignName(name); };
    auto* history =
        new BKLEntryHistory(this,
                            {ui_->signalOnePopUp, ui_->signalOneSignPopUp, ui_->signalTwoPopUp,
                             ui_->signalTwoSignPopUp, ui_->filterPopUp, ui_->multirateLStepper,
                             ui_->multirateMStepper, ui_->userFilterBut, ui_->autoFilterBut},
                            std::move(hooks));
    history->setEntryTitle(ui_->signalOneSignPopUp, QStringLiteral("Multiplier of x₁[n]"));
    history->setEntryTitle(ui_->signalTwoSignPopUp, QStringLiteral("Multiplier of x₂[n]"));
    history->setEntryTitle(ui_->userFilterBut, QStringLiteral("Filter Choice"));
    history->setEntryTitle(ui_->autoFilterBut, QStringLiteral("Filter Choice"));
    connect(sheets_, &BKLDesignSheetController::designSaved, history, &BKLEntryHistory::markSaved);
    for (QComboBox* popup : {ui_->signalOnePopUp, ui_->signalOneSignPopUp, ui_->signalTwoPopUp,
                             ui_->signalTwoSignPopUp, ui_->filterPopUp}) {
        // Steppers and radio buttons commit in their own slots; the pop-ups have none, so they do
        // it here. Because activated comes only from the user, refilling a list adds no undo step.
        connect(popup, &QComboBox::activated, this, [this] {
            markStale();
            history_->commit();
        });
    }
    return history;
}

// Makes sure that what is saved matches what the controls say. With no results at all it refuses;
// with stale ones it runs the design again. If that run is refused, for example because L holds
// "abc", the time chart is still stale and the answer is false.
bool BKLWinProject::designForSave() {
    if (timeArray_.empty()) return false;
    if (ui_->viewProjTime->isStale()) pressDesignBut();
    return projectModel_.validResultsFlag() && !ui_->viewProjTime->isStale();
}

// The marks are cleared one by one, by plotTimeWithArray and plotFreqWithArray, as results arrive.
// designForSave looks at the time chart's mark alone.
void BKLWinProject::markStale() {
    ui_->viewProjTime->setStale(true);
    ui_->viewProjFreq->setStale(true);
}

// Gives the sheet controller its view of this window as callbacks. Folder, kind and messages are
// worked out at the moment of asking, so they follow a later change of kind.
BKLDesignSheetController::Design BKLWinProject::sheetDesign() {
    BKLDesignSheetController::Design design;
    design.folder = [this] { return projectFolder_; };
    design.windowKind = [this] {
        return blockDiagramNumber_ == kMultirate ? QStringLiteral("Multirate Model")
                                                 : QStringLiteral("Sum & Filter Model");
    };
    design.isModified = [this] { return history_->isModified(); };
    design.designForSave = [this] { return designForSave(); };
    design.duplicateInformativeText = QStringLiteral(
        "A Model file with the same name already exists. Replacing it will delete the original "
        "Model design.");
    design.overwriteInformativeText = QStringLiteral(
        "This Model design has already been saved. Overwriting it will change the original Model "
        "design.");
    design.openFailureMessage = QStringLiteral("The project could not be opened.");
    // noteMissingDesigns fills the list when an open fails. An empty list means no named design
    // was found missing, so the general message is used.
    design.openFailureInformativeText = [this] {
        return missingDesigns_.isEmpty()
                   ? QStringLiteral(
                         "This Project File Contains Erroneous Information and Cannot be Opened")
                   : missingDesigns_.join(QLatin1Char('\n'));
    };
    design.save = [this](const std::string& name) {
        // A name the library gives no path for counts as a failed save, and the model is not asked
        // to write.
        const auto path = library_.designPath(projectFolder_, name);
        return path && projectModel_.saveProjectWithFilePath(*path);
    };
    design.saveRefusalReason = [this] {
        return projectModel_.validResultsFlag()
                   ? QStringLiteral("The project file could not be written to the design library.")
                   : QStringLiteral(
                         "There is no successful run to save yet: press Design with signals and "
                         "a filter whose sampling rates fit together.");
    };
    design.open = [this](const std::string& name) {
        return history_->replaceDesign(QStringLiteral("Open"), [this, &name] {
            // Returning false tells the history that the design was not replaced. The name is set
            // only after success, so a failed open keeps the old one.
            if (!openProjectWithName(name)) return false;
            sheets_->setDesignName(name);
            return true;
        });
    };
    return design;
}

// Ties the controls to their slots. The steppers use valueChanged, which also fires when code sets
// a value, so code that sets them blocks their signals.
void BKLWinProject::connectControls() {
    connect(ui_->designBut, &QPushButton::clicked, this, &BKLWinProject::pressDesignBut);
    connect(ui_->saveProjectBut, &QPushButton::clicked, this, &BKLWinProject::saveMenuItem);
    // activated: only the user's choice switches the charts, never a refill.
    connect(ui_->graphPopUp, &QComboBox::activated, this, &BKLWinProject::selectGraphPopUpBut);
    connect(ui_->userFilterBut, &QRadioButton::clicked, this, &BKLWinProject::selectUserFilterBut);
    connect(ui_->autoFilterBut, &QRadioButton::clicked, this, &BKLWinProject::selectAutoFilterBut);
    connect(ui_->multirateLStepper, &QSpinBox::valueChanged, this,
            &BKLWinProject::pressMultirateLStepperBut);
    connect(ui_->multirateMStepper, &QSpinBox::valueChanged, this,
            &BKLWinProject::pressMultirateMStepperBut);
    connect(ui_->zoomStepper, &QSpinBox::valueChanged, this, &BKLWinProject::pressZoomStepperBut);
    // Return designs from L's and M's fields and on the focused Design button; a focused Save…
    // saves, and a pop-up's Return only picks its item.
    for (const bool l : {true, false}) {
        QLineEdit* field = l ? ui_->multirateLField : ui_->multirateMField;
        // Return in the field emits both editingFinished and returnPressed. Whichever comes second
        // finds the field and the stepper equal, so the number is committed once.
        connect(field, &QLineEdit::editingFinished, this, [this, l] { takeTypedRate(l); });
        connect(field, &QLineEdit::returnPressed, this, &BKLWinProject::pressDesignBut);
    }
    // Outside a dialog Qt leaves autoDefault off, and Return on a focused button would then do
    // nothing.
    ui_->designBut->setAutoDefault(true);
    ui_->saveProjectBut->setAutoDefault(true);
}

// Moves a typed L or M into its stepper and reports whether the text was usable. Surrounding
// spaces are allowed; an empty text, "2.5" or 0 is refused with a note, leaving the text as typed
// and the stepper at its old value.
bool BKLWinProject::takeTypedRate(bool multirateL) {
    QLineEdit* field = multirateL ? ui_->multirateLField : ui_->multirateMField;
    QSpinBox* stepper = multirateL ? ui_->multirateLStepper : ui_->multirateMStepper;
    bool whole = false;
    const int value = field->text().trimmed().toInt(&whole);
    if (!whole || value < 1 || value > kLargestRateFactor) {
        displayNoteField(
            QStringLiteral("ERROR - %1 \"%2\" is not a whole number from 1 to %3")
                .arg(multirateL ? QStringLiteral("L") : QStringLiteral("M"), field->text())
                .arg(kLargestRateFactor)
                .toStdString(),
            std::nullopt, false);
        return false;
    }
    if (value != stepper->value()) {
        // setRateStepper blocks the stepper's signal, so the slot that would mark the charts and
        // commit does not run, and both are done here. Typing 3 over 1 thus makes one undo step,
        // and typing 1 over 1 makes none.
        setRateStepper(value, multirateL);
        markStale();
        history_->commit();
    }
    return true;
}

void BKLWinProject::setHints() {
    const QString signal = QStringLiteral("Select a Signal from the Signal Designer");
    ui_->signalOnePopUp->setToolTip(signal);
    ui_->signalTwoPopUp->setToolTip(signal);
    ui_->signalOneSignPopUp->setToolTip(QStringLiteral("Multiplier for x₁[n]"));
    ui_->signalTwoSignPopUp->setToolTip(QStringLiteral("Multiplier for x₂[n]"));
    ui_->filterPopUp->setToolTip(QStringLiteral("Select a Filter from the Filter Designer"));
    ui_->graphPopUp->setToolTip(QStringLiteral("Select either System Input or Output Response"));
    const QString automatic = QStringLiteral("Option to automatically generate Filter H[m]");
    for (QWidget* w :
         {static_cast<QWidget*>(ui_->autoFilterGenBut), static_cast<QWidget*>(ui_->userFilterBut),
          static_cast<QWidget*>(ui_->autoFilterBut)})
        w->setToolTip(automatic);
    const QString l = QStringLiteral("Interpolate x[n] by L");
    ui_->multirateLField->setToolTip(l);
    ui_->multirateLStepper->setToolTip(l);
    const QString m = QStringLiteral("Decimate x[n] by M");
    ui_->multirateMField->setToolTip(m);
    ui_->multirateMStepper->setToolTip(m);
    const QString zoom = QStringLiteral("Magnification of Time Domain Signal");
    ui_->zoomField->setToolTip(zoom);
    ui_->zoomStepper->setToolTip(zoom);
}

QStringList BKLWinProject::designNames(DesignFolder folder) const {
    const std::size_t extension = std::string(DesignLibrary::extension(folder)).size();
    QStringList names;
    // Cuts the extension off by length, which relies on each listed file name ending in it.
    for (const std::string& fileName : library_.fileNames(folder))
        names << QString::fromStdString(fileName.substr(0, fileName.size() - extension));
    return names;
}

void BKLWinProject::fillPopUp(QComboBox* popup, const QStringList& items) {
    popup->clear();
    popup->addItems(items);
    // An empty list gets index -1, which makes currentText empty.
    popup->setCurrentIndex(items.isEmpty() ? -1 : 0);
}

void BKLWinProject::initPopUpsWithMandatoryFlag(bool flag) {
    // Two entries in the graph list mean that the lists have been filled before. The flag forces a
    // refill anyway, as a new design needs.
    if (ui_->graphPopUp->count() == 2 && !flag) return;
    fillPopUps(designNames(DesignFolder::Filter), designNames(DesignFolder::Signal));
}

// Refills each list and puts it on its first item, so a caller that wants to keep the choices must
// save them first. The graph titles follow blockDiagramNumber_, which must be right before the
// call.
void BKLWinProject::fillPopUps(QStringList filterNames, QStringList signalNames) {
    // The names are kept so that later library changes can be compared with what the lists show.
    filterNames_ = std::move(filterNames);
    signalNames_ = std::move(signalNames);
    fillPopUp(ui_->filterPopUp, filterNames_);
    fillPopUp(ui_->signalOnePopUp, signalNames_);
    fillPopUp(ui_->signalTwoPopUp, signalNames_);
    fillPopUp(ui_->graphPopUp, blockDiagramNumber_ == kMultirate ? graphTitle2_ : graphTitle1_);
    fillPopUp(ui_->signalOneSignPopUp, signTitle_);
    fillPopUp(ui_->signalTwoSignPopUp, signTitle_);
    updateUnitsAndHiddenFields();
}

// Shows the controls that fit the current kind and filter choice. It reads only that state and
// changes none of it, so it can be called again after any change.
void BKLWinProject::updateUnitsAndHiddenFields() {
    const bool multirate = blockDiagramNumber_ == kMultirate;
    // The readout names the output as the graph list and the diagram do.
    ui_->viewProjTime->setOutputName(multirate ? QStringLiteral("y[k]") : QStringLiteral("y[n]"));
    for (QWidget* w :
         {static_cast<QWidget*>(ui_->multirateLLabel), static_cast<QWidget*>(ui_->multirateLField),
          static_cast<QWidget*>(ui_->multirateLStepper),
          static_cast<QWidget*>(ui_->multirateMLabel), static_cast<QWidget*>(ui_->multirateMField),
          static_cast<QWidget*>(ui_->multirateMStepper),
          static_cast<QWidget*>(ui_->autoFilterGenBut)})
        w->setVisible(multirate);
    ui_->rateGroup->setVisible(multirate);
    // A sum-and-filter system needs a chosen filter whatever the radio buttons say. A multirate
    // one hides the filter list only while the automatic filter is checked.
    const bool userFilter = !multirate || autoFilterGenBut_->checkedId() != kAutomaticFilter;
    ui_->filterPopUp->setVisible(userFilter);
    ui_->filterLabel->setVisible(userFilter);
}

void BKLWinProject::initSteppers() {
    {
        // With the signal blocked pressZoomStepperBut does not run, so the field and the view are
        // set by hand below. Level 4 gives "x16" and a factor of 2^4 = 16.
        const QSignalBlocker quiet(ui_->zoomStepper);
        ui_->zoomStepper->setRange(0, kZoomStepperMaximum);
        ui_->zoomStepper->setSingleStep(1);
        // With wrapping, a step up from level 8 returns to level 0.
        ui_->zoomStepper->setWrapping(true);
        ui_->zoomStepper->setValue(kInitialZoomLevel);
    }
    ui_->zoomField->setText(zoomLevelsTitle_.value(kInitialZoomLevel));
    ui_->viewProjTime->setZoomLevel(std::ldexp(1.0, kInitialZoomLevel));
    for (QSpinBox* stepper : {ui_->multirateLStepper, ui_->multirateMStepper}) {
        stepper->setSingleStep(1);
        stepper->setWrapping(true);
    }
    setRateStepper(1, true);
    setRateStepper(1, false);
}

// Keeps a rate stepper and its field in step without raising valueChanged, so it neither marks the
// charts stale nor commits; callers do that when the change is the user's.
void BKLWinProject::setRateStepper(int value, bool multirateL) {
    QSpinBox* stepper = multirateL ? ui_->multirateLStepper : ui_->multirateMStepper;
    QLineEdit* field = multirateL ? ui_->multirateLField : ui_->multirateMField;
    {
        const QSignalBlocker quiet(stepper);
        stepper->setRange(1, kLargestRateFactor);
        stepper->setValue(value);
    }
    // The text comes from the stepper, not from the argument, because setValue limits the value to
    // the range: 0 would show as 1 in both places.
    field->setText(QString::number(stepper->value()));
}

// The stepper already holds the new value here, so setRateStepper only brings the field up to
// date.
void BKLWinProject::pressMultirateLStepperBut() {
    setRateStepper(ui_->multirateLStepper->value(), true);
    markStale();
    history_->commit();
}

void BKLWinProject::pressMultirateMStepperBut() {
    setRateStepper(ui_->multirateMStepper->value(), false);
    markStale();
    history_->commit();
}

// Zoom changes the view alone, so nothing is marked stale or committed. Level 3 gives a factor of
// 8 and the title "x8".
void BKLWinProject::pressZoomStepperBut() {
    const int level = ui_->zoomStepper->value();
    ui_->viewProjTime->setZoomLevel(std::ldexp(1.0, level));
    ui_->zoomField->setText(zoomLevelsTitle_.value(level));
}

void BKLWinProject::selectGraphPopUpBut() {
    // Index 0 is the input in both title lists, so this holds for either kind.
    const bool input = ui_->graphPopUp->currentIndex() == 0;
    ui_->viewProjTime->selectChartOne(input);
    ui_->viewProjFreq->selectChartOne(input);
}

void BKLWinProject::selectUserFilterBut() {
    // The button group has already switched when clicked arrives, so the filter list is shown
    // according to the new choice.
    updateUnitsAndHiddenFields();
    markStale();
    history_->commit();
}

void BKLWinProject::selectAutoFilterBut() {
    updateUnitsAndHiddenFields();
    markStale();
    history_->commit();
}

// Collects the controls into the parameter dictionary and hands it to the model. The typed rates
// are taken first, because a number still being edited has not reached its stepper yet.
void BKLWinProject::pressDesignBut() {
    // A bad L stops the check before M is read, so the note about L stays on show.
    if (!takeTypedRate(true) || !takeTypedRate(false)) return;
    history_->commit();
    // Marked before the run, so a run that delivers no arrays leaves the old charts visibly stale
    // and designForSave refuses them.
    markStale();
    Dictionary& p = projectParameterDictionary_;
    const auto name = [](const QComboBox* popup) {
        return Object::string(popup->currentText().toStdString());
    };
    p[keys::kModBlockDiagram] = Object::integer(blockDiagramNumber_);
    p[keys::kModFilterName] = name(ui_->filterPopUp);
    p[keys::kModSigOneName] = name(ui_->signalOnePopUp);
    p[keys::kModSigTwoName] = name(ui_->signalTwoPopUp);
    // The sign is stored as its position in the list, so the order of signTitle_ is part of the
    // saved form and must match kSignPlus to kSignUnused.
    p[keys::kModSigOneSign] = Object::integer(ui_->signalOneSignPopUp->currentIndex());
    p[keys::kModSigTwoSign] = Object::integer(ui_->signalTwoSignPopUp->currentIndex());
    p[keys::kModMultirateL] = Object::integer(ui_->multirateLStepper->value());
    p[keys::kModMultirateM] = Object::integer(ui_->multirateMStepper->value());
    p[keys::kModMultirateFilt] = Object::integer(autoFilterGenBut_->checkedId());
    // restoreProjectParameters expects the same nine entries, so a new key means changing the
    // count in both places.
    if (p.size() == 9) projectModel_.designProjectWithParameters(p);
}

// Reacts to a design saved elsewhere in the program. The name is compared without its extension,
// as the lists hold it, and only a new name leads to a reading of the library folders.
void BKLWinProject::handleSavedDesign(DesignFolder folder, const std::string& fileName) {
    // A design saved again under a name the list holds changes no list.
    const std::string extension = DesignLibrary::extension(folder);
    const QStringList& names = folder == DesignFolder::Filter ? filterNames_ : signalNames_;
    if (fileName.ends_with(extension) && names.contains(QString::fromStdString(fileName.substr(
                                             0, fileName.size() - extension.size()))))
        return;
    handleNewFilterOrSignalFile();
}

// Brings the lists up to date with the library while keeping the user's choices. Nothing is marked
// stale or committed, since setting an index from code emits no activated.
void BKLWinProject::handleNewFilterOrSignalFile() {
    // The same names (a design saved again, a return with nothing new): the lists stay as they
    // are, and so do their choices.
    QStringList filterNames = designNames(DesignFolder::Filter);
    QStringList signalNames = designNames(DesignFolder::Signal);
    if (filterNames == filterNames_ && signalNames == signalNames_) return;
    // Designs are remembered by name because a new file can move them: with A and C listed, C is
    // at 1, and after B arrives it may be at 2. The sign and graph lists have fixed entries, so
    // their index is enough.
    const QString filter = ui_->filterPopUp->currentText();
    const QString signalOne = ui_->signalOnePopUp->currentText();
    const QString signalTwo = ui_->signalTwoPopUp->currentText();
    const int signOne = ui_->signalOneSignPopUp->currentIndex();
    const int signTwo = ui_->signalTwoSignPopUp->currentIndex();
    const int graph = ui_->graphPopUp->currentIndex();
    fillPopUps(std::move(filterNames), std::move(signalNames));
    const std::pair<QComboBox*, const QString*> names[] = {{ui_->filterPopUp, &filter},
                                                           {ui_->signalOnePopUp, &signalOne},
                                                           {ui_->signalTwoPopUp, &signalTwo}};
    for (const auto& [popup, title] : names) {
        const int index = popup->findText(*title, Qt::MatchExactly | Qt::MatchCaseSensitive);
        // A design that is gone is not found, and its pop-up stays on the first item chosen by the
        // refill.
        if (index >= 0) popup->setCurrentIndex(index);
    }
    ui_->signalOneSignPopUp->setCurrentIndex(signOne);
    ui_->signalTwoSignPopUp->setCurrentIndex(signTwo);
    // The charts were not switched, so the list must return to the entry that matches them.
    ui_->graphPopUp->setCurrentIndex(graph);
}

// Puts a file's parameters into the controls, all or nothing: every value is checked before the
// first control changes, so a refused file leaves the window as it was. The result is left in
// restored_, which openProjectWithName reads.
void BKLWinProject::restoreProjectParameters(const Dictionary& parameters) {
    restored_ = false;
    if (parameters.size() != 9) return;
    const auto kind = integerEntry(parameters, keys::kModBlockDiagram);
    const auto signOne = integerEntry(parameters, keys::kModSigOneSign);
    const auto signTwo = integerEntry(parameters, keys::kModSigTwoSign);
    const auto l = integerEntry(parameters, keys::kModMultirateL);
    const auto m = integerEntry(parameters, keys::kModMultirateM);
    const auto filterChoice = integerEntry(parameters, keys::kModMultirateFilt);
    // A value the controls cannot show would leave them running something else than the file.
    if (!within(kind, kSumAndFilter, kMultirate) || !within(signOne, kSignPlus, kSignUnused) ||
        !within(signTwo, kSignPlus, kSignUnused) || !within(l, 1, kLargestRateFactor) ||
        !within(m, 1, kLargestRateFactor) || !within(filterChoice, kUserFilter, kAutomaticFilter))
        return;
    const std::pair<QComboBox*, const char*> names[] = {
        {ui_->filterPopUp, keys::kModFilterName},
        {ui_->signalOnePopUp, keys::kModSigOneName},
        {ui_->signalTwoPopUp, keys::kModSigTwoName}};
    int indexes[3];
    for (int i = 0; i < 3; ++i) {
        const auto name = nameEntry(parameters, names[i].second);
        indexes[i] =
            name ? names[i].first->findText(*name, Qt::MatchExactly | Qt::MatchCaseSensitive) : -1;
        // findText gives -1 for a design that is no longer in the list, and a single missing name
        // refuses the whole file.
        if (indexes[i] < 0) return;
    }
    for (int i = 0; i < 3; ++i) names[i].first->setCurrentIndex(indexes[i]);
    ui_->signalOneSignPopUp->setCurrentIndex(static_cast<int>(*signOne));
    ui_->signalTwoSignPopUp->setCurrentIndex(static_cast<int>(*signTwo));
    setRateStepper(static_cast<int>(*l), true);
    setRateStepper(static_cast<int>(*m), false);
    // setChecked emits no clicked, so restoring the choice commits nothing to the history.
    autoFilterGenBut_->button(static_cast<int>(*filterChoice))->setChecked(true);
    blockDiagramNumber_ = static_cast<int>(*kind);
    ui_->viewBlockDiagram->newBlockDiagramWithIndex(blockDiagramNumber_);
    // A file of the other kind names its own output in the graph list.
    const QStringList& graphs = blockDiagramNumber_ == kMultirate ? graphTitle2_ : graphTitle1_;
    // Changing the texts in place keeps the current index, so the list still agrees with the chart
    // shown.
    for (int i = 0; i < ui_->graphPopUp->count(); ++i)
        ui_->graphPopUp->setItemText(i, graphs.value(i));
    updateUnitsAndHiddenFields();
    restored_ = true;
}

// Loads a project and runs it. The lists are refreshed first, the parameters are restored into the
// controls, and the design is then run from those controls, so the charts show what the controls
// say.
bool BKLWinProject::openProjectWithName(const std::string& name) {
    const auto path = library_.designPath(projectFolder_, name);
    if (!path) return false;
    // The lists must hold every design the library holds now, so that the file's names show.
    handleNewFilterOrSignalFile();
    // Cleared before the load, so an earlier success cannot be taken for this one. The model may
    // read the file and the controls still refuse its values, which is why both answers are
    // needed.
    restored_ = false;
    if (!projectModel_.openProjectWithFilePath(*path) || !restored_) {
        noteMissingDesigns();
        return false;
    }
    pressDesignBut();
    return true;
}

// Works out which designs named by the file are absent from the library, for the failure message.
// A name that is missing from the dictionary or is not text is passed over.
void BKLWinProject::noteMissingDesigns() {
    missingDesigns_.clear();
    const Dictionary& named = projectModel_.projectRestorationDictionary();
    const struct {
        const char* key;
        DesignFolder folder;
        const char* kind;
    } designs[] = {{keys::kModFilterName, DesignFolder::Filter, "filter"},
                   {keys::kModSigOneName, DesignFolder::Signal, "signal"},
                   {keys::kModSigTwoName, DesignFolder::Signal, "signal"}};
    for (const auto& design : designs) {
        const auto name = nameEntry(named, design.key);
        if (!name || library_.exists(design.folder, name->toStdString())) continue;
        const QString missing = QStringLiteral("The %1 design \"%2\" no longer exists.")
                                    .arg(QLatin1String(design.kind), *name);
        // Both signals may name the same design, which is then reported once.
        if (!missingDesigns_.contains(missing)) missingDesigns_ << missing;
    }
}

void BKLWinProject::displayNoteField(const std::string& text, std::optional<double> value,
                                     bool flag) {
    ui_->noteField->setText(QString::fromStdString(formatNote(text, value, flag)));
}

// Takes a copy of the results and redraws the time chart. The array is stored before
// newTimeDomainChart because the view reads it back through theTimeArray.
void BKLWinProject::plotTimeWithArray(std::span<const double> array) {
    timeArray_.assign(array.begin(), array.end());
    ui_->viewProjTime->setStale(false);
    // An empty array comes from clearing the charts and must not count as a finished design.
    if (!array.empty()) history_->noteDesigned();
    ui_->viewProjTime->newTimeDomainChart();
}

void BKLWinProject::plotFreqWithArray(std::span<const double> array) {
    freqArray_.assign(array.begin(), array.end());
    ui_->viewProjFreq->setStale(false);
    ui_->viewProjFreq->newFreqDomainChart();
}

std::vector<double> BKLWinProject::theTimeArray() const {
    return timeArray_;
}

std::vector<double> BKLWinProject::theFreqArray() const {
    return freqArray_;
}

// Empty arrays clear the charts as well as their stale marks. With timeArray_ empty, designForSave
// refuses until a run delivers results.
void BKLWinProject::clearCharts() {
    plotFreqWithArray({});
    plotTimeWithArray({});
}

// Limits the window's size once, at its first showing, so that a size the user chooses later is
// kept.
void BKLWinProject::fitToScreen() {
    if (fitted_) return;
    fitted_ = true;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QSize available = screen->availableGeometry().size();
    const QSize limit(static_cast<int>(available.width() * kScreenShare),
                      static_cast<int>(available.height() * kScreenShare));
    // On an available area of 1920 by 1000 the limit is 1536 by 800. The window shrinks to fit it
    // but not below its minimum hint, and the hint is itself cut to the limit, so the limit wins.
    resize(size().boundedTo(limit).expandedTo(minimumSizeHint().boundedTo(limit)));
}

// The size is settled before show, so the window does not appear large and then shrink.
void BKLWinProject::showProjectWindow() {
    fitToScreen();
    show();
    raise();
    activateWindow();
}

// Changes everything that follows from the kind together: number, library folder, diagram, graph
// titles and visible controls. Undo uses it too, so it leaves the design choices alone.
void BKLWinProject::setKind(int kind) {
    blockDiagramNumber_ = kind;
    projectFolder_ = kind == kMultirate ? DesignFolder::ProjectTwo : DesignFolder::ProjectOne;
    ui_->viewBlockDiagram->newBlockDiagramWithIndex(kind);
    const QStringList& graphs = kind == kMultirate ? graphTitle2_ : graphTitle1_;
    for (int i = 0; i < ui_->graphPopUp->count(); ++i)
        ui_->graphPopUp->setItemText(i, graphs.value(i));
    updateUnitsAndHiddenFields();
}

// Shows the window with a system of the given kind. A window that is hidden gets a new design even
// when the kind is the same, because only a visible one is merely brought to the front.
void BKLWinProject::presentKind(int kind) {
    // The kind already shown only comes to the front; another replaces the design shown.
    if (isVisible() && kind == blockDiagramNumber_) {
        showProjectWindow();
        return;
    }
    showProjectWindow();
    // With no undo steps and no changes there is nothing to lose, so the new design comes without
    // a question.
    if (history_->undoStack()->count() == 0 && !history_->isModified()) {
        newDesignOfKind(kind);
        history_->rebase();
        return;
    }
    sheets_->replaceDesignAfterAsking([this, kind] {
        // The replacement runs inside the history's replaceDesign, under the title "New", and only
        // once the sheet controller lets it go ahead.
        history_->replaceDesign(QStringLiteral("New"), [this, kind] {
            newDesignOfKind(kind);
            return true;
        });
    });
}

// Resets the window for an empty design. The kind comes first because the refilled graph list
// takes its titles from it.
void BKLWinProject::newDesignOfKind(int kind) {
    setKind(kind);
    sheets_->clearDesignName();
    initSteppers();
    ui_->noteField->clear();
    // The lists normally hold entries already, so the refill has to be forced to return the
    // choices to their first items.
    initPopUpsWithMandatoryFlag(true);
    clearCharts();
    // The refilled graph list shows the input again, so the charts do too.
    ui_->viewProjTime->selectChartOne(true);
    ui_->viewProjFreq->selectChartOne(true);
}

void BKLWinProject::showBKLWinProjectOne() {
    presentKind(kSumAndFilter);
}

void BKLWinProject::showBKLWinProjectTwo() {
    presentKind(kMultirate);
}

bool BKLWinProject::windowIsKeyWindow() const {
    return isActiveWindow();
}

void BKLWinProject::newMenuItem() {
    showProjectWindow();
    sheets_->replaceDesignAfterAsking([this] {
        history_->replaceDesign(QStringLiteral("New"), [this] {
            // The current kind is kept; only presentKind switches between the two.
            newDesignOfKind(blockDiagramNumber_);
            return true;
        });
    });
}

void BKLWinProject::openMenuItem() {
    sheets_->replaceDesignAfterAsking([this] { sheets_->openMenuItem(); });
}

void BKLWinProject::openRecent(const std::string& name) {
    // The name is copied into the callback, so it does not depend on the caller's string if the
    // answer comes later.
    sheets_->replaceDesignAfterAsking([this, name] { sheets_->openDesignNamed(name); });
}

void BKLWinProject::saveMenuItem() {
    sheets_->saveMenuItem();
}

void BKLWinProject::saveAsMenuItem() {
    sheets_->saveAsMenuItem();
}

}  // namespace tavrin
