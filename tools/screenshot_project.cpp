// The project window with a sample project of its kind opened from the seeded library.
#include "screenshot_project.h"

#include <QApplication>
#include <QComboBox>
#include <QPixmap>

#include "gui/shell/BKLApplication.h"
#include "project/project_keys.h"

bool pictureProjectWindow(tavrin::BKLApplication& application, int kind, const char* path) {
    using namespace tavrin;
    BKLWinProject& window = application.winProject();
    const bool multirate = kind == kMultirate;
    if (multirate)
        window.showBKLWinProjectTwo();
    else
        window.showBKLWinProjectOne();
    window.resize(1120, 860);
    // Opened as the user opens it: the model reads the file, the window restores and designs.
    const DesignFolder folder = multirate ? DesignFolder::ProjectTwo : DesignFolder::ProjectOne;
    const char* sample = multirate ? "multirateUser300to450" : "Cos10M3andCos35";
    const auto file = application.library().designPath(folder, sample);
    if (!file || !application.projectModel().openProjectWithFilePath(*file)) return false;
    window.pressDesignBut();
    // The Multirate picture shows the output y[k], the other the input x[n].
    if (multirate) {
        window.findChild<QComboBox*>("graphPopUp")->setCurrentIndex(1);
        window.selectGraphPopUpBut();
    }
    window.setWindowTitle(QString::fromLatin1(sample));
    QApplication::processEvents();
    return window.grab().save(QString::fromLocal8Bit(path), "PNG");
}
