#pragma once

#include <QApplication>

namespace tavrin::bench {

// The one application of a GUI benchmark program, on the offscreen platform unless another is
// named. It is never destroyed: torn down among the exit handlers, after the platform it was
// made on, it would crash the program's exit and fail the run.
inline QApplication& offscreenApplication() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "tavrin-bench";
    static char* argv[] = {name, nullptr};
    static QApplication* const app = new QApplication(argc, argv);
    return *app;
}

}  // namespace tavrin::bench
