#pragma once

#include <QObject>
#include <QPointF>
#include <optional>
#include <string>
#include <vector>

#include "gui/plot/chart_handles.h"

class QPainter;
class QWidget;

namespace tavrin {

class BKLChartInteraction;
class ChartHandleOwner;
class ChartInteractive;

// The values of a design that a chart lets the user drag. Near a handle the cursor changes and
// a tooltip names it; a left drag moves it (a touch drag too, as Qt makes mouse events of it),
// its owner redesigning at every move; with the chart focused, Tab selects the handles in turn
// and the arrow keys move the selected one by a pixel's worth (Shift: ten), Escape lets it go;
// Alt+wheel steps the design's length. It watches the view's events ahead of the chart's
// interaction, taking only those it acts on, and draws the handle in use over the picture.
class BKLChartHandles : public QObject {
    Q_OBJECT

public:
    // Installed on view after interaction, so that it sees the events first.
    BKLChartHandles(QWidget* view, ChartInteractive& chart, BKLChartInteraction& interaction);

    // The window that offers the handles; none offers none.
    void setOwner(ChartHandleOwner* owner) { owner_ = owner; }

    // Draws the handle under the pointer, selected or being dragged, with its name and value.
    void paintOverlay(QPainter& painter) const;

    // The handle under the pointer, selected by the keys, or being dragged; empty for none.
    const std::string& hoveredHandle() const { return hovered_; }
    const std::string& selectedHandle() const { return selected_; }
    bool isDragging() const { return dragged_.has_value(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<ChartHandle> handles() const;
    // The index of the handle named `name` now; none when it is gone.
    std::optional<std::size_t> indexOf(const std::vector<ChartHandle>& handles,
                                       const std::string& name) const;
    QPointF chartPoint(const QPointF& widgetPoint) const;
    void hoverAt(const QPointF& widgetPoint);
    void setHovered(const std::string& name, const QPointF& widgetPoint);
    bool press(const QPointF& widgetPoint);
    void dragTo(const QPointF& widgetPoint);
    void release(const QPointF& widgetPoint);
    bool keyPress(int key, Qt::KeyboardModifiers modifiers);
    bool cycle(bool forward);
    // Moves the selected handle when it lies along keyAxis (Left/Right move frequencies,
    // Up/Down levels).
    bool stepSelected(HandleAxis keyAxis, int direction, bool longStep);
    bool wheel(QEvent* event);
    void showCursorFor(const std::vector<ChartHandle>& handles, const std::string& name);

    QWidget* view_;
    ChartInteractive& chart_;
    BKLChartInteraction& interaction_;
    ChartHandleOwner* owner_ = nullptr;
    std::string hovered_;
    std::string selected_;
    // The handle being dragged by the pointer, by index and name.
    std::optional<std::size_t> dragged_;
    std::string draggedName_;
    // Eighths of a degree of Alt+wheel turned but not yet a whole notch.
    int wheelRest_ = 0;
};

}  // namespace tavrin
