#include "gui/charts/ChartPicture.h"

#include <QPainter>
#include <QWidget>
#include <cmath>

namespace tavrin {

namespace {

// The view's size in device pixels, as its backing store has it.
QSize devicePixels(const QWidget& view) {
    const double ratio = view.devicePixelRatioF();
    return {static_cast<int>(std::ceil(view.width() * ratio)),
            static_cast<int>(std::ceil(view.height() * ratio))};
}

}  // namespace

void ChartPicture::updateOverlay(const QRegion& region) {
    overlayAsked_ += region;
    view_.update(region);
}

bool ChartPicture::serves() const {
    return current_ && picture_.size() == devicePixels(view_) &&
           picture_.devicePixelRatio() == view_.devicePixelRatioF();
}

void ChartPicture::repaintPicture(const std::function<void(QPainter&)>& paintPicture) {
    if (picture_.size() != devicePixels(view_)) {
        picture_ = QPixmap(devicePixels(view_));
        // Opaque, so that the pixmap keeps the screen's format and text is drawn as on the
        // screen; every chart then paints it whole.
        picture_.fill(Qt::white);
    }
    picture_.setDevicePixelRatio(view_.devicePixelRatioF());
    QPainter painter(&picture_);
    // The state a painter on the view starts with.
    painter.setPen(QPen(view_.palette().brush(view_.foregroundRole()), 1));
    painter.setBackground(view_.palette().brush(view_.backgroundRole()));
    painter.setFont(view_.font());
    paintPicture(painter);
    current_ = true;
}

void ChartPicture::copyPicture(QPainter& painter, const QRegion& region) const {
    // Rectangle by rectangle, device pixel for device pixel, each clipped to itself: under the
    // region's own clip the raster engine would copy the pixels span by span, in a thread pool.
    const double ratio = picture_.devicePixelRatio();
    for (const QRect& rect : region) {
        const QRectF source(rect.x() * ratio, rect.y() * ratio, rect.width() * ratio,
                            rect.height() * ratio);
        painter.setClipRect(rect);
        painter.drawPixmap(QRectF(rect), picture_, source);
    }
    painter.setClipping(false);
}

void ChartPicture::paint(const QRegion& region, const std::function<void(QPainter&)>& paintPicture,
                         const std::function<void(QPainter&)>& paintOverlay) {
    const bool overlayOnly = (region - overlayAsked_).isEmpty();
    overlayAsked_ = QRegion();
    if (overlayOnly && !serves()) repaintPicture(paintPicture);
    QPainter painter(&view_);
    if (overlayOnly) {
        copyPicture(painter, region);
    } else {
        current_ = false;
        paintPicture(painter);
    }
    paintOverlay(painter);
}

}  // namespace tavrin
