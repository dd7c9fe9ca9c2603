#pragma once

#include <QFont>
#include <QWidget>

#include "gui/charts/BKLChartInteraction.h"
#include "gui/charts/ChartInteractive.h"

namespace tavrin {

// The block diagram of the system the project window runs: the Sum & Filter Model (kind 1) or
// the Multirate Model (any other kind), scaled to the view with blocks of fixed size.
// Its context menu copies and saves the picture.
class BKLViewBlockDiagram : public QWidget, public ChartPaintable {
    Q_OBJECT

public:
    explicit BKLViewBlockDiagram(QWidget* parent = nullptr);

    // Stores the project kind to draw and asks for a redraw.
    void newBlockDiagramWithIndex(int index);
    int blockDiagramIndex() const { return blockDiagramIndex_; }
    // Tall enough that the title clears the blocks, wide enough for the labels between them.
    QSize sizeHint() const override { return {900, 200}; }

    void paintChartImage(QPainter& painter, double width, double height,
                         double pixelRatio) const override;
    BKLChartInteraction& interaction() { return interaction_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int blockDiagramIndex_ = 0;
    QFont textFont_;
    QFont textFontLarge_;
    BKLChartInteraction interaction_{this, *this, QStringLiteral("Block diagram")};
};

}  // namespace tavrin
