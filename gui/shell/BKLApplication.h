#pragma once

#include <filesystem>
#include <optional>

#include "browse/BKLFirExportModel.h"
#include "browse/BKLInspectorFiltModel.h"
#include "browse/BKLInspectorSigModel.h"
#include "filter/BKLFilterDesignerModel.h"
#include "gui/browse/BKLWinFiltInspector.h"
#include "gui/browse/BKLWinFirExport.h"
#include "gui/browse/BKLWinSigInspector.h"
#include "gui/filter/BKLWinFilterDesign.h"
#include "gui/project/BKLWinProject.h"
#include "gui/signal/BKLWinSignalDesign.h"
#include "platform/DesignLibrary.h"
#include "gui/shell/BKLMenuController.h"
#include "project/BKLProjectModel.h"
#include "signal/BKLSignalDesignerModel.h"

class QSettings;

namespace tavrin {

// Everything that lives for the whole run: the design library, the models,
// their windows and the menus that route to them. Made once, after the
// QApplication.
class BKLApplication {
public:
    // The setting that moves the design library away from its default root.
    static constexpr const char* kDesignLibraryPathKey = "DesignLibraryPath";

    // The library root that settings name, else DesignLibrary::defaultRoot().
    static std::filesystem::path libraryRoot(const QSettings& settings);

    // Creates the library at libraryRoot and copies in the samples it lacks from
    // samplesFolder.
    BKLApplication(const std::filesystem::path& libraryRoot,
                   const std::optional<std::filesystem::path>& samplesFolder);

    // Opens the start-up windows.
    void start();

    const DesignLibrary& library() const { return library_; }
    BKLFilterDesignerModel& filterDesignModel() { return filterDesignModel_; }
    BKLWinFilterDesign& winFilterDesign() { return winFilterDesign_; }
    BKLSignalDesignerModel& signalDesignModel() { return signalDesignModel_; }
    BKLWinSignalDesign& winSignalDesign() { return winSignalDesign_; }
    BKLProjectModel& projectModel() { return projectModel_; }
    BKLWinProject& winProject() { return winProject_; }
    BKLWinSigInspector& winSigInspector() { return winSigInspector_; }
    BKLWinFiltInspector& winFiltInspector() { return winFiltInspector_; }
    BKLWinFirExport& winFirExport() { return winFirExport_; }
    BKLMenuController& menuController() { return menuController_; }

private:
    static DesignLibrary createdLibrary(const std::filesystem::path& root,
                                        const std::optional<std::filesystem::path>& samples);

    const DesignLibrary library_;
    BKLFilterDesignerModel filterDesignModel_;
    BKLWinFilterDesign winFilterDesign_;
    BKLSignalDesignerModel signalDesignModel_;
    BKLWinSignalDesign winSignalDesign_;
    BKLProjectModel projectModel_;
    BKLWinProject winProject_;
    BKLInspectorSigModel inspectorSigModel_;
    BKLInspectorFiltModel inspectorFiltModel_;
    BKLFirExportModel firExportModel_;
    BKLWinSigInspector winSigInspector_;
    BKLWinFiltInspector winFiltInspector_;
    BKLWinFirExport winFirExport_;
    BKLMenuController menuController_;
};

}  // namespace tavrin
