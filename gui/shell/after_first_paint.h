#pragma once

#include <QList>
#include <functional>

class QWidget;

namespace tavrin {

// Runs work once every visible window of the list has had its first paint drawn, so that work
// the windows do not need waits until the user sees them. With no visible window it runs at once
// (queued, like the rest).
void afterFirstPaint(const QList<QWidget*>& windows, std::function<void()> work);

}  // namespace tavrin
