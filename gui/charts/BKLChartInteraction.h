#pragma once

#include <QFont>
#include <QObject>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QRegion>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "gui/charts/ChartInteractive.h"
#include "gui/charts/ChartPicture.h"
#include "gui/plot/chart_style.h"

class QAction;
class QMenu;
class QPaintEvent;
class QPainter;
class QSettings;
class QWidget;

namespace tavrin {

// What an engineer does with a chart beyond looking at it: a crosshair with the values of the
// sample under the pointer (of several under one pixel column, the peak the drawing shows), moved
// by Left/Right (Shift: ten samples) and Home/End on a focused chart, a dragged rectangle or
// Ctrl+wheel to zoom, a middle-button or Shift drag to pan, a double-click or Escape back to the
// chart's own view, and a context menu that copies or saves the picture (PNG at twice the
// screen's density, SVG) and the curve (CSV). A focused chart wears a frame in the highlight
// colour. A view adopts it by owning one, answering ChartInteractive and painting itself through
// paintView; a view without data (the block diagram) gets the picture items only.
class BKLChartInteraction : public QObject {
    Q_OBJECT

public:
    // A picture only: the context menu copies and saves the image.
    BKLChartInteraction(QWidget* view, const ChartPaintable& chart, QString title);
    // A data chart: readout, zoom, pan and the data items as well.
    BKLChartInteraction(QWidget* view, ChartInteractive& chart, QString title);
    ~BKLChartInteraction() override;

    // Paints the view for its paint event: the chart's picture, which paintChart paints (pulling
    // the view's data first) unless the kept one serves, and over it the crosshair and readout,
    // or the rectangle being dragged, and the focus frame. A pointer move repaints only the old
    // and new crosshair and readout over the kept picture.
    void paintView(const QPaintEvent& event, const std::function<void(QPainter&)>& paintChart);
    // Adds an item of the view's own after the standard ones of the context menu.
    void addMenuAction(QAction* action);

    // The readout shown now, for example "f = 0.3125 Norm, −6.02 dB"; empty while hidden.
    const QString& readoutText() const { return readout_; }
    // The sample the readout shows; none while hidden.
    const std::optional<ChartSample>& readoutSample() const { return hovered_; }
    QMenu* contextMenu() const { return menu_; }

    // Back to the chart's own view.
    void resetZoom();
    // Takes the crosshair and readout away until the pointer or a key brings them back.
    void hideReadout();
    // Zooms by `factor` (< 1 in, > 1 out) about the point at (x, y) in chart coordinates.
    void zoomAbout(double x, double y, double factor);

    void copyImage() const;
    void copyData() const;
    // Writes the picture as SVG when the path ends in ".svg", as PNG otherwise.
    bool saveImage(const QString& path) const;
    bool saveData(const QString& path) const;
    void saveImageAs();
    void saveDataAs();

    // The save dialogs propose "<design>-<chart>.<suffix>". The design's name is asked each time
    // a dialog opens; with none, or an empty one, the chart's name stands alone.
    void setExportDesignName(std::function<QString()> designName);
    // The chart's part of that name ("magnitude"), asked each time; by default the title.
    void setExportChartName(std::function<QString()> chartName);
    // The name a save dialog proposes now, without its suffix.
    QString exportBaseName() const;
    // Where the last export folder ("ChartExportFolder") and picture format
    // ("ChartExportImageFormat") are kept; none keeps them in the application's QSettings().
    void setExportSettings(QSettings* settings) { settings_ = settings; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenu();
    QPointF chartPoint(const QPointF& widgetPoint) const;
    void showReadoutAt(const QPointF& at);
    // Shows samples[index] (the chart's curve now) in the readout; hides it for a value that is
    // not finite.
    void showSample(const std::vector<ChartSample>& samples, std::size_t index);
    // Moves the readout for Left, Right, Home or End.
    bool stepReadout(int key, std::size_t step);
    // Where the crosshair and readout box stand in widget pixels (y down), none while hidden.
    std::optional<QPointF> crosshairPoint() const;
    QRectF readoutBox(const QPointF& crosshair) const;
    // The pixels the crosshair's lines and the readout box standing at `at` cover, and the box.
    struct OverlayPixels {
        QRect vertical;
        QRect horizontal;
        QRect box;
        QRectF readoutBox;
    };
    OverlayPixels overlayPixels(const QPointF& at) const;
    // The pixels the crosshair and readout cover now, to repaint them alone.
    QRegion overlayRegion() const;
    void paintOverlay(QPainter& painter) const;
    void zoomToDragged();
    void panBy(const QPointF& from, const QPointF& to);
    bool keyPress(int key, Qt::KeyboardModifiers modifiers);
    void alert(const QString& message, const QString& path) const;
    // A window-modal save dialog opening in the last export folder, proposing the export name
    // with the suffix of the format last used under formatKey (none: one format only); `save`
    // writes the chosen file and says whether it could.
    void openSaveDialog(const QString& caption, const QStringList& filters,
                        const QStringList& suffixes, const QString& formatKey,
                        std::function<bool(const QString&)> save, const QString& failure);
    void withSettings(const std::function<void(QSettings&)>& use) const;

    QWidget* view_;
    const ChartPaintable& picture_;
    ChartInteractive* data_ = nullptr;
    QString title_;
    QMenu* menu_ = nullptr;
    QAction* resetAction_ = nullptr;
    // The sample under the pointer and where the pointer is, in chart coordinates.
    std::optional<ChartSample> hovered_;
    std::optional<std::size_t> hoveredIndex_;
    // Whether the keys, not the pointer, put the readout where it is.
    bool keyboardReadout_ = false;
    QPointF pointer_;
    QString readout_;
    // The readout box's size for readout_, measured once for the paints that show it.
    QSizeF readoutSize_;
    // The label font the readout is written in, made once: each font made anew looks its faces up
    // again at its first measure or paint.
    const QFont readoutFont_ = chart_style::labelFont();
    // A rectangle being dragged, from its first corner to the pointer, in chart coordinates.
    std::optional<QPointF> dragStart_;
    // The last pointer position of a pan in progress.
    std::optional<QPointF> panFrom_;
    std::function<QString()> designName_;
    std::function<QString()> chartName_;
    QSettings* settings_ = nullptr;
    ChartPicture kept_;
};

}  // namespace tavrin
