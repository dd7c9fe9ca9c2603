#pragma once

#include <QFont>
#include <QWidget>
#include <vector>

#include "gui/plot/ChartGeometry.h"
#include "gui/plot/results_geometry.h"
#include "platform/Object.h"

namespace tavrin {

// The filter results panel: the 3 dB point or points, the 3 dB bandwidth and the passband
// ripple of the last successful design, in the unit the window names, and under them the rows
// the window adds (stopband attenuation, transition widths, margins against requirements).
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

    // The rows under the panel's own lines, in order, a warning row in red; shown with the
    // results (none while blank) and kept until replaced. The panel's height becomes what its
    // lines and rows need (resultsPanelHeight: 120 with none), fixed, so that nothing is cut.
    void setExtraRows(std::vector<ResultRow> rows);
    const std::vector<ResultRow>& extraRows() const { return extraRows_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Marks the results as no longer matching the window's entries: shown muted until cleared.
    void setStale(bool stale);
    bool isStale() const { return stale_; }

    bool validResultsFlag() const { return validResultsFlag_; }
    const FilterResults& results() const { return results_; }
    // The texts the next redraw shows at the current height (none while blank): label then value
    // of each line, then of each extra row.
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
    std::vector<ResultRow> extraRows_;

    // Where the extra rows' values stand: right of the widest of their labels.
    double extraValueX() const;
};

}  // namespace tavrin
