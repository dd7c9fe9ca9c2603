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
      winFilterDesign_(filterDesignModel_, library_) {
    filterDesignModel_.setLibrary(&library_);

    // Asked in this order: signal designer, filter designer, project window.
    menuController_.addDesignWindow(BKLMenuController::routesTo(winFilterDesign_));

    menuController_.addWindowMenuItem(QStringLiteral("Filter Designer"),
                                      [this] { winFilterDesign_.showBKLWinFilterDesign(); });
    menuController_.installMenusIn(winFilterDesign_.menuBar());
}

void BKLApplication::start() {
    winFilterDesign_.showBKLWinFilterDesign();
}

}  // namespace tavrin
