#pragma once

#include <QFont>
#include <QWidget>
#include <vector>

#include "gui/plot/ChartGeometry.h"

namespace tavrin {

// The formula of the signal function chosen in the signal designer, in three lines so that the
// sums show their limits over and under the sum sign. Draws no data.
class BKLViewFuncSignalDesign : public QWidget {
    Q_OBJECT

public:
    explicit BKLViewFuncSignalDesign(QWidget* parent = nullptr);

    // Shows the formula of function index 0 .. 10 (any other index shows none). Redraws.
    void newFunctionWithIndex(int index);

    int functionIndex() const { return functionIndex_; }
    // The texts the next redraw shows.
    std::vector<ChartLabel> displayedLines() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int functionIndex_ = 0;
    QFont textFont_;
};

}  // namespace tavrin
