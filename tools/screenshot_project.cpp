// The project window with the sample project of its kind opened from the seeded library: the
// Sum & Filter Model showing its input x[n], the Multirate Model its output y[k].
#include <QApplication>
#include <QComboBox>
#include <QPixmap>

#include "project/project_keys.h"
#include "tools/screenshots.h"

namespace tavrin::screenshots {

bool projectWindow(BKLApplication& application, int kind, const QString& path) {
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
    window.setWindowTitle(QString::fromLatin1(sample));
    if (multirate) {
        window.findChild<QComboBox*>("graphPopUp")->setCurrentIndex(1);
        window.selectGraphPopUpBut();
    }
    QApplication::processEvents();
    return window.grab().save(path, "PNG");
}

}  // namespace tavrin::screenshots
