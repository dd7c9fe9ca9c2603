#pragma once

#include <QString>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "browse/BKLFirExportModel.h"
#include "browse/BKLInspectorFiltModel.h"
#include "browse/BKLInspectorSigModel.h"
#include "filter/BKLFilterDesignerModel.h"
#include "gui/browse/BKLLibraryReader.h"
#include "gui/browse/BKLWinFiltInspector.h"
#include "gui/browse/BKLWinFirExport.h"
#include "gui/browse/BKLWinSigInspector.h"
#include "gui/filter/BKLWinFilterCoefficients.h"
#include "gui/filter/BKLWinFilterDesign.h"
#include "gui/project/BKLWinProject.h"
#include "gui/shell/BKLLazyWindow.h"
#include "gui/shell/BKLMenuController.h"
#include "gui/shell/BKLPrefController.h"
#include "gui/shell/BKLQuitGuard.h"
#include "gui/shell/BKLRecentDesigns.h"
#include "gui/shell/BKLWindowPlacer.h"
#include "gui/signal/BKLWinSignalDesign.h"
#include "platform/DesignLibrary.h"
#include "project/BKLProjectModel.h"
#include "signal/BKLSignalDesignerModel.h"

class QSettings;

namespace tavrin {

// Everything that lives for the whole run: the settings, the design library, the models, their
// windows and the menus that route to them. Made once, after the QApplication.
class BKLApplication {
public:
    // The setting that moves the design library away from its default root.
    static constexpr const char* kDesignLibraryPathKey = "DesignLibraryPath";

    // The library root that settings name, else DesignLibrary::defaultRoot().
    static std::filesystem::path libraryRoot(const QSettings& settings);

    // Creates the library at libraryRoot and copies in the samples it lacks from samplesFolder;
    // the user manual is looked for in the samples' parent, the resources folder. The settings
    // hold the preferences and web addresses (the user's own store when null).
    BKLApplication(const std::filesystem::path& libraryRoot,
                   const std::optional<std::filesystem::path>& samplesFolder,
                   QSettings* settings = nullptr);
    ~BKLApplication();

    // Opens the windows the preferences name, the first design window among them in front.
    void start();

    const DesignLibrary& library() const { return library_; }
    BKLFilterDesignerModel& filterDesignModel() { return filterDesignModel_; }
    BKLSignalDesignerModel& signalDesignModel() { return signalDesignModel_; }
    BKLProjectModel& projectModel() { return projectModel_; }
    // The windows, each made on first use.
    BKLWinFilterDesign& winFilterDesign() { return winFilterDesign_.get(); }
    BKLWinSignalDesign& winSignalDesign() { return winSignalDesign_.get(); }
    BKLWinProject& winProject() { return winProject_.get(); }
    BKLWinSigInspector& winSigInspector() { return winSigInspector_.get(); }
    BKLWinFiltInspector& winFiltInspector() { return winFiltInspector_.get(); }
    BKLWinFirExport& winFirExport() { return winFirExport_.get(); }
    BKLWinFilterCoefficients& winFilterCoefficients() { return winFilterCoefficients_.get(); }
    BKLMenuController& menuController() { return menuController_; }
    BKLPrefController& prefController() { return prefController_; }
    BKLQuitGuard& quitGuard() { return quitGuard_; }
    BKLRecentDesigns& recentDesigns() { return recentDesigns_; }

private:
    // The library at root, created, with the missing samples copied in; those that could not be
    // go to failures.
    static DesignLibrary createdLibrary(const std::filesystem::path& root,
                                        const std::optional<std::filesystem::path>& samples,
                                        std::vector<std::string>& failures);
    // One alert over the windows naming the samples that could not be copied, and why.
    void alertSeedFailures();
    // One window of the application: its Window-menu item, and the start-up preference that
    // opens it, if any.
    void addWindow(const QString& title, std::optional<BKLPrefController::Window> preference,
                   std::function<void()> show);
    // A window made on first use with the application's menus in its menu bar, placed where it
    // was last time (key names its place); a design window also gets its undo, recent designs and
    // the question before quitting.
    template <class Window, class... Arguments>
    BKLLazyWindow<Window> windowWithMenus(const char* key, Arguments&... arguments) {
        return windowWithMenus<Window>(
            key, std::function<std::unique_ptr<Window>()>(
                     [&arguments...] { return std::make_unique<Window>(arguments...); }));
    }
    template <class Window>
    BKLLazyWindow<Window> windowWithMenus(const char* key,
                                          std::function<std::unique_ptr<Window>()> make) {
        return BKLLazyWindow<Window>([this, key, make] {
            auto window = make();
            menuController_.installMenusIn(window->menuBar());
            windowPlacer_.manage(window.get(), QString::fromLatin1(key));
            if constexpr (requires { window->sheets(); })
                addDesignDocument(*window, window->sheets(), window->history());
            return window;
        });
    }
    void addDesignDocument(QWidget& window, BKLDesignSheetController& sheets,
                           BKLEntryHistory& history);
    // The design windows that open at start-up, the first to come to the front.
    void raiseFirstDesignWindow();

    std::unique_ptr<QSettings> userSettings_;
    QSettings& settings_;
    // The samples that could not be copied into the library at start, "<file>: <why>".
    std::vector<std::string> seedFailures_;
    const DesignLibrary library_;
    BKLPrefController prefController_;
    BKLFilterDesignerModel filterDesignModel_;
    BKLSignalDesignerModel signalDesignModel_;
    BKLProjectModel projectModel_;
    BKLInspectorSigModel inspectorSigModel_;
    BKLInspectorFiltModel inspectorFiltModel_;
    BKLFirExportModel firExportModel_;
    // Before the windows, which read through it, so that it outlives them.
    BKLLibraryReader libraryReader_;
    BKLMenuController menuController_;
    BKLRecentDesigns recentDesigns_;
    BKLWindowPlacer windowPlacer_;
    BKLQuitGuard quitGuard_;
    // The windows come last, so that they go before the models and menus they use.
    BKLLazyWindow<BKLWinFilterDesign> winFilterDesign_;
    BKLLazyWindow<BKLWinSignalDesign> winSignalDesign_;
    BKLLazyWindow<BKLWinProject> winProject_;
    BKLLazyWindow<BKLWinSigInspector> winSigInspector_;
    BKLLazyWindow<BKLWinFiltInspector> winFiltInspector_;
    BKLLazyWindow<BKLWinFirExport> winFirExport_;
    BKLLazyWindow<BKLWinFilterCoefficients> winFilterCoefficients_;
};

}  // namespace tavrin
