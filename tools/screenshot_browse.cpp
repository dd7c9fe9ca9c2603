// The two inspectors and the export window listing the sample designs of the seeded library.
#include <QApplication>
#include <QPixmap>
#include <QTableView>

#include "tools/screenshots.h"

namespace tavrin::screenshots {

namespace {

bool save(QWidget& window, const QString& path) {
    QApplication::processEvents();
    return window.grab().save(path, "PNG");
}

}  // namespace

bool signalInspector(BKLApplication& application, const QString& path) {
    BKLWinSigInspector& window = application.winSigInspector();
    window.showBKLWinSigInspector();
    window.finishReading();
    window.resize(1280, 260);
    return save(window, path);
}

bool filterInspector(BKLApplication& application, const QString& path) {
    BKLWinFiltInspector& window = application.winFiltInspector();
    window.showBKLWinFiltInspector();
    window.finishReading();
    window.resize(1180, 290);
    return save(window, path);
}

bool firExport(BKLApplication& application, const QString& path) {
    BKLWinFirExport& window = application.winFirExport();
    window.showBKLWinFirExport();
    window.finishReading();
    window.resize(560, 300);
    // The one fixed-point sample, as it is chosen for export.
    const auto& rows = window.firFilterArray();
    for (std::size_t row = 0; row < rows.size(); ++row)
        if (rows[row].text("filename") == "lp300fc25.filt")
            window.findChild<QTableView*>("table")->selectRow(static_cast<int>(row));
    return save(window, path);
}

}  // namespace tavrin::screenshots
