/*
 * Passes afterFirstPaint no latest time, so the report and the quit wait however long the painting
 * takes.
 */
#include "gui/shell/quit_when_painted.h"

#include <QCoreApplication>
#include <cstdio>

#include "gui/shell/after_first_paint.h"

namespace tavrin {

void quitWhenPainted(const QList<QWidget*>& windows) {
    afterFirstPaint(windows, [] {
        std::fputs("painted\n", stdout);
        std::fflush(stdout);
        QCoreApplication::quit();
    });
}

}  // namespace tavrin
