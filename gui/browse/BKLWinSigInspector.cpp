/*
 * Fills a read-only table window with the signal designs of the library: the constructor ties a
 * row store to the signal folder and to the new-signal notification, then gives the store and the
 * column list to the base window, which does the showing and refreshing.
 */
#include "gui/browse/BKLWinSigInspector.h"

#include "ui_BKLWinSigInspector.h"

namespace tavrin {

BKLWinSigInspector::BKLWinSigInspector(BKLInspectorSigModel& model, BKLLibraryReader& reader,
                                       QWidget* parent)
    : BKLBrowseWindow(kNotifyNewSigFile, parent),
      ui_(std::make_unique<Ui::BKLWinSigInspector>()),
      inspectorDataArray_(reader, *this, model.library(), DesignFolder::Signal,
                          &BKLInspectorSigModel::rowOfFile, false) {
    ui_->setupUi(this);
    // Needs the table widget made by setupUi. The first text of a pair selects the row's field,
    // the second is only the heading.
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
               inspectorDataArray_, rowsOf(inspectorDataArray_.rows()));
}

// Kept out of the header, where the Ui type is incomplete and unique_ptr could not delete it.
BKLWinSigInspector::~BKLWinSigInspector() = default;

}  // namespace tavrin
