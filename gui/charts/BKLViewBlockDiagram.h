#pragma once

#include <QFont>
#include <QWidget>

namespace tavrin {

// The block diagram of the system the project window runs: the Sum & Filter Model (kind 1) or
// the Multirate Model (any other kind), scaled to the view with blocks of fixed size.
class BKLViewBlockDiagram : public QWidget {
    Q_OBJECT

public:
    explicit BKLViewBlockDiagram(QWidget* parent = nullptr);

    // Stores the project kind to draw and asks for a redraw.
    void newBlockDiagramWithIndex(int index);
    int blockDiagramIndex() const { return blockDiagramIndex_; }
    // Tall enough that the title clears the blocks, wide enough for the labels between them.
    QSize sizeHint() const override { return {900, 200}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int blockDiagramIndex_ = 0;
    QFont textFont_;
    QFont textFontLarge_;
};

}  // namespace tavrin
