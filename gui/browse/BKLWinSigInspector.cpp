#include "gui/browse/BKLWinSigInspector.h"

#include "ui_BKLWinSigInspector.h"

namespace tavrin {

BKLWinSigInspector::BKLWinSigInspector(BKLInspectorSigModel& model, QWidget* parent)
    : BKLBrowseWindow(kNotifyNewSigFile, parent),
      ui_(std::make_unique<Ui::BKLWinSigInspector>()),
      inspectorSigModel_(model) {
    ui_->setupUi(this);
    setUpTable(ui_->table,
               {{"filename", QStringLiteral("Name")},
                {"function", QStringLiteral("Function")},
                {"fs", QStringLiteral("fs (MHz)")},
                {"a1", QStringLiteral("A, A₁ (V)")},
                {"fa1", QStringLiteral("fₐ, fₐ₁ (MHz)")},
                {"phi", QStringLiteral("Φ (rad)")},
                {"a2", QStringLiteral("A₂ (V)")},
                {"fa2", QStringLiteral("fₐ₂ (MHz)")},
                {"m", QStringLiteral("M")},
                {"tau", QStringLiteral("τ")},
                {"beta", QStringLiteral("β")},
                {"sigma", QStringLiteral("σ")},
                {"mu", QStringLiteral("μ (V)")}},
               rowsOf(inspectorDataArray_));
}

BKLWinSigInspector::~BKLWinSigInspector() = default;

void BKLWinSigInspector::updateTableDisplay() {
    inspectorDataArray_ = inspectorSigModel_.getSigInspectorArray();
    reloadTable();
}

}  // namespace tavrin
