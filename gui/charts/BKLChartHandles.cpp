/*
 * Lets the user move a chart's handles by mouse, keyboard and wheel, by filtering the events of
 * the chart's widget, and paints the handle in use over the chart. Handles are fetched anew from
 * the owner for each event, then matched by name for hover and selection and by index for a drag.
 * Mouse drags and arrow keys both report to the owner as begin, move and end, with values snapped
 * to the pixel grid. An event is consumed only where the filter answers true; otherwise it goes on
 * to the chart's other handling, such as its readout.
 */
#include "gui/charts/BKLChartHandles.h"

#include <QCursor>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QWheelEvent>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "gui/charts/BKLChartInteraction.h"
#include "gui/charts/ChartHandleOwner.h"
#include "gui/charts/ChartInteractive.h"
#include "gui/plot/chart_style.h"

namespace tavrin {

namespace {

// Shift with an arrow key moves a handle by this many pixels' worth.
constexpr double kLongStep = 10.0;
// The line of a handle in use, and the grip at its end, logical pixels.
constexpr double kHandleLineWidth = 2.0;
constexpr double kGripLength = 14.0;
constexpr double kGripThickness = 8.0;
// Space between a label and its line or grip; half of it separates a frequency label from the top
// edge.
constexpr double kLabelGap = 6.0;
// One notch of a wheel, in eighths of a degree.
constexpr int kNotch = 120;

QString handleTip(const ChartHandle& handle) {
    return QStringLiteral("%1: drag to move it (with the chart focused, Tab selects it and the "
                          "arrow keys move it)")
        .arg(QString::fromStdString(handle.name));
}

}  // namespace

// The view is also the QObject parent, so this object is deleted along with the widget whose
// events it filters.
BKLChartHandles::BKLChartHandles(QWidget* view, ChartInteractive& chart,
                                 BKLChartInteraction& interaction)
    : QObject(view), view_(view), chart_(chart), interaction_(interaction) {
    view_->installEventFilter(this);
}

// An empty list stands for no owner, no mapping or no handles alike. A non-empty one therefore
// proves that owner_ is set, which press, cycle and stepSelected rely on.
std::vector<ChartHandle> BKLChartHandles::handles() const {
    if (!owner_ || !chart_.chartMapping()) return {};
    return owner_->chartHandles();
}

// An empty name means "none" and never matches. A name the owner no longer offers gives nullopt
// too, so a stale hover or selection simply drops out; with duplicate names the first wins.
std::optional<std::size_t> BKLChartHandles::indexOf(const std::vector<ChartHandle>& handles,
                                                    const std::string& name) const {
    if (name.empty()) return std::nullopt;
    const auto it = std::find_if(handles.begin(), handles.end(),
                                 [&name](const ChartHandle& h) { return h.name == name; });
    if (it == handles.end()) return std::nullopt;
    return static_cast<std::size_t>(it - handles.begin());
}

// Widget y grows downwards, chart y upwards from the bottom edge. In a view 300 pixels high,
// widget y 40 becomes chart y 260; paintOverlay turns it back with h - at.
QPointF BKLChartHandles::chartPoint(const QPointF& widgetPoint) const {
    return {widgetPoint.x(), view_->height() - widgetPoint.y()};
}

bool BKLChartHandles::eventFilter(QObject* watched, QEvent* event) {
    if (watched != view_) return false;
    switch (event->type()) {
        case QEvent::MouseMove: {
            const QPointF at = static_cast<QMouseEvent*>(event)->position();
            // A running drag comes before hovering and takes every move, so neither the hover
            // state nor the readout changes under it.
            if (dragged_) {
                dragTo(at);
                return true;
            }
            hoverAt(at);
            // Over a handle its own label shows, not the readout.
            if (hovered_.empty()) return false;
            interaction_.hideReadout();
            return true;
        }
        case QEvent::MouseButtonPress: {
            const auto* e = static_cast<QMouseEvent*>(event);
            // Presses of other buttons, and a left press with Shift, are left to the chart's other
            // handling.
            if (e->button() != Qt::LeftButton || (e->modifiers() & Qt::ShiftModifier))
                return false;
            return press(e->position());
        }
        case QEvent::MouseButtonRelease:
            if (!dragged_) return false;
            release(static_cast<QMouseEvent*>(event)->position());
            return true;
        case QEvent::Leave:
            // A drag may carry the pointer outside the view, and its handle has to stay
            // highlighted until the release.
            if (!dragged_) setHovered({}, {});
            return false;
        case QEvent::Wheel:
            return wheel(event);
        case QEvent::KeyPress: {
            const auto* e = static_cast<QKeyEvent*>(event);
            return keyPress(e->key(), e->modifiers());
        }
        case QEvent::FocusOut:
            // The arrow keys no longer arrive once focus is gone, so the selection goes too. The
            // event still passes on, because the widget needs it as well.
            if (!selected_.empty()) {
                selected_.clear();
                view_->update();
            }
            return false;
        default:
            return false;
    }
}

void BKLChartHandles::hoverAt(const QPointF& widgetPoint) {
    const std::vector<ChartHandle> all = handles();
    const auto mapping = chart_.chartMapping();
    std::optional<std::size_t> near;
    if (mapping) {
        const QPointF at = chartPoint(widgetPoint);
        near = handleAt(all, *mapping, {at.x(), at.y()});
    }
    setHovered(near ? all[*near].name : std::string(), widgetPoint);
    // Called even when the name is unchanged, since setHovered returns early then and would leave
    // the cursor as it was.
    showCursorFor(all, hovered_);
}

// The early return keeps the tooltip from being shown again, and the view from being repainted, at
// every mouse move over the same handle.
void BKLChartHandles::setHovered(const std::string& name, const QPointF& widgetPoint) {
    if (name == hovered_) return;
    hovered_ = name;
    if (name.empty()) {
        QToolTip::hideText();
        view_->unsetCursor();
    } else {
        const std::vector<ChartHandle> all = handles();
        if (const auto i = indexOf(all, name))
            QToolTip::showText(view_->mapToGlobal(widgetPoint.toPoint()), handleTip(all[*i]),
                               view_);
    }
    view_->update();
}

// A frequency handle is a vertical line that moves sideways, a level handle a horizontal one that
// moves up and down. Without a matching handle the widget's normal cursor returns.
void BKLChartHandles::showCursorFor(const std::vector<ChartHandle>& handles,
                                    const std::string& name) {
    const auto i = indexOf(handles, name);
    if (!i) {
        view_->unsetCursor();
        return;
    }
    view_->setCursor(handles[*i].axis == HandleAxis::Frequency ? Qt::SizeHorCursor
                                                               : Qt::SizeVerCursor);
}

bool BKLChartHandles::press(const QPointF& widgetPoint) {
    const std::vector<ChartHandle> all = handles();
    const auto mapping = chart_.chartMapping();
    if (all.empty() || !mapping) return false;
    // A touch gives no hover first: what is under the press counts.
    const QPointF at = chartPoint(widgetPoint);
    const auto hit = handleAt(all, *mapping, {at.x(), at.y()});
    if (!hit) return false;
    // Brings the keyboard to the view, so the arrow keys can go on moving the handle just pressed.
    view_->setFocus(Qt::MouseFocusReason);
    // The drag identifies its handle by index, so the owner has to keep the order of its handles
    // until the release.
    dragged_ = hit;
    draggedName_ = all[*hit].name;
    selected_ = draggedName_;
    // Set directly instead of through setHovered, which would bring up the tooltip that the next
    // lines put away.
    hovered_ = draggedName_;
    showCursorFor(all, draggedName_);
    QToolTip::hideText();
    interaction_.hideReadout();
    owner_->beginHandleDrag(*hit);
    view_->update();
    return true;
}

// List and mapping are read again at each move, so a change of scale during the drag is followed.
// A missing mapping or an index past the end skips the move without ending the drag.
void BKLChartHandles::dragTo(const QPointF& widgetPoint) {
    const auto mapping = chart_.chartMapping();
    if (!mapping || !dragged_) return;
    const std::vector<ChartHandle> all = handles();
    if (*dragged_ >= all.size()) return;
    const QPointF at = chartPoint(widgetPoint);
    const bool frequency = all[*dragged_].axis == HandleAxis::Frequency;
    const AxisMap& axis = frequency ? mapping->x : mapping->y;
    // Only the coordinate along the handle's own axis counts; moving the pointer across it changes
    // nothing.
    const double value = axis.toValue(frequency ? at.x() : at.y());
    owner_->moveHandle(*dragged_, snappedToPixel(value, axis), pixelGridStep(axis));
}

// Requires a running drag, which eventFilter checks. The last position is applied first, so a
// release without a preceding move event still lands where the pointer is.
void BKLChartHandles::release(const QPointF& widgetPoint) {
    dragTo(widgetPoint);
    const std::size_t index = *dragged_;
    // Cleared before the owner is told, so any event handled from then on is no longer taken as
    // part of the drag.
    dragged_.reset();
    owner_->endHandleDrag(index, false);
    // The handle may have stopped away from the pointer, so hover and cursor are worked out
    // afresh.
    hoverAt(widgetPoint);
    view_->update();
}

bool BKLChartHandles::keyPress(int key, Qt::KeyboardModifiers modifiers) {
    // A drag keeps its view: Escape would reset a zoom under it.
    if (dragged_) return key == Qt::Key_Escape;
    const bool shift = modifiers & Qt::ShiftModifier;
    switch (key) {
        case Qt::Key_Tab:
            // With Ctrl or Alt held, Tab is left alone. Shift reverses the direction here, for a
            // Shift+Tab that arrives as Tab rather than as Backtab.
            return !(modifiers & (Qt::ControlModifier | Qt::AltModifier)) && cycle(!shift);
        case Qt::Key_Backtab:
            return cycle(false);
        case Qt::Key_Escape:
            // Only an Escape that clears a selection is consumed; with none selected the key stays
            // free for the chart.
            if (selected_.empty()) return false;
            selected_.clear();
            view_->update();
            return true;
        case Qt::Key_Left:
        case Qt::Key_Right:
            return stepSelected(HandleAxis::Frequency, key == Qt::Key_Right ? 1 : -1, shift);
        case Qt::Key_Up:
        case Qt::Key_Down:
            return stepSelected(HandleAxis::Level, key == Qt::Key_Up ? 1 : -1, shift);
        default:
            return false;
    }
}

// With three handles and none selected, Tab selects 0, 1 and 2 in turn; the fourth Tab clears the
// selection and answers false, so focus leaves the view. Going backwards from 2 gives 1, 0 and
// then leaves, while going backwards with none selected leaves at once.
bool BKLChartHandles::cycle(bool forward) {
    const std::vector<ChartHandle> all = handles();
    if (all.empty()) return false;
    const auto now = indexOf(all, selected_);
    // Past the last handle (or before the first) the focus moves on, as Tab does elsewhere.
    if (forward && now && *now + 1 == all.size()) {
        selected_.clear();
        view_->update();
        return false;
    }
    if (!forward && now && *now == 0) {
        selected_.clear();
        view_->update();
        return false;
    }
    if (!forward && !now) return false;
    // Neither step can leave the list: the last index going forward and index 0 going backward
    // have already returned. A selected name that is no longer offered starts again at 0.
    const std::size_t next = !now ? 0 : (forward ? *now + 1 : *now - 1);
    selected_ = all[next].name;
    interaction_.hideReadout();
    view_->update();
    return true;
}

bool BKLChartHandles::stepSelected(HandleAxis keyAxis, int direction, bool longStep) {
    const std::vector<ChartHandle> all = handles();
    const auto i = indexOf(all, selected_);
    const auto mapping = chart_.chartMapping();
    // An arrow key across the handle's axis is not consumed, so Up on a frequency handle remains
    // available to others.
    if (!i || !mapping || all[*i].axis != keyAxis) return false;
    // Refers into the local copy of the list, so it stays valid while the owner changes its own
    // handles below.
    const ChartHandle& handle = all[*i];
    const bool frequency = handle.axis == HandleAxis::Frequency;
    const AxisMap& axis = frequency ? mapping->x : mapping->y;
    // The step is measured in pixels, so the same key press moves the value less when the axis is
    // zoomed in.
    const double step = pixelValue(axis) * (longStep ? kLongStep : 1.0);
    // Each key press is a complete drag of its own. The true passed at the end tells the owner
    // that it came from the keyboard, where a mouse release passes false.
    owner_->beginHandleDrag(*i);
    owner_->moveHandle(*i, snappedToPixel(handle.value + direction * step, axis),
                       pixelGridStep(axis));
    owner_->endHandleDrag(*i, true);
    view_->update();
    return true;
}

bool BKLChartHandles::wheel(QEvent* event) {
    auto* e = static_cast<QWheelEvent*>(event);
    if (!owner_ || !(e->modifiers() & Qt::AltModifier) || !chart_.chartMapping()) return false;
    // With Alt held some systems turn the wheel into a sideways one.
    const QPoint delta = e->angleDelta();
    // Fine-grained wheels send parts of a notch, so the remainder is carried over. Three turns of
    // 50 add up to 150, which gives one notch and leaves 30. Division truncates towards zero, so
    // -150 likewise gives -1 and leaves -30.
    wheelRest_ += delta.y() != 0 ? delta.y() : delta.x();
    const int notches = wheelRest_ / kNotch;
    wheelRest_ -= notches * kNotch;
    if (notches != 0) owner_->stepLength(notches);
    // Consumed even before a full notch is reached; otherwise the partial turns would also reach
    // the chart's own wheel handling.
    return true;
}

// Draws in the widget's logical pixels and restores the painter at the end, so pen, brush and font
// do not leak into later painting.
void BKLChartHandles::paintOverlay(QPainter& painter) const {
    const std::vector<ChartHandle> all = handles();
    const auto mapping = chart_.chartMapping();
    if (all.empty() || !mapping) return;
    const double w = view_->width();
    const double h = view_->height();
    const QColor colour = view_->palette().color(QPalette::Highlight);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setFont(chart_style::labelFont());
    const QFontMetricsF metrics(painter.font());
    for (const std::string& name : {hovered_, selected_}) {
        const auto i = indexOf(all, name);
        if (!i || (&name == &selected_ && selected_ == hovered_)) continue;
        const ChartHandle& handle = all[*i];
        const bool frequency = handle.axis == HandleAxis::Frequency;
        const double at = handlePixel(handle, *mapping);
        const ChartAxisText axisText = frequency ? chart_.xAxisText() : chart_.yAxisText();
        // Six significant digits, so 0.123456789 shows as 0.123457.
        QString label = QStringLiteral("%1 = %2").arg(QString::fromStdString(handle.name),
                                                      QString::number(handle.value, 'g', 6));
        if (!axisText.unit.empty()) label += QLatin1Char(' ') + QString::fromStdString(axisText.unit);
        painter.setPen(chart_style::solidPen(colour, kHandleLineWidth));
        QRectF grip;
        QPointF labelAt;
        if (frequency) {
            const double x = at;
            painter.drawLine(QPointF(x, 0.0), QPointF(x, h));
            grip = QRectF(x - kGripThickness / 2, 0.0, kGripThickness, kGripLength);
            const double width = metrics.horizontalAdvance(label);
            // The label stands right of the line unless it would run past the edge. In a view 400
            // wide with x at 380 and a label of 50, 436 is too far, so it starts at 324 on the
            // left.
            const double left = x + kLabelGap + width <= w ? x + kLabelGap : x - kLabelGap - width;
            // drawText places the baseline, so the ascent is added to keep the text below the top
            // edge.
            labelAt = QPointF(left, metrics.ascent() + kLabelGap / 2);
        } else {
            const double y = h - at;
            // A level handle spans only its own frequency range, cut to the view. The two ends may
            // come in either order, hence the min and max below.
            const double from = std::clamp(mapping->x.toPixel(handle.from), 0.0, w);
            const double to = std::clamp(mapping->x.toPixel(handle.to), 0.0, w);
            painter.drawLine(QPointF(std::min(from, to), y), QPointF(std::max(from, to), y));
            grip = QRectF(std::max(from, to) - kGripLength, y - kGripThickness / 2, kGripLength,
                          kGripThickness);
            // The label ends 6 pixels before the grip at the right end, but never starts left of
            // the line. For a line from 100 to 300 and a label of 80 it starts at 200; for one
            // from 100 to 150 the result would be 50, so it starts at 100.
            labelAt = QPointF(std::max(std::min(from, to), std::max(from, to) - kGripLength -
                                                               kLabelGap -
                                                               metrics.horizontalAdvance(label)),
                              y - kLabelGap);
        }
        painter.setBrush(colour);
        painter.drawRoundedRect(grip, 2.0, 2.0);
        painter.setPen(colour.darker(130));
        painter.drawText(labelAt, label);
    }
    painter.restore();
}

}  // namespace tavrin
