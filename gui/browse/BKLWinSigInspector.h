#pragma once

#include <memory>
#include <vector>

#include "browse/BKLInspectSig.h"
#include "browse/BKLInspectorSigModel.h"
#include "gui/browse/BKLBrowseWindow.h"
#include "gui/browse/BKLLibraryRows.h"

namespace Ui {
class BKLWinSigInspector;
}  // namespace Ui

namespace tavrin {

// The signal inspector: a read-only table of every saved signal design, its function as a short
// formula and its parameters in MHz and V. The table never keeps a selection.
class BKLWinSigInspector : public BKLBrowseWindow {
    Q_OBJECT

public:
    BKLWinSigInspector(BKLInspectorSigModel& model, BKLLibraryReader& reader,
                       QWidget* parent = nullptr);
    ~BKLWinSigInspector() override;

    void showBKLWinSigInspector() { showWindow(); }
    void handleNewSignalFile() { handleNotification(); }

    const std::vector<BKLInspectSig>& inspectorDataArray() const {
        return inspectorDataArray_.rows();
    }

private:
    std::unique_ptr<Ui::BKLWinSigInspector> ui_;
    BKLLibraryRows<BKLInspectSig> inspectorDataArray_;
};

}  // namespace tavrin
