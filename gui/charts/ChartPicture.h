#pragma once

#include <QPixmap>
#include <QRegion>
#include <functional>

class QPainter;
class QWidget;

namespace tavrin {

// The picture of a chart view as last painted, kept at the view's size and device pixel ratio so
// that a pointer move repaints only the crosshair and readout over it, not the whole chart. It
// serves a paint only when every pixel the paint covers was asked for through updateOverlay since
// the last paint: whatever else repaints the view (a new design, a zoom or pan, a resize, a style
// or font change, a handle, an exposure) asks with a plain update() and so has the picture
// painted afresh.
class ChartPicture {
public:
    explicit ChartPicture(QWidget& view) : view_(view) {}

    // Asks for a repaint of `region`, where only what is painted over the picture changed.
    void updateOverlay(const QRegion& region);
    // Paints `region` of the view (that of its paint event): the kept picture, painted afresh
    // first by paintPicture unless it serves, then paintOverlay over it.
    void paint(const QRegion& region, const std::function<void(QPainter&)>& paintPicture,
               const std::function<void(QPainter&)>& paintOverlay);

private:
    bool serves(const QRegion& region) const;
    void repaintPicture(const std::function<void(QPainter&)>& paintPicture);

    QWidget& view_;
    QPixmap picture_;
    // What updateOverlay asked for since the last paint.
    QRegion overlayAsked_;
};

}  // namespace tavrin
