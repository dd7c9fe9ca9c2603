#pragma once

class QWidget;

namespace tavrin {

// Makes the wheel change `control` (a pop-up, a stepper) only while it has the keyboard focus,
// so that a pointer passing over it on its way elsewhere changes nothing; the wheel then scrolls
// whatever lies beneath. The control no longer takes the focus from the wheel either.
void wheelNeedsFocus(QWidget* control);

}  // namespace tavrin
