#pragma once

#include <memory>
#include <vector>

#include "browse/BKLInspectSig.h"
#include "browse/BKLInspectorSigModel.h"
#include "gui/browse/BKLBrowseWindow.h"

namespace Ui {
class BKLWinSigInspector;
}  // namespace Ui

namespace tavrin {

// The signal inspector: a read-only table of every saved signal design, its function as a short
// formula and its parameters in MHz and V. The table never keeps a selection.
class BKLWinSigInspector : public BKLBrowseWindow {
    Q_OBJECT

public:
    explicit BKLWinSigInspector(BKLInspectorSigModel& model, QWidget* parent = nullptr);
    ~BKLWinSigInspector() override;

    void showBKLWinSigInspector() { showWindow(); }
    void handleNewSignalFile() { handleNotification(); }
    void updateTableDisplay() override;

    const std::vector<BKLInspectSig>& inspectorDataArray() const { return inspectorDataArray_; }

private:
    std::unique_ptr<Ui::BKLWinSigInspector> ui_;
    BKLInspectorSigModel& inspectorSigModel_;
    std::vector<BKLInspectSig> inspectorDataArray_;
};

}  // namespace tavrin
