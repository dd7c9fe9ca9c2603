#include "gui/shell/BKLApplication.h"

#include <QSettings>

namespace tavrin {

std::filesystem::path BKLApplication::libraryRoot(const QSettings& settings) {
    const QString path = settings.value(kDesignLibraryPathKey).toString();
    if (path.isEmpty()) return DesignLibrary::defaultRoot();
    return std::filesystem::path(path.toStdString());
}

DesignLibrary BKLApplication::createdLibrary(const std::filesystem::path& root,
                                             const std::optional<std::filesystem::path>& samples) {
    DesignLibrary library(root);
    library.create();
    if (samples) library.seedFrom(*samples);
    return library;
}

BKLApplication::BKLApplication(const std::filesystem::path& libraryRoot,
                               const std::optional<std::filesystem::path>& samplesFolder,
                               QSettings* settings)
    : userSettings_(settings ? nullptr : std::make_unique<QSettings>()),
      settings_(settings ? *settings : *userSettings_),
      library_(createdLibrary(libraryRoot, samplesFolder)),
      prefController_(settings_),
      inspectorSigModel_(library_),
      inspectorFiltModel_(library_),
      firExportModel_(library_),
      winFilterDesign_(windowWithMenus<BKLWinFilterDesign>(filterDesignModel_, library_)),
      winSignalDesign_(windowWithMenus<BKLWinSignalDesign>(signalDesignModel_, library_)),
      winProject_(windowWithMenus<BKLWinProject>(projectModel_, library_)),
      winSigInspector_(windowWithMenus<BKLWinSigInspector>(inspectorSigModel_)),
      winFiltInspector_(windowWithMenus<BKLWinFiltInspector>(inspectorFiltModel_)),
      winFirExport_(windowWithMenus<BKLWinFirExport>(firExportModel_)) {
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
    addWindow(QStringLiteral("FIR Coefficient Export"), std::nullopt,
              [this] { winFirExport().showBKLWinFirExport(); });

    menuController_.setPreferencesItem([this] { prefController_.setPrefControllerWin(); });
    std::optional<std::filesystem::path> manual;
    if (samplesFolder) manual = samplesFolder->parent_path() / BKLMenuController::kManualFileName;
    menuController_.setHelp(settings_, std::move(manual));
}

BKLApplication::~BKLApplication() = default;

void BKLApplication::addWindow(const QString& title,
                               std::optional<BKLPrefController::Window> preference,
                               std::function<void()> show) {
    if (preference) prefController_.setShowWindow(*preference, show);
    menuController_.addWindowMenuItem(title, std::move(show));
}

void BKLApplication::start() {
    prefController_.openPreferredWindows();
}

}  // namespace tavrin
