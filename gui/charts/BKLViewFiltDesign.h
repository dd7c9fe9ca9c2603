#pragma once

#include <QString>
#include <QWidget>
#include <array>
#include <optional>
#include <vector>

#include "gui/charts/BKLChartHandles.h"
#include "gui/charts/BKLChartInteraction.h"
#include "gui/charts/BKLMagPhaseSource.h"
#include "gui/charts/ChartInteractive.h"
#include "gui/plot/filt_design_geometry.h"
#include "gui/plot/filt_views_geometry.h"

class QAction;

namespace tavrin {

// The filter response chart: the magnitude in dB or the unwrapped phase in radians of the last
// design, from 0 to half the sampling rate, with its grid and labels; or the linear magnitude,
// the impulse or step response, the group delay or the zeros of its coefficients. The pointer
// reads it, the mouse zooms it, its context menu keeps it; the magnitudes, the time responses
// and the zeros may show the double-precision design of a fixed-point one under the quantised
// one. setStale marks it out of date (see ChartInteractive).
class BKLViewFiltDesign : public QWidget, public ChartInteractive {
    Q_OBJECT

public:
    explicit BKLViewFiltDesign(QWidget* parent = nullptr);

    // The window that owns the plot array; none draws the empty frame.
    void setMagPhaseSource(BKLMagPhaseSource* source);
    // Stores the chart type (0 Magnitude, 1 Phase, 2 Magnitude (linear), 3 Impulse response,
    // 4 Step response, 5 Group delay, 6 Zeros; see filt_design_geometry.h) and the frequency unit
    // title ("Norm", "KHz" or "MHz") and asks for a redraw, which pulls fresh copies of the
    // arrays from the source. A new type or unit returns to the whole view.
    void newChartOfType(int chartType, const QString& freqUnits);

    int chartType() const { return chartType_; }
    const QString& freqUnitsString() const { return freqUnitsString_; }
    // The copy of the plot array taken at the last redraw.
    const std::vector<double>& dBmagAndPhaseArray() const { return dBmagAndPhaseArray_; }

    // The coefficients taken at the last redraw (none before one).
    const std::vector<double>& coefficients() const { return coefficients_; }

    // Whether the magnitude charts draw the double-precision magnitude under the curve, the time
    // responses and the zeros those of the double-precision coefficients.
    void setShowsDoublePrecision(bool shown);
    bool showsDoublePrecision() const { return showsDoublePrecision_; }
    // The context-menu item that toggles it.
    QAction* doublePrecisionAction() const { return doublePrecisionAction_; }

    // The tolerance scheme the magnitude chart draws over its curve, the curve's parts outside it
    // in red (frequencies in the plot array's unit, levels in dB); none draws the chart without.
    // Kept until replaced, across designs, types and units; the phase chart never shows it.
    void setToleranceScheme(std::optional<ToleranceScheme> scheme);
    const std::optional<ToleranceScheme>& toleranceScheme() const { return toleranceScheme_; }

    BKLChartInteraction& interaction() { return interaction_; }
    // The values of the design that can be dragged on the magnitude charts.
    BKLChartHandles& handles() { return handles_; }

    // What the interaction reads and sets; see ChartInteractive.
    void paintChartImage(QPainter& painter, double width, double height,
                         double pixelRatio) const override;
    std::optional<ChartMapping> chartMapping() const override;
    ChartAxisText xAxisText() const override;
    ChartAxisText yAxisText() const override;
    bool peaksAreHighest() const override;

signals:
    void showsDoublePrecisionChanged(bool shown);

protected:
    void paintEvent(QPaintEvent* event) override;
    void repaintChart() override;
    std::vector<ChartSample> buildCurveSamples() const override;

private:
    // Pulls the source's arrays, forgetting the derived ones when any changed, and derives those
    // of the view shown now if they are not kept.
    void takeArrays();
    // The derived arrays of the view shown now; none for magnitude and phase, or before a redraw.
    const FiltViewData* viewData() const;
    void updateDoublePrecisionText();

    std::vector<double> dBmagAndPhaseArray_;
    std::vector<double> doubleMagnitudeArray_;
    std::vector<double> coefficients_;
    std::vector<double> doubleCoefficients_;
    // The arrays of the views beyond magnitude and phase, each derived at its first redraw after
    // a new design and kept until the source's arrays change.
    std::array<std::optional<FiltViewData>, kChartTypeCount> viewData_;
    int chartType_ = 0;
    QString freqUnitsString_;
    BKLMagPhaseSource* winFilterDesign_ = nullptr;
    bool showsDoublePrecision_ = false;
    std::optional<ToleranceScheme> toleranceScheme_;
    QAction* doublePrecisionAction_;
    BKLChartInteraction interaction_;
    BKLChartHandles handles_;
};

}  // namespace tavrin
