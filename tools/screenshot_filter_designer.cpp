// Writes a picture of the filter designer showing a real design, or of another window:
//   tavrin-screenshot [--window signal-inspector|filter-inspector|fir-export] PATH.png
// Runs headless (offscreen) unless a platform is named; the design library is a temporary one.
#include <QApplication>
#include <QPixmap>
#include <QTemporaryDir>
#include <cstdio>
#include <string>

#include "filter/filter_keys.h"
#include "gui/shell/BKLApplication.h"
#include "screenshot_browse.h"

namespace {

// A 16-bit Kaiser band pass around 12 KHz at a 48 KHz sampling rate.
tavrin::Dictionary demonstrationDesign() {
    using tavrin::Object;
    namespace keys = tavrin::keys;
    return {
        {keys::kFpUnits, Object::integer(1)},        {keys::kFpFilterType, Object::integer(1)},
        {keys::kFpFilterWidth, Object::integer(5)},  {keys::kFpWindowType, Object::integer(9)},
        {keys::kFpSamplingFreq, Object::real(48.0)}, {keys::kFpCutoffFreq, Object::real(3.0)},
        {keys::kFpCenterFreq, Object::real(12.0)},   {keys::kFpFilterLength, Object::real(101.0)},
        {keys::kFpBetaUpsilon, Object::real(6.0)}};
}

}  // namespace

int main(int argc, char* argv[]) {
    const std::string picture = argc == 4 && std::string(argv[1]) == "--window" ? argv[2] : "";
    if (argc != 2 && picture.empty()) {
        std::fprintf(stderr, "usage: tavrin-screenshot [--window NAME] PATH.png\n");
        return 2;
    }
    const char* path = argv[argc - 1];
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir library;
    if (!library.isValid()) return 1;

    tavrin::BKLApplication tavrin(library.path().toStdString(),
                                  tavrin::DesignLibrary::bundledSamplesFolder());
    if (!picture.empty()) {
        if (pictureBrowseWindow(tavrin, picture, path)) return 0;
        std::fprintf(stderr, "tavrin-screenshot: cannot picture %s into %s\n", picture.c_str(), path);
        return 1;
    }
    tavrin::BKLWinFilterDesign& window = tavrin.winFilterDesign();
    window.resize(1100, 640);
    tavrin.start();
    window.restoreFilterParameters(demonstrationDesign());
    window.pressDesignFilterBut();
    QApplication::processEvents();

    if (!window.grab().save(QString::fromLocal8Bit(path), "PNG")) {
        std::fprintf(stderr, "tavrin-screenshot: cannot write %s\n", path);
        return 1;
    }
    return 0;
}
