#pragma once

// The windows tavrin-screenshot can picture: each shows its window with something to see in it
// and returns the widget to grab.
class QWidget;

namespace tavrin {
class BKLApplication;
}

QWidget* showFilterDesigner(tavrin::BKLApplication& tavrin);
QWidget* showPreferences(tavrin::BKLApplication& tavrin);
