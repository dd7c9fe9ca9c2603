#pragma once

#include <string>

#include "gui/shell/BKLApplication.h"

// Pictures one of the browsing windows ("signal-inspector", "filter-inspector", "fir-export")
// over the seeded library into path; false for another name or a failed write.
bool pictureBrowseWindow(tavrin::BKLApplication& application, const std::string& picture,
                         const char* path);
