// Writes a picture of the filter designer, or of the window named, showing a real design:
//   tavrin-screenshot PATH.png
//   tavrin-screenshot --window NAME PATH.png (NAME one of kPictures)
// Runs headless (offscreen) unless a platform is named; the design library and the settings are
// temporary ones.
#include <QApplication>
#include <QPixmap>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <map>
#include <string_view>

#include "filter/filter_keys.h"
#include "gui/shell/BKLApplication.h"
#include "project/project_keys.h"
#include "tools/screenshots.h"

namespace {

// A 16-bit Kaiser band pass around 12 KHz at a 48 KHz sampling rate.
tavrin::Dictionary demonstrationDesign() {
    using tavrin::Object;
    namespace keys = tavrin::keys;
    // The three frequencies share one unit: the center of 12.0 is a quarter of the 48.0 sampling
    // rate, midway between zero and the 24.0 Nyquist limit.
    return {
        {keys::kFpUnits, Object::integer(1)},        {keys::kFpFilterType, Object::integer(1)},
        {keys::kFpFilterWidth, Object::integer(5)},  {keys::kFpWindowType, Object::integer(9)},
        {keys::kFpSamplingFreq, Object::real(48.0)}, {keys::kFpCutoffFreq, Object::real(3.0)},
        {keys::kFpCenterFreq, Object::real(12.0)},   {keys::kFpFilterLength, Object::real(101.0)},
        {keys::kFpBetaUpsilon, Object::real(6.0)}};
}

namespace shots = tavrin::screenshots;
using Picture = std::function<bool(tavrin::BKLApplication&, const QString&)>;

// The windows other than the filter designer, by the name --window takes.
const std::map<std::string_view, Picture> kPictures = {
    {"signal", shots::signalDesigner},
    {"sum-and-filter",
     [](tavrin::BKLApplication& a, const QString& f) {
         // The lambda fixes the project kind, since a Picture takes just the application and the
         // path.
         return shots::projectWindow(a, tavrin::kSumAndFilter, f);
     }},
    {"multirate", [](tavrin::BKLApplication& a,
                     const QString& f) { return shots::projectWindow(a, tavrin::kMultirate, f); }},
    {"signal-inspector", shots::signalInspector},
    {"filter-inspector", shots::filterInspector},
    {"fir-export", shots::firExport},
    {"filter-zoom", shots::filterZoom},
    {"filter-requirements", shots::filterRequirements},
    {"filter-impulse",
     [](tavrin::BKLApplication& a, const QString& f) { return shots::filterView(a, 3, f); }},
    {"filter-zeros",
     [](tavrin::BKLApplication& a, const QString& f) { return shots::filterView(a, 6, f); }},
    {"preferences", shots::preferences},
    {"filter-drag-1",
     [](tavrin::BKLApplication& a, const QString& f) { return shots::filterDrag(a, 1, f); }},
    {"filter-drag-2",
     [](tavrin::BKLApplication& a, const QString& f) { return shots::filterDrag(a, 2, f); }},
    {"filter-drag-3",
     [](tavrin::BKLApplication& a, const QString& f) { return shots::filterDrag(a, 3, f); }},
};

}  // namespace

int main(int argc, char* argv[]) {
    // The count is tested first, so argv[1] is read when it is known to exist.
    const bool named = argc == 4 && std::string_view(argv[1]) == "--window";
    const std::string_view picture = named ? argv[2] : "";
    // Two forms pass: a lone path (argc 2), or --window with a name found in kPictures (argc 4).
    // An unknown name ends here, so the later lookup by at() cannot throw.
    if (argc != 2 && !(named && kPictures.count(picture))) {
        std::fprintf(stderr,
                     "usage: tavrin-screenshot [--window signal|sum-and-filter|multirate|"
                     "signal-inspector|filter-inspector|fir-export|filter-zoom|filter-requirements|"
                     "filter-impulse|filter-zeros|filter-drag-1|filter-drag-2|filter-drag-3|"
                     "preferences] "
                     "PATH.png\n");
        // Status 2 marks a bad command line; failures while running return 1.
        return 2;
    }
    // The path comes last in both forms: argv[1] of two arguments or argv[3] of four.
    const char* path = argv[argc - 1];
    // Must precede the QApplication, which loads its platform plugin when constructed; a platform
    // already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Removes its folder when destroyed. Being declared before the settings and the application,
    // it outlives both, so their files stay in place while they run.
    QTemporaryDir library;
    if (!library.isValid()) return 1;

    // The sample designs are there for the windows that picture them.
    QSettings settings(library.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    // Holds a pointer to settings, which is declared earlier and therefore destroyed later.
    tavrin::BKLApplication tavrin(library.filePath(QStringLiteral("library")).toStdString(),
                                  tavrin::DesignLibrary::bundledSamplesFolder(), &settings);
    if (named) {
        // A false result can also mean that a picture function did not find a widget it needs, as
        // in filterDrag, though the message is the same.
        if (kPictures.at(picture)(tavrin, QString::fromLocal8Bit(path))) return 0;
        std::fprintf(stderr, "tavrin-screenshot: cannot write %s\n", path);
        return 1;
    }
    tavrin::BKLWinFilterDesign& window = tavrin.winFilterDesign();
    window.resize(1100, 640);
    window.showBKLWinFilterDesign();
    // The parameters go in before the button is pressed, so that the design is made from them.
    window.restoreFilterParameters(demonstrationDesign());
    window.pressDesignFilterBut();
    // Lets pending layout and paint events run before the window is grabbed.
    QApplication::processEvents();

    // The format is named outright, so a PNG is written whatever extension the path has.
    if (!window.grab().save(QString::fromLocal8Bit(path), "PNG")) {
        std::fprintf(stderr, "tavrin-screenshot: cannot write %s\n", path);
        return 1;
    }
    return 0;
}
