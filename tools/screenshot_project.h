#pragma once

namespace tavrin {
class BKLApplication;
}

// Pictures the project window as the Sum & Filter Model (kind 1) or the Multirate Model (kind 2)
// running the sample project of that kind, into the PNG at path; false when it cannot be written.
bool pictureProjectWindow(tavrin::BKLApplication& application, int kind, const char* path);
