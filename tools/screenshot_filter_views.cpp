// The filter designer showing one of its views of a design other than the magnitude and phase:
// a 16-bit Hamming low pass of 41 taps, as an engineer checks its taps or its zeros.
#include <QApplication>
#include <QComboBox>
#include <QPixmap>

#include "filter/filter_keys.h"
#include "gui/shell/BKLApplication.h"
#include "tools/screenshots.h"

namespace {

tavrin::Dictionary lowPassDesign() {
    using tavrin::Object;
    namespace keys = tavrin::keys;
    return {
        {keys::kFpUnits, Object::integer(0)},        {keys::kFpFilterType, Object::integer(0)},
        {keys::kFpFilterWidth, Object::integer(5)},  {keys::kFpWindowType, Object::integer(2)},
        {keys::kFpSamplingFreq, Object::real(0.0)},  {keys::kFpCutoffFreq, Object::real(0.3)},
        {keys::kFpCenterFreq, Object::real(0.0)},    {keys::kFpFilterLength, Object::real(41.0)},
        {keys::kFpBetaUpsilon, Object::real(0.0)}};
}

}  // namespace

bool tavrin::screenshots::filterView(BKLApplication& tavrin, int chartType, const QString& path) {
    BKLWinFilterDesign& window = tavrin.winFilterDesign();
    window.resize(1100, 640);
    tavrin.start();
    window.restoreFilterParameters(lowPassDesign());
    window.pressDesignFilterBut();
    auto* response = window.findChild<QComboBox*>("chartTypePopUp");
    if (!response || chartType >= response->count()) return false;
    response->setCurrentIndex(chartType);
    emit response->activated(chartType);
    QApplication::processEvents();
    return window.grab().save(path, "PNG");
}
