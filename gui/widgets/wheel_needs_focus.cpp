/*
 * Filters wheel events of a control without focus. The filter is a child of the control, so both
 * end together.
 */
#include "gui/widgets/wheel_needs_focus.h"

#include <QEvent>
#include <QObject>
#include <QWidget>

namespace tavrin {

namespace {

class WheelNeedsFocusFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Wheel) return false;
        const auto* control = qobject_cast<QWidget*>(watched);
        if (!control || control->hasFocus()) return false;
        // Returning true keeps the event from the control; ignoring it lets Qt offer it to the
        // parent widget.
        event->ignore();
        return true;
    }
};

}  // namespace

void wheelNeedsFocus(QWidget* control) {
    if (control->focusPolicy() == Qt::WheelFocus) control->setFocusPolicy(Qt::StrongFocus);
    control->installEventFilter(new WheelNeedsFocusFilter(control));
}

}  // namespace tavrin
