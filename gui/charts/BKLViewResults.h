#pragma once

#include <QFont>
#include <QWidget>
#include <vector>

#include "gui/charts/ChartGeometry.h"
#include "gui/charts/results_geometry.h"
#include "platform/Object.h"

namespace tavrin {

// The filter results panel: the 3 dB point or points, the 3 dB bandwidth and the passband
// ripple of the last successful design, in the unit the window names.
class BKLViewResults : public QWidget {
    Q_OBJECT

public:
    explicit BKLViewResults(QWidget* parent = nullptr);

    // Takes the six "KEYFDR_" results and shows them; a dictionary of any other entry count
    // changes nothing. Redraws either way.
    void displayFilterDesignResults(const Dictionary& results);
    // Blanks the panel until the next accepted results (the numbers stay stored).
    void clearDisplay();
    // Frequency units index: 0 Norm, 1 KHz, 2 MHz; only the unit text changes.
    void setFreqUnits(int unitsIndex);
    // Filter type index: 0 Low Pass, 1 Band Pass, 2 High Pass.
    void setFilterType(int filterType);

    // Marks the results as no longer matching the window's entries: shown muted until cleared.
    void setStale(bool stale);
    bool isStale() const { return stale_; }

    bool validResultsFlag() const { return validResultsFlag_; }
    const FilterResults& results() const { return results_; }
    // The texts the next redraw shows at the current height (none while blank).
    std::vector<ChartLabel> displayedLines() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    FilterResults results_;
    int freqUnits_ = 0;
    int filterType_ = 0;
    bool validResultsFlag_ = false;
    bool stale_ = false;
    QFont textFont_;
};

}  // namespace tavrin
