// Writes a picture of one of the application's windows:
//   tavrin-screenshot [--window NAME] PATH.png      (NAME: filter (the default), preferences)
// Runs headless (offscreen) unless a platform is named; the design library and the settings
// are temporary ones, so the picture shows the registered defaults.
#include <QApplication>
#include <QPixmap>
#include <QSettings>
#include <QTemporaryDir>
#include <QWidget>
#include <cstdio>
#include <cstring>

#include "gui/shell/BKLApplication.h"
#include "screenshot_windows.h"

namespace {

const struct {
    const char* name;
    QWidget* (*show)(tavrin::BKLApplication&);
} kWindows[] = {
    {"filter", showFilterDesigner},
    {"preferences", showPreferences},
};

int usage() {
    std::fprintf(stderr, "usage: tavrin-screenshot [--window NAME] PATH.png\nNAME:");
    for (const auto& window : kWindows) std::fprintf(stderr, " %s", window.name);
    std::fprintf(stderr, "\n");
    return 2;
}

}  // namespace

int main(int argc, char* argv[]) {
    const char* name = "filter";
    const char* path = nullptr;
    if (argc == 2) {
        path = argv[1];
    } else if (argc == 4 && std::strcmp(argv[1], "--window") == 0) {
        name = argv[2];
        path = argv[3];
    } else {
        return usage();
    }
    QWidget* (*show)(tavrin::BKLApplication&) = nullptr;
    for (const auto& window : kWindows)
        if (std::strcmp(window.name, name) == 0) show = window.show;
    if (!show) return usage();

    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    if (!folder.isValid()) return 1;
    QSettings settings(folder.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    tavrin::BKLApplication tavrin((folder.path() + "/library").toStdString(),
                                  tavrin::DesignLibrary::bundledSamplesFolder(), &settings);
    QWidget* window = show(tavrin);
    QApplication::processEvents();

    if (!window->grab().save(QString::fromLocal8Bit(path), "PNG")) {
        std::fprintf(stderr, "tavrin-screenshot: cannot write %s\n", path);
        return 1;
    }
    return 0;
}
