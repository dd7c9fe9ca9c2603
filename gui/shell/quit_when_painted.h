#pragma once

#include <QList>

class QWidget;

namespace tavrin {

// Quits the application once every visible window of the list has been painted, and says
// "painted" on the standard output then (for timing the start-up and for checking it without a
// user). With no visible window it quits at once.
void quitWhenPainted(const QList<QWidget*>& windows);

}  // namespace tavrin
