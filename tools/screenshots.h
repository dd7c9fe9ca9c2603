#pragma once

#include <QString>

#include "gui/shell/BKLApplication.h"
#include "platform/Object.h"

// The pictures tavrin-screenshot can take, one source file each: every one shows its window
// with a real design and saves it as a PNG at path; false when the file cannot be written.
namespace tavrin::screenshots {

// The request of a low pass at 6 KHz of a 48 KHz sampling rate: its width index, window,
// length and window parameter.
Dictionary lowPassAt6KHz(int widthIndex, int window, double taps, double parameter);

bool signalDesigner(BKLApplication& application, const QString& path);
// The project window as kind 1 (Sum & Filter) or 2 (Multirate), running the library's sample
// project of that kind.
bool projectWindow(BKLApplication& application, int kind, const QString& path);
// The browsing windows over the library's sample designs.
bool signalInspector(BKLApplication& application, const QString& path);
bool filterInspector(BKLApplication& application, const QString& path);
bool firExport(BKLApplication& application, const QString& path);
// The filter designer with its chart zoomed onto a low pass's passband and the readout shown.
bool filterZoom(BKLApplication& application, const QString& path);
// The filter designer with a design made to requirements, its scheme and margins.
bool filterRequirements(BKLApplication& application, const QString& path);
// The filter designer while its cutoff is dragged: frame 1 hovers over it, 2 and 3 drag it.
bool filterDrag(BKLApplication& application, int frame, const QString& path);
// The filter designer showing the response view of that type (3 impulse, 6 zeros, ...).
bool filterView(BKLApplication& application, int chartType, const QString& path);
// The preferences window with the registered defaults.
bool preferences(BKLApplication& application, const QString& path);

}  // namespace tavrin::screenshots
