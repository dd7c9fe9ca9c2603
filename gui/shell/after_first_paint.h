#pragma once

#include <QList>
#include <chrono>
#include <functional>
#include <optional>

class QWidget;

namespace tavrin {

// Runs work once every visible window of the list has had its first paint drawn, so that work
// the windows do not need waits until the user sees them. With no visible window it runs at once
// (queued, like the rest). Given latest, it runs then at the latest, painted or not (a window
// the desktop keeps out of sight may not be painted for a long time).
void afterFirstPaint(const QList<QWidget*>& windows, std::function<void()> work,
                     std::optional<std::chrono::milliseconds> latest = std::nullopt);

}  // namespace tavrin
