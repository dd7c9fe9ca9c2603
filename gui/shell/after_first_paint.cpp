#include "gui/shell/after_first_paint.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QSet>
#include <QTimer>
#include <QWidget>
#include <utility>

namespace tavrin {
namespace {

// Watches the windows' paint events and runs the work after the last first paint has been drawn.
class PaintWatch : public QObject {
public:
    PaintWatch(const QList<QWidget*>& windows, std::function<void()> work,
               std::optional<std::chrono::milliseconds> latest)
        : QObject(QCoreApplication::instance()), work_(std::move(work)) {
        for (QWidget* window : windows) {
            if (!window->isVisible()) continue;
            waiting_.insert(window);
            window->installEventFilter(this);
            // A window closed for good before its paint is no longer waited for.
            connect(window, &QObject::destroyed, this, [this](QObject* gone) { painted(gone); });
        }
        if (waiting_.isEmpty()) runSoon();
        if (latest) QTimer::singleShot(*latest, this, [this] { runSoon(); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && waiting_.contains(watched)) {
            watched->removeEventFilter(this);
            painted(watched);
        }
        return false;
    }

private:
    void painted(QObject* window) {
        if (waiting_.remove(window) && waiting_.isEmpty()) runSoon();
    }

    // Queued, so that the paint that was last to come is drawn first; the watch goes with it.
    void runSoon() {
        if (due_) return;
        due_ = true;
        QTimer::singleShot(0, this, [this] {
            work_();
            deleteLater();
        });
    }

    std::function<void()> work_;
    QSet<QObject*> waiting_;
    bool due_ = false;
};

}  // namespace

void afterFirstPaint(const QList<QWidget*>& windows, std::function<void()> work,
                     std::optional<std::chrono::milliseconds> latest) {
    new PaintWatch(windows, std::move(work), latest);
}

}  // namespace tavrin
