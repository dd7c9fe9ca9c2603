// The signal designer with a noisy two-tone design: 1 V at 3 MHz and 0.5 V at 8 MHz sampled at
// 100 MHz, noise σ 0.1.
#include <QApplication>
#include <QPixmap>

#include "signal/signal_keys.h"
#include "tools/screenshots.h"

namespace tavrin::screenshots {

namespace {

Dictionary twoToneDesign() {
    return {
        {keys::kSpFreqUnits, Object::integer(kSignalMHz)},
        {keys::kSpVoltUnits, Object::integer(kVolts)},
        {keys::kSpFreqSamp, Object::real(100.0)},
        {keys::kSpYStep, Object::real(kTwoCosinesFunction)},
        {keys::kSpParm1, Object::real(1.0)},
        {keys::kSpParm2, Object::real(3.0)},
        {keys::kSpParm3, Object::real(0.5)},
        {keys::kSpParm4, Object::real(8.0)},
        {keys::kSpParm5, Object::real(0.1)},
        {keys::kSpParm6, Object::real(0.0)},
    };
}

}  // namespace

bool signalDesigner(BKLApplication& application, const QString& path) {
    BKLWinSignalDesign& window = application.winSignalDesign();
    window.resize(1180, 720);
    window.showBKLWinSignalDesign();
    window.restoreSignalParameters(twoToneDesign());
    window.pressDesignSignalBut();
    QApplication::processEvents();
    return window.grab().save(path, "PNG");
}

}  // namespace tavrin::screenshots
