// The preferences window with the registered defaults (the settings are temporary ones).
#include <QApplication>
#include <QPixmap>
#include <QWidget>

#include "tools/screenshots.h"

namespace tavrin::screenshots {

bool preferences(BKLApplication& application, const QString& path) {
    application.prefController().setPrefControllerWin();
    QApplication::processEvents();
    return application.prefController().prefControllerWindow()->grab().save(path, "PNG");
}

}  // namespace tavrin::screenshots
