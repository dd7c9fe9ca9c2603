#pragma once

#include <memory>
#include <vector>

#include "browse/BKLInspectFilt.h"
#include "browse/BKLInspectorFiltModel.h"
#include "gui/browse/BKLBrowseWindow.h"
#include "gui/browse/BKLLibraryRows.h"

namespace Ui {
class BKLWinFiltInspector;
}  // namespace Ui

namespace tavrin {

// The filter inspector: a read-only table of every saved filter design, its type, window, width
// and length and its measured frequencies in its own units. The table never keeps a selection.
class BKLWinFiltInspector : public BKLBrowseWindow {
    Q_OBJECT

public:
    BKLWinFiltInspector(BKLInspectorFiltModel& model, BKLLibraryReader& reader,
                        QWidget* parent = nullptr);
    ~BKLWinFiltInspector() override;

    void showBKLWinFiltInspector() { showWindow(); }
    void handleNewFilterFile() { handleNotification(); }

    const std::vector<BKLInspectFilt>& inspectorDataArray() const {
        return inspectorDataArray_.rows();
    }

private:
    std::unique_ptr<Ui::BKLWinFiltInspector> ui_;
    BKLLibraryRows<BKLInspectFilt> inspectorDataArray_;
};

}  // namespace tavrin
