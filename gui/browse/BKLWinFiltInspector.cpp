/*
 * Fills a read-only table window with the filter designs of the library: the constructor ties a
 * row store to the filter folder and to the new-filter notification, then hands the store and the
 * column list to the base window, which the header's show and notification calls also go through.
 */
#include "gui/browse/BKLWinFiltInspector.h"

#include "ui_BKLWinFiltInspector.h"

namespace tavrin {

BKLWinFiltInspector::BKLWinFiltInspector(BKLInspectorFiltModel& model, BKLLibraryReader& reader,
                                         QWidget* parent)
    : BKLBrowseWindow(kNotifyNewFiltFile, parent),
      ui_(std::make_unique<Ui::BKLWinFiltInspector>()),
      inspectorDataArray_(reader, *this, model.library(), DesignFolder::Filter,
                          &BKLInspectorFiltModel::rowOfFile, false) {
    ui_->setupUi(this);
    // Must follow setupUi, which creates ui_->table. Each pair is a row's field key and the
    // heading shown above it.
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
               inspectorDataArray_, rowsOf(inspectorDataArray_.rows()));
}

// Defined here because unique_ptr needs the complete Ui type to delete it, and the header only
// declares it.
BKLWinFiltInspector::~BKLWinFiltInspector() = default;

}  // namespace tavrin
