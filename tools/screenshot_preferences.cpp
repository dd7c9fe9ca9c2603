// The preferences window with the registered defaults.
#include <QWidget>

#include "gui/shell/BKLApplication.h"
#include "screenshot_windows.h"

QWidget* showPreferences(tavrin::BKLApplication& tavrin) {
    tavrin.prefController().setPrefControllerWin();
    return tavrin.prefController().prefControllerWindow();
}
