#pragma once

#include <QMainWindow>
#include <QString>
#include <memory>
#include <vector>

class QStandardItemModel;

namespace Ui {
class BKLWinFilterCoefficients;
}  // namespace Ui

namespace tavrin {

class BKLFilterDesignerModel;
class BKLWinFilterDesign;

// The coefficients of the filter designer's current design as a table: index, the double
// coefficient, the quantised one as a real number and its integer, Double designs included. It
// follows every design the designer shows (undo too) and is muted while the designer's charts are
// out of date. Copy puts the selected rows (all when none is selected) on the clipboard as
// tab-separated text; Save As writes them in a format engineers paste into code.
class BKLWinFilterCoefficients : public QMainWindow {
    Q_OBJECT

public:
    BKLWinFilterCoefficients(BKLFilterDesignerModel& model, BKLWinFilterDesign& designer,
                             QWidget* parent = nullptr);
    ~BKLWinFilterCoefficients() override;

    void showBKLWinFilterCoefficients();
    // Fills the table from the model's last design.
    void updateTable();
    // The rows as tab-separated lines, a header first: the selected rows, or all.
    QString copiedText() const;
    void copyRows() const;
    void saveAsMenuItem();
    // Writes the design's coefficients in the format the path's extension names (.csv, .h, .py,
    // .m, .json); with doubles the double coefficients, else the integers of a fixed-point
    // design. Empty on success, else why nothing was written.
    QString saveCoefficients(const QString& path, bool doubles) const;

private:
    void setStale(bool stale);

    std::unique_ptr<Ui::BKLWinFilterCoefficients> ui_;
    BKLFilterDesignerModel& filterDesignModel_;
    BKLWinFilterDesign& designer_;
    QStandardItemModel* rows_;
};

}  // namespace tavrin
