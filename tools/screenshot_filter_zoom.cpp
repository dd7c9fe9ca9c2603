// The filter designer with its chart zoomed onto the passband of a low pass and the pointer's
// readout on a ripple peak, as an engineer reads the ripple off the chart.
#include <QApplication>
#include <QMouseEvent>
#include <QPixmap>
#include <algorithm>

#include "filter/filter_keys.h"
#include "gui/charts/BKLViewFiltDesign.h"
#include "gui/plot/filt_design_geometry.h"
#include "gui/shell/BKLApplication.h"
#include "tools/screenshots.h"

bool tavrin::screenshots::filterZoom(BKLApplication& tavrin, const QString& path) {
    tavrin::BKLWinFilterDesign& window = tavrin.winFilterDesign();
    window.resize(1100, 640);
    tavrin.start();
    // A 51-tap Hamming low pass in double precision.
    window.restoreFilterParameters(lowPassAt6KHz(kWidthDouble, 2, 51.0, 0.0));
    window.pressDesignFilterBut();
    auto* chart = window.findChild<tavrin::BKLViewFiltDesign*>("viewFiltDesign");
    if (!chart) return false;
    QApplication::processEvents();  // shown and painted: the chart holds the design's array

    // The passband up to 3.5 KHz, its ripple with a little room above and below; the pointer on
    // the ripple's peak between 1 and 2.5 KHz.
    const std::vector<tavrin::ChartSample> samples = chart->curveSamples();
    double low = 0.0, high = -1e300;
    std::size_t peak = 0;
    for (std::size_t i = 0; i < samples.size() && samples[i].x <= 3.5; ++i) {
        low = std::min(low, samples[i].y);
        high = std::max(high, samples[i].y);
        if (samples[i].x > 1.0 && samples[i].x < 2.5 &&
            (peak == 0 || samples[i].y > samples[peak].y))
            peak = i;
    }
    const double room = 0.15 * (high - low);
    chart->setVisibleRange(tavrin::ChartRange{0.0, 3.5, low - room, high + room});
    chart->repaint();

    const auto mapping = chart->chartMapping();
    if (!mapping) return false;
    const QPointF at(mapping->x.toPixel(samples[peak].x),
                     chart->height() - mapping->y.toPixel(samples[peak].y));
    QMouseEvent move(QEvent::MouseMove, at, chart->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(chart, &move);
    QApplication::processEvents();
    return window.grab().save(path, "PNG");
}
