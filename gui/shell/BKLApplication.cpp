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
                               const std::optional<std::filesystem::path>& samplesFolder)
    : library_(createdLibrary(libraryRoot, samplesFolder)),
      winFilterDesign_(filterDesignModel_, library_),
      winSignalDesign_(signalDesignModel_, library_),
      winProject_(projectModel_, library_),
      inspectorSigModel_(library_),
      inspectorFiltModel_(library_),
      firExportModel_(library_),
      winSigInspector_(inspectorSigModel_),
      winFiltInspector_(inspectorFiltModel_),
      winFirExport_(firExportModel_) {
    filterDesignModel_.setLibrary(&library_);
    signalDesignModel_.setLibrary(&library_);
    projectModel_.setLibrary(&library_);

    // Asked in this order: signal designer, filter designer, project window.
    menuController_.addDesignWindow(BKLMenuController::routesTo(winSignalDesign_));
    menuController_.addDesignWindow(BKLMenuController::routesTo(winFilterDesign_));
    menuController_.addDesignWindow(BKLMenuController::routesTo(winProject_));

    menuController_.addWindowMenuItem(QStringLiteral("Filter Designer"),
                                      [this] { winFilterDesign_.showBKLWinFilterDesign(); });
    menuController_.addWindowMenuItem(QStringLiteral("Signal Designer"),
                                      [this] { winSignalDesign_.showBKLWinSignalDesign(); });
    menuController_.addWindowMenuItem(QStringLiteral("Sum & Filter Model"),
                                      [this] { winProject_.showBKLWinProjectOne(); });
    menuController_.addWindowMenuItem(QStringLiteral("Multirate Model"),
                                      [this] { winProject_.showBKLWinProjectTwo(); });
    menuController_.installMenusIn(winFilterDesign_.menuBar());
    menuController_.installMenusIn(winSignalDesign_.menuBar());
    menuController_.installMenusIn(winProject_.menuBar());
    menuController_.addWindowMenuItem(QStringLiteral("Filter Inspector"),
                                      [this] { winFiltInspector_.showBKLWinFiltInspector(); });
    menuController_.addWindowMenuItem(QStringLiteral("Signal Inspector"),
                                      [this] { winSigInspector_.showBKLWinSigInspector(); });
    menuController_.addWindowMenuItem(QStringLiteral("FIR Coefficient Export"),
                                      [this] { winFirExport_.showBKLWinFirExport(); });
    for (QMainWindow* window :
         std::initializer_list<QMainWindow*>{&winSigInspector_, &winFiltInspector_, &winFirExport_})
        menuController_.installMenusIn(window->menuBar());
}

void BKLApplication::start() {
    winFilterDesign_.showBKLWinFilterDesign();
}

}  // namespace tavrin
