#pragma once

#include <QString>
#include <QWidget>
#include <vector>

#include "gui/charts/BKLMagPhaseSource.h"

namespace tavrin {

// The filter response chart: the magnitude in dB or the unwrapped phase in radians of the last
// design, from 0 to half the sampling rate, with its grid and labels.
class BKLViewFiltDesign : public QWidget {
    Q_OBJECT

public:
    explicit BKLViewFiltDesign(QWidget* parent = nullptr);

    // The window that owns the plot array; none draws the empty frame.
    void setMagPhaseSource(BKLMagPhaseSource* source);
    // Stores the chart type (0 Magnitude, 1 Phase) and the frequency unit title ("Norm", "KHz" or
    // "MHz") and asks for a redraw, which pulls a fresh copy of the array from the source.
    void newChartOfType(int chartType, const QString& freqUnits);

    int chartType() const { return chartType_; }
    const QString& freqUnitsString() const { return freqUnitsString_; }
    // The copy of the plot array taken at the last redraw.
    const std::vector<double>& dBmagAndPhaseArray() const { return dBmagAndPhaseArray_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<double> dBmagAndPhaseArray_;
    int chartType_ = 0;
    QString freqUnitsString_;
    BKLMagPhaseSource* winFilterDesign_ = nullptr;
};

}  // namespace tavrin
