/*
 * Reads and stores one yes-or-no value per window in the settings, with a single table tying each
 * window to its key, its default and its checkbox. No copy is kept in memory: preference() asks
 * the settings at every call, at start-up as well as when the checkboxes are first filled. A click
 * runs from the box through its change method to store(), which writes the value and reports a
 * failure in the same window. Openers have to be registered with setShowWindow before
 * openPreferredWindows runs, since a window without one is skipped.
 */
#include "gui/shell/BKLPrefController.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QKeySequence>
#include <QLabel>
#include <QSettings>
#include <QShortcut>
#include <QWidget>

#include "ui_BKLPrefController.h"

namespace tavrin {

// Indexed by Window, so the rows must stay in the order of the enum. The checkbox names must match
// the object names in the form, because checkbox() finds each box by that string at run time.
const std::array<BKLPrefController::Preference, BKLPrefController::kWindowCount>
    BKLPrefController::kPreferences{{
        {"BKLWinFilterDesignKey", true, "filterDesignCheckbox"},
        {"BKLWinSignalDesignKey", false, "signalDesignCheckbox"},
        {"BKLWinFilterInspectorKey", true, "filterInspectorCheckbox"},
        {"BKLWinSignalInspectorKey", true, "signalInspectorCheckbox"},
        {"BKLWinProjectOneKey", false, "projectOneCheckbox"},
        {"BKLWinProjectTwoKey", false, "projectTwoCheckbox"},
    }};

BKLPrefController::BKLPrefController(QSettings& settings) : defaults_(settings) {}

BKLPrefController::~BKLPrefController() = default;

bool BKLPrefController::preference(Window window) const {
    const Preference& pref = kPreferences[window];
    // The default is only a fallback for this read and is not written: with nothing stored,
    // FilterDesign gives true and SignalDesign false.
    return defaults_.value(QLatin1String(pref.key), pref.registeredDefault).toBool();
}

void BKLPrefController::setShowWindow(Window window, std::function<void()> show) {
    showWindow_[window] = std::move(show);
}

void BKLPrefController::openPreferredWindows() const {
    for (int window = 0; window < kWindowCount; ++window)
        if (showWindow_[window] && preference(Window(window))) showWindow_[window]();
}

void BKLPrefController::setPrefControllerWin() {
    if (!prefControllerWindow_) makePrefControllerWindow();
    prefControllerWindow_->show();
    prefControllerWindow_->raise();
    prefControllerWindow_->activateWindow();
}

void BKLPrefController::makePrefControllerWindow() {
    prefControllerWindow_ = std::make_unique<QWidget>();
    ui_ = std::make_unique<Ui::BKLPrefController>();
    ui_->setupUi(prefControllerWindow_.get());

    // Same order as the enum: the loop below uses one index for the box, its preference and its
    // action.
    void (BKLPrefController::*const actions[kWindowCount])(bool) = {
        &BKLPrefController::changeFilterDesignPref,
        &BKLPrefController::changeSignalDesignPref,
        &BKLPrefController::changeFilterInspectorPref,
        &BKLPrefController::changeSignalInspectorPref,
        &BKLPrefController::changeProjectOnePref,
        &BKLPrefController::changeProjectTwoPref};
    for (int window = 0; window < kWindowCount; ++window) {
        QCheckBox* box = checkbox(Window(window));
        box->setChecked(preference(Window(window)));
        // Only the user's clicks store: the boxes set here and by the exclusive pair do not.
        connect(box, &QCheckBox::clicked, this, actions[window]);
    }

    QWidget* window = prefControllerWindow_.get();
    connect(ui_->prefButtons, &QDialogButtonBox::rejected, window, &QWidget::close);
    // A plain QWidget, unlike a QDialog, does not close on Escape by itself. The shortcuts are
    // children of the window and go with it.
    for (const QKeySequence& keys :
         {QKeySequence(Qt::Key_Escape), QKeySequence(QKeySequence::Close)})
        connect(new QShortcut(keys, window), &QShortcut::activated, window, &QWidget::close);
}

QCheckBox* BKLPrefController::checkbox(Window window) const {
    return prefControllerWindow_->findChild<QCheckBox*>(
        QLatin1String(kPreferences[window].checkbox));
}

void BKLPrefController::store(Window window, bool on) {
    defaults_.setValue(QLatin1String(kPreferences[window].key), on);
    // Written at once, so that a store that cannot be written is told while the box is in view.
    defaults_.sync();
    // The change methods are public and work before the window is made; there is then no label to
    // update.
    if (!prefControllerWindow_) return;
    const bool failed = defaults_.status() != QSettings::NoError;
    if (failed)
        ui_->saveFailedLabel->setText(
            QStringLiteral("The preferences cannot be saved to %1: they will not be in force "
                           "at the next start.")
                .arg(defaults_.fileName()));
    ui_->saveFailedLabel->setVisible(failed);
}

// Ticking ProjectOne while ProjectTwo is on stores One as true, unticks the box of Two and stores
// Two as false. Turning a box off leaves the other alone, so both can be off.
void BKLPrefController::storeExclusive(Window window, Window other, bool on) {
    store(window, on);
    if (!on) return;
    if (prefControllerWindow_) checkbox(other)->setChecked(false);
    store(other, false);
}

}  // namespace tavrin
