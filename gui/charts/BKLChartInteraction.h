#pragma once

#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QRegion>
#include <QString>
#include <optional>

#include "gui/charts/ChartInteractive.h"

class QAction;
class QMenu;
class QPainter;
class QWidget;

namespace tavrin {

// What an engineer does with a chart beyond looking at it: a crosshair with the values of the
// nearest sample under the pointer, a dragged rectangle or Ctrl+wheel to zoom, a middle-button
// or Shift drag to pan, a double-click or Escape back to the chart's own view, and a context
// menu that copies or saves the picture (PNG at twice the screen's density, SVG) and the curve
// (CSV). A view adopts it by owning one, answering ChartInteractive and calling paintOverlay at
// the end of its paintEvent; a view without data (the block diagram) gets the picture items only.
class BKLChartInteraction : public QObject {
    Q_OBJECT

public:
    // A picture only: the context menu copies and saves the image.
    BKLChartInteraction(QWidget* view, const ChartPaintable& chart, QString title);
    // A data chart: readout, zoom, pan and the data items as well.
    BKLChartInteraction(QWidget* view, ChartInteractive& chart, QString title);
    ~BKLChartInteraction() override;

    // Draws the crosshair and readout, or the rectangle being dragged, over the view's picture.
    void paintOverlay(QPainter& painter) const;
    // Adds an item of the view's own after the standard ones of the context menu.
    void addMenuAction(QAction* action);

    // The readout shown now, for example "f = 0.3125 Norm, −6.02 dB"; empty while hidden.
    const QString& readoutText() const { return readout_; }
    QMenu* contextMenu() const { return menu_; }

    // Back to the chart's own view.
    void resetZoom();
    // Zooms by `factor` (< 1 in, > 1 out) about the point at (x, y) in chart coordinates.
    void zoomAbout(double x, double y, double factor);

    void copyImage() const;
    void copyData() const;
    // Writes the picture as SVG when the path ends in ".svg", as PNG otherwise.
    bool saveImage(const QString& path) const;
    bool saveData(const QString& path) const;
    void saveImageAs();
    void saveDataAs();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenu();
    QPointF chartPoint(const QPointF& widgetPoint) const;
    void showReadoutAt(const QPointF& at);
    // Where the crosshair and readout box stand in widget pixels (y down), none while hidden.
    std::optional<QPointF> crosshairPoint() const;
    QRectF readoutBox(const QPointF& crosshair) const;
    // The pixels the crosshair and readout cover now, to repaint them alone.
    QRegion overlayRegion() const;
    void hideReadout();
    void zoomToDragged();
    void panBy(const QPointF& from, const QPointF& to);
    bool keyPress(int key);
    void alert(const QString& message, const QString& path) const;

    QWidget* view_;
    const ChartPaintable& picture_;
    ChartInteractive* data_ = nullptr;
    QString title_;
    QMenu* menu_ = nullptr;
    QAction* resetAction_ = nullptr;
    // The sample under the pointer and where the pointer is, in chart coordinates.
    std::optional<ChartSample> hovered_;
    QPointF pointer_;
    QString readout_;
    // A rectangle being dragged, from its first corner to the pointer, in chart coordinates.
    std::optional<QPointF> dragStart_;
    // The last pointer position of a pan in progress.
    std::optional<QPointF> panFrom_;
};

}  // namespace tavrin
