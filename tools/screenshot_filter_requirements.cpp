// The filter designer designing to requirements: a 16-bit Kaiser low pass found for a 0.1 dB
// passband to 6 KHz and 60 dB above 8 KHz at 48 KHz, with its tolerance scheme and margins.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPixmap>

#include "filter/filter_keys.h"
#include "gui/shell/BKLApplication.h"
#include "tools/screenshots.h"

bool tavrin::screenshots::filterRequirements(BKLApplication& tavrin, const QString& path) {
    BKLWinFilterDesign& window = tavrin.winFilterDesign();
    window.resize(1100, 640);
    tavrin.start();
    const auto choose = [&window](const char* name, int index) {
        auto* popup = window.findChild<QComboBox*>(name);
        if (!popup) return false;
        popup->setCurrentIndex(index);
        emit popup->activated(index);
        return true;
    };
    const auto type = [&window](const char* name, const char* text) {
        auto* field = window.findChild<QLineEdit*>(name);
        if (field) field->setText(QString::fromLatin1(text));
        return field != nullptr;
    };
    auto* requirements = window.findChild<QCheckBox*>("requirementsCheck");
    if (!requirements || !choose("unitsPopUp", kFilterUnitsKHz) ||
        !choose("filterTypePopUp", kLowPass) || !choose("bitWidthPopUp", 5))
        return false;
    requirements->click();
    if (!type("thetaSamplingField", "48") || !type("passEdgeField", "6") ||
        !type("stopEdgeField", "8") || !type("rippleField", "0.1") ||
        !type("attenuationField", "60"))
        return false;
    window.pressDesignFilterBut();
    QApplication::processEvents();  // laid out again with the results' new rows
    return window.grab().save(path, "PNG");
}
