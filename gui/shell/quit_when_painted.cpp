#include "gui/shell/quit_when_painted.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QSet>
#include <QTimer>
#include <QWidget>
#include <cstdio>

namespace tavrin {
namespace {

// Watches the windows' paint events and quits after the last first paint has been drawn.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(const QList<QWidget*>& windows) : QObject(QCoreApplication::instance()) {
        for (QWidget* window : windows) {
            if (!window->isVisible()) continue;
            waiting_.insert(window);
            window->installEventFilter(this);
        }
        if (waiting_.isEmpty()) quitSoon();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && waiting_.remove(watched)) {
            watched->removeEventFilter(this);
            if (waiting_.isEmpty()) quitSoon();
        }
        return false;
    }

private:
    // Queued, so that the paint that was last to come is drawn first.
    static void quitSoon() {
        QTimer::singleShot(0, QCoreApplication::instance(), [] {
            std::fputs("painted\n", stdout);
            std::fflush(stdout);
            QCoreApplication::quit();
        });
    }

    QSet<QObject*> waiting_;
};

}  // namespace

void quitWhenPainted(const QList<QWidget*>& windows) {
    new PaintWatch(windows);
}

}  // namespace tavrin
