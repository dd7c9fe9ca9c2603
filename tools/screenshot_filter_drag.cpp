// The filter designer while its cutoff is dragged on the chart, one frame of the gesture: 1 the
// pointer over the cutoff (the handle shows), 2 and 3 the cutoff dragged up, the design following.
#include <QApplication>
#include <QMouseEvent>
#include <QPixmap>

#include "filter/filter_keys.h"
#include "gui/charts/BKLViewFiltDesign.h"
#include "gui/shell/BKLApplication.h"
#include "tools/screenshots.h"

namespace {

// One mouse event at `at` in the chart.
void send(QWidget* chart, QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
    QMouseEvent event(type, at, chart->mapToGlobal(at),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(chart, &event);
}

}  // namespace

bool tavrin::screenshots::filterDrag(BKLApplication& tavrin, int frame, const QString& path) {
    tavrin::BKLWinFilterDesign& window = tavrin.winFilterDesign();
    window.resize(1100, 640);
    tavrin.start();
    // A 101-tap 16-bit Kaiser low pass.
    window.restoreFilterParameters(lowPassAt6KHz(5, kKaiserWindow, 101.0, 6.0));
    window.pressDesignFilterBut();
    auto* chart = window.findChild<tavrin::BKLViewFiltDesign*>("viewFiltDesign");
    if (!chart) return false;
    QApplication::processEvents();  // shown and painted: the chart holds the design's array
    const auto mapping = chart->chartMapping();
    if (!mapping) return false;
    const auto at = [&](double kHz) {
        return QPointF(mapping->x.toPixel(kHz), 0.45 * chart->height());
    };
    send(chart, QEvent::MouseMove, at(6.0), Qt::NoButton);
    if (frame > 1) {
        send(chart, QEvent::MouseButtonPress, at(6.0), Qt::LeftButton);
        const double to = frame == 2 ? 9.0 : 12.0;
        for (double f = 6.5; f < to; f += 0.5) send(chart, QEvent::MouseMove, at(f), Qt::LeftButton);
        send(chart, QEvent::MouseMove, at(to), Qt::LeftButton);
    }
    QApplication::processEvents();
    return window.grab().save(path, "PNG");
}
