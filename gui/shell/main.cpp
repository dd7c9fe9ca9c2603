#include <QApplication>
#include <QCommandLineParser>
#include <QSettings>
#include <QThread>
#include <QThreadPool>
#include <chrono>

#include "gui/shell/BKLApplication.h"
#include "gui/shell/after_first_paint.h"
#include "gui/shell/quit_when_painted.h"
#include "platform/DesignLibrary.h"
#include "platform/FftWisdom.h"

namespace {

// The work put off until the start-up windows are painted waits no longer than this.
constexpr std::chrono::seconds kLatestAfterStart{3};

}  // namespace

// Starts Tavrin: creates and seeds the design library, opens the windows the preferences name
// and runs the event loop until the user quits. Needs a display (Qt aborts without one).
int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Tavrin"));
    QApplication::setApplicationName(QStringLiteral("Tavrin"));
    QApplication::setApplicationVersion(QStringLiteral(TAVRIN_VERSION));
    // Ties the windows to the desktop's menu entry and its icon.
    QApplication::setDesktopFileName(QStringLiteral("org.tavrin.Tavrin"));

    QCommandLineParser options;
    options.setApplicationDescription(QStringLiteral("Designs FIR filters and test signals."));
    options.addHelpOption();
    options.addVersionOption();
    const QCommandLineOption quitAfterStart(
        QStringLiteral("quit-after-start"),
        QStringLiteral("Quit as soon as every window opened at start-up has been painted."));
    options.addOption(quitAfterStart);
    options.process(app);
    // Before any transform is planned; the wisdom learnt is kept at exit.
    tavrin::loadFftWisdom();
    std::jthread measuring;

    tavrin::BKLApplication tavrinApp(tavrin::BKLApplication::libraryRoot(QSettings()),
                                     tavrin::DesignLibrary::bundledSamplesFolder());
    // Qt's painter hands the larger fills of a paint to its shared thread pool and waits for
    // them: the first paints would start a thread per core and wait for each to be scheduled, on
    // a busy machine longer than the fills take. One helper thread until the windows are painted.
    QThreadPool* painterHelpers = QThreadPool::globalInstance();
    painterHelpers->setMaxThreadCount(1);
    tavrinApp.start();
    tavrin::afterFirstPaint(
        QApplication::topLevelWidgets(),
        [&measuring, painterHelpers] {
            painterHelpers->setMaxThreadCount(QThread::idealThreadCount());
            // Plans measured once per machine, once the windows are painted rather than in
            // their way.
            measuring = tavrin::measureFftWisdomInBackground();
        },
        kLatestAfterStart);
    if (options.isSet(quitAfterStart)) tavrin::quitWhenPainted(QApplication::topLevelWidgets());
    return app.exec();
}
