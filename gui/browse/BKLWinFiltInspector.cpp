#include "gui/browse/BKLWinFiltInspector.h"

#include "ui_BKLWinFiltInspector.h"

namespace tavrin {

BKLWinFiltInspector::BKLWinFiltInspector(BKLInspectorFiltModel& model, QWidget* parent)
    : BKLBrowseWindow(kNotifyNewFiltFile, parent),
      ui_(std::make_unique<Ui::BKLWinFiltInspector>()),
      inspectorFiltModel_(model) {
    ui_->setupUi(this);
    setUpTable(ui_->table,
               {{"filename", QStringLiteral("Name")},
                {"filter", QStringLiteral("Filter")},
                {"units", QStringLiteral("Units")},
                {"fs", QStringLiteral("fs")},
                {"fcutoff", QStringLiteral("fcutoff")},
                {"fcenter", QStringLiteral("fcenter")},
                {"db3low", QStringLiteral("3 dB Low")},
                {"db3high", QStringLiteral("3 dB High")},
                {"db3band", QStringLiteral("3 dB Band")},
                {"ripple", QStringLiteral("Ripple (dB)")},
                {"stopband", QStringLiteral("Stopband (dB)")},
                {"window", QStringLiteral("Window")},
                {"parm", QStringLiteral("β, ϒ")},
                {"width", QStringLiteral("Width")},
                {"length", QStringLiteral("Length")}},
               rowsOf(inspectorDataArray_));
}

BKLWinFiltInspector::~BKLWinFiltInspector() = default;

void BKLWinFiltInspector::updateTableDisplay() {
    inspectorDataArray_ = inspectorFiltModel_.getFiltInspectorArray();
    reloadTable();
}

}  // namespace tavrin
