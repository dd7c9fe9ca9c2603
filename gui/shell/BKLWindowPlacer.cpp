/*
 * Follows the show and hide events of the managed windows to restore and remember their places.
 * The first show places a window from its stored geometry or in the cascade, and each later hide
 * stores where it stands. saveAll covers the windows still open, so it has to run while they
 * exist.
 */
#include "gui/shell/BKLWindowPlacer.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWidget>

namespace tavrin {

namespace {

QString settingsKey(const QString& key) {
    return QStringLiteral("WindowGeometry/%1").arg(key);
}

}  // namespace

BKLWindowPlacer::BKLWindowPlacer(QSettings& settings) : settings_(settings) {}

void BKLWindowPlacer::manage(QWidget* window, const QString& key) {
    windows_[window] = {key, false};
    window->installEventFilter(this);
    // By the time destroyed is emitted the widget part is gone, so the pointer serves only as a
    // key here.
    connect(window, &QObject::destroyed, this, [this, window] { windows_.erase(window); });
}

bool BKLWindowPlacer::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show || event->type() == QEvent::Hide) {
        auto* window = static_cast<QWidget*>(watched);
        const auto it = windows_.find(window);
        if (it != windows_.end()) {
            // Shown: before the window reaches the screen, so it appears in its place at once.
            if (event->type() == QEvent::Show && !it->second.placed) place(window, it->second);
            if (event->type() == QEvent::Hide && it->second.placed)
                settings_.setValue(settingsKey(it->second.key), window->saveGeometry());
        }
    }
    return QObject::eventFilter(watched, event);
}

void BKLWindowPlacer::place(QWidget* window, Managed& managed) {
    // Set whichever way the window is placed, so that hiding and showing it again leaves it where
    // the user moved it.
    managed.placed = true;
    const QByteArray geometry = settings_.value(settingsKey(managed.key)).toByteArray();
    if (!geometry.isEmpty() && window->restoreGeometry(geometry) && isOnAScreen(window)) return;
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QPoint origin = screen ? screen->availableGeometry().topLeft() : QPoint();
    // The first window without a usable place lands 32 pixels right of and below the origin, the
    // next 64. Restored windows do not use up a step.
    const int step = kCascadeStep * cascaded_++;
    window->move(origin + QPoint(kCascadeStep + step, kCascadeStep + step));
}

bool BKLWindowPlacer::isOnAScreen(const QWidget* window) {
    const QRect frame = window->frameGeometry();
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect shared = screen->availableGeometry().intersected(frame);
        // Enough of the title bar in view to take hold of it.
        if (shared.width() >= 100 && shared.top() <= frame.top() + 10) return true;
    }
    return false;
}

void BKLWindowPlacer::saveAll() const {
    // A window not shown in this run is skipped, which keeps its earlier stored geometry.
    for (const auto& [window, managed] : windows_)
        if (managed.placed) settings_.setValue(settingsKey(managed.key), window->saveGeometry());
}

}  // namespace tavrin
