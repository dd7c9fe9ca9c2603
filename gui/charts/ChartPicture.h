#pragma once

#include <QPixmap>
#include <QRegion>
#include <functional>

class QPainter;
class QWidget;

namespace tavrin {

// The picture of a chart view as last painted, kept at the view's size and device pixel ratio so
// that a pointer move repaints only the crosshair and readout over it, not the whole chart. A
// paint of pixels that were all asked for through updateOverlay since the last paint copies them
// from the picture, painted first if the view has been painted afresh since it was. Whatever
// else repaints the view (a new design, a zoom or pan, a resize, a style or font change, a
// handle, an exposure) asks with a plain update(), and is painted as the view always was,
// straight onto it.
class ChartPicture {
public:
    explicit ChartPicture(QWidget& view) : view_(view) {}

    // Asks for a repaint of `region`, where only what is painted over the picture changed.
    void updateOverlay(const QRegion& region);
    // Paints `region` of the view (that of its paint event): the picture, by paintPicture or
    // from the kept one as said above, then paintOverlay over it.
    void paint(const QRegion& region, const std::function<void(QPainter&)>& paintPicture,
               const std::function<void(QPainter&)>& paintOverlay);

private:
    bool serves() const;
    void repaintPicture(const std::function<void(QPainter&)>& paintPicture);
    void copyPicture(QPainter& painter, const QRegion& region) const;

    QWidget& view_;
    QPixmap picture_;
    // Whether picture_ holds what the view showed at its last paint.
    bool current_ = false;
    // What updateOverlay asked for since the last paint.
    QRegion overlayAsked_;
};

}  // namespace tavrin
