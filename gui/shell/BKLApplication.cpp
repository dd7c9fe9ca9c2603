/*
 * Wires the library, models, windows, menus and preferences into one running program. Construction
 * creates and seeds the library and stores a recipe for each window, but builds no window; a
 * window comes into being when a menu item, a preference or an accessor first asks for it, and
 * then gets its menus, its saved place and, if it edits designs, its undo and quit handling.
 * start() belongs after construction, because it relies on the show functions registered there.
 * Sample copying failures are collected during construction and reported only at the end of
 * start().
 */
#include "gui/shell/BKLApplication.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QSettings>

namespace tavrin {

std::filesystem::path BKLApplication::libraryRoot(const QSettings& settings) {
    const QString path = settings.value(kDesignLibraryPathKey).toString();
    // An unset value and an empty one both read as an empty string, so either selects the default
    // root.
    if (path.isEmpty()) return DesignLibrary::defaultRoot();
    return std::filesystem::path(path.toStdString());
}

// Builds the library in one expression so that the const member library_ can be initialised from
// it. The folder is created before seeding, and failures is left untouched when there is no
// samples folder.
DesignLibrary BKLApplication::createdLibrary(const std::filesystem::path& root,
                                             const std::optional<std::filesystem::path>& samples,
                                             std::vector<std::string>& failures) {
    DesignLibrary library(root);
    library.create();
    if (samples) failures = library.seedFrom(*samples);
    return library;
}

// Members are initialised in the header's declaration order, whatever the order of this list.
// seedFailures_ must stay declared before library_, whose initialiser fills it, and userSettings_
// before settings_, which may refer to it. The window recipes capture references to the models and
// the library, so those must be declared before the windows to outlive them.
BKLApplication::BKLApplication(const std::filesystem::path& libraryRoot,
                               const std::optional<std::filesystem::path>& samplesFolder,
                               QSettings* settings)
    : userSettings_(settings ? nullptr : std::make_unique<QSettings>()),
      settings_(settings ? *settings : *userSettings_),
      library_(createdLibrary(libraryRoot, samplesFolder, seedFailures_)),
      prefController_(settings_),
      inspectorSigModel_(library_),
      inspectorFiltModel_(library_),
      firExportModel_(library_),
      recentDesigns_(settings_),
      windowPlacer_(settings_),
      winFilterDesign_(
          windowWithMenus<BKLWinFilterDesign>("FilterDesigner", filterDesignModel_, library_)),
      winSignalDesign_(
          windowWithMenus<BKLWinSignalDesign>("SignalDesigner", signalDesignModel_, library_)),
      winProject_(windowWithMenus<BKLWinProject>("Project", projectModel_, library_)),
      winSigInspector_(windowWithMenus<BKLWinSigInspector>("SignalInspector", inspectorSigModel_,
                                                           libraryReader_)),
      winFiltInspector_(windowWithMenus<BKLWinFiltInspector>("FilterInspector", inspectorFiltModel_,
                                                             libraryReader_)),
      winFirExport_(windowWithMenus<BKLWinFirExport>("FirExport", firExportModel_, libraryReader_)),
      winFilterCoefficients_(windowWithMenus<BKLWinFilterCoefficients>(
          "FilterCoefficients", std::function<std::unique_ptr<BKLWinFilterCoefficients>()>([this] {
              // Asking for the designer here makes it if needed, so opening the coefficients first
              // also builds the designer window. The coefficients window is declared last and
              // therefore destroyed before the designer it refers to.
              return std::make_unique<BKLWinFilterCoefficients>(filterDesignModel_,
                                                                winFilterDesign());
          }))) {
    filterDesignModel_.setLibrary(&library_);
    signalDesignModel_.setLibrary(&library_);
    projectModel_.setLibrary(&library_);

    // Asked in this order: signal designer, filter designer, project window.
    menuController_.addDesignWindow(BKLMenuController::routesTo(winSignalDesign_));
    menuController_.addDesignWindow(BKLMenuController::routesTo(winFilterDesign_));
    menuController_.addDesignWindow(BKLMenuController::routesTo(winProject_));

    // The windows in the Window menu's order; those with a preference open at start-up in the
    // preferences' order.
    addWindow(QStringLiteral("Filter Designer"), BKLPrefController::FilterDesign,
              [this] { winFilterDesign().showBKLWinFilterDesign(); });
    addWindow(QStringLiteral("Signal Designer"), BKLPrefController::SignalDesign,
              [this] { winSignalDesign().showBKLWinSignalDesign(); });
    addWindow(QStringLiteral("Sum & Filter Model"), BKLPrefController::ProjectOne,
              [this] { winProject().showBKLWinProjectOne(); });
    addWindow(QStringLiteral("Multirate Model"), BKLPrefController::ProjectTwo,
              [this] { winProject().showBKLWinProjectTwo(); });
    addWindow(QStringLiteral("Filter Inspector"), BKLPrefController::FilterInspector,
              [this] { winFiltInspector().showBKLWinFiltInspector(); });
    addWindow(QStringLiteral("Signal Inspector"), BKLPrefController::SignalInspector,
              [this] { winSigInspector().showBKLWinSigInspector(); });
    // Without a preference, this window and the next open from the Window menu but not through the
    // start-up preferences.
    addWindow(QStringLiteral("FIR Coefficient Export"), std::nullopt,
              [this] { winFirExport().showBKLWinFirExport(); });
    addWindow(QStringLiteral("Filter Coefficients"), std::nullopt,
              [this] { winFilterCoefficients().showBKLWinFilterCoefficients(); });

    menuController_.setPreferencesItem([this] { prefController_.setPrefControllerWin(); });
    std::optional<std::filesystem::path> manual;
    // The manual sits beside the samples folder: samples at res/samples give
    // res/TavrinUserManual.pdf. With no samples folder the path stays empty, and Help reports the
    // resources as missing.
    if (samplesFolder) manual = samplesFolder->parent_path() / BKLMenuController::kManualFileName;
    menuController_.setHelp(settings_, std::move(manual));
    menuController_.setRecentDesigns(&recentDesigns_);
    // Replaces the menu's default of closing every window, so that the quit guard handles the
    // request.
    menuController_.setQuit([this] { quitGuard_.requestQuit(); });
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, &windowPlacer_,
                     [this] { windowPlacer_.saveAll(); });
}

BKLApplication::~BKLApplication() {
    // The destructor body runs before any member is destroyed, so the windows still exist when
    // their places are saved. This also covers a run that ends without aboutToQuit being emitted.
    windowPlacer_.saveAll();
}

// Called from the window recipe as soon as a design window is made, so a window never opened
// registers no undo stack and no document to ask about on quitting.
void BKLApplication::addDesignDocument(QWidget& window, BKLDesignSheetController& sheets,
                                       BKLEntryHistory& history) {
    menuController_.addUndoStack(&window, history.undoStack());
    quitGuard_.addDocument(&window, sheets, history);
    // The folder is read when a signal arrives, not when it is connected. Using the window as the
    // connections' context ends them with the window.
    const auto remember = [this, &sheets](const QString& name) {
        recentDesigns_.add(sheets.folder(), name);
    };
    QObject::connect(&sheets, &BKLDesignSheetController::designOpened, &window, remember);
    QObject::connect(&sheets, &BKLDesignSheetController::designSaved, &window, remember);
    QObject::connect(
        &sheets, &BKLDesignSheetController::openFailed, &window,
        [this, &sheets](const QString& name) { recentDesigns_.remove(sheets.folder(), name); });
}

void BKLApplication::addWindow(const QString& title,
                               std::optional<BKLPrefController::Window> preference,
                               std::function<void()> show) {
    // This must come before the next statement, which moves show away.
    if (preference) prefController_.setShowWindow(*preference, show);
    menuController_.addWindowMenuItem(title, std::move(show));
}

// The alert comes last so that it appears over the windows just opened and raised.
void BKLApplication::start() {
    prefController_.openPreferredWindows();
    raiseFirstDesignWindow();
    alertSeedFailures();
}

void BKLApplication::alertSeedFailures() {
    if (seedFailures_.empty()) return;
    QStringList lines;
    for (const std::string& failure : seedFailures_) lines << QString::fromStdString(failure);
    auto* alert = new QMessageBox(
        QMessageBox::Warning, QStringLiteral("Tavrin"),
        QStringLiteral("Some sample designs could not be copied into the design library."),
        QMessageBox::Ok);
    alert->setObjectName(QStringLiteral("seedFailureAlert"));
    alert->setInformativeText(lines.join(QLatin1Char('\n')));
    alert->setAttribute(Qt::WA_DeleteOnClose);
    // show() returns at once, so start-up goes on while the alert is open; the box deletes itself
    // when closed.
    alert->show();
}

void BKLApplication::raiseFirstDesignWindow() {
    // made() is used instead of get(), so that looking for a visible window does not build the
    // ones the preferences left closed.
    for (QWidget* window : std::initializer_list<QWidget*>{
             winFilterDesign_.made(), winSignalDesign_.made(), winProject_.made()}) {
        if (window && window->isVisible()) {
            window->raise();
            window->activateWindow();
            return;
        }
    }
}

}  // namespace tavrin
