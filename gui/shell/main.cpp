#include <QApplication>
#include <QSettings>

#include "platform/DesignLibrary.h"
#include "gui/shell/BKLApplication.h"

// Starts Tavrin: creates and seeds the design library, opens the filter
// designer and runs the event loop until the user quits. Needs a display (Qt
// aborts without one).
int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Tavrin"));
    QApplication::setApplicationName(QStringLiteral("Tavrin"));

    tavrin::BKLApplication tavrinApp(tavrin::BKLApplication::libraryRoot(QSettings()),
                                     tavrin::DesignLibrary::bundledSamplesFolder());
    tavrinApp.start();
    return app.exec();
}
