// The filter designer showing a real design.
#include <QApplication>

#include "filter/filter_keys.h"
#include "gui/shell/BKLApplication.h"
#include "screenshot_windows.h"

namespace {

// A 16-bit Kaiser band pass around 12 KHz at a 48 KHz sampling rate.
tavrin::Dictionary demonstrationDesign() {
    using tavrin::Object;
    namespace keys = tavrin::keys;
    return {
        {keys::kFpUnits, Object::integer(1)},        {keys::kFpFilterType, Object::integer(1)},
        {keys::kFpFilterWidth, Object::integer(5)},  {keys::kFpWindowType, Object::integer(9)},
        {keys::kFpSamplingFreq, Object::real(48.0)}, {keys::kFpCutoffFreq, Object::real(3.0)},
        {keys::kFpCenterFreq, Object::real(12.0)},   {keys::kFpFilterLength, Object::real(101.0)},
        {keys::kFpBetaUpsilon, Object::real(6.0)}};
}

}  // namespace

QWidget* showFilterDesigner(tavrin::BKLApplication& tavrin) {
    tavrin::BKLWinFilterDesign& window = tavrin.winFilterDesign();
    window.resize(1100, 640);
    window.showBKLWinFilterDesign();
    window.restoreFilterParameters(demonstrationDesign());
    window.pressDesignFilterBut();
    return &window;
}
