// The two inspectors and the export window listing the sample designs of the seeded library.
#include "screenshot_browse.h"

#include <QApplication>
#include <QPixmap>
#include <QTableView>

namespace {

bool save(QWidget& window, const char* path) {
    QApplication::processEvents();
    return window.grab().save(QString::fromLocal8Bit(path), "PNG");
}

}  // namespace

bool pictureBrowseWindow(tavrin::BKLApplication& application, const std::string& picture,
                         const char* path) {
    if (picture == "signal-inspector") {
        application.winSigInspector().showBKLWinSigInspector();
        application.winSigInspector().resize(1280, 260);
        return save(application.winSigInspector(), path);
    }
    if (picture == "filter-inspector") {
        application.winFiltInspector().showBKLWinFiltInspector();
        application.winFiltInspector().resize(1180, 290);
        return save(application.winFiltInspector(), path);
    }
    if (picture == "fir-export") {
        tavrin::BKLWinFirExport& window = application.winFirExport();
        window.showBKLWinFirExport();
        window.resize(560, 300);
        const auto& rows = window.firFilterArray();
        for (std::size_t row = 0; row < rows.size(); ++row)
            if (rows[row].text("filename") == "lp300fc25.filt")
                window.findChild<QTableView*>("table")->selectRow(static_cast<int>(row));
        return save(window, path);
    }
    return false;
}
