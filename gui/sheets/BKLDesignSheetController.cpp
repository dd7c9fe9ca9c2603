/*
 * Runs the open and save dialogs of a designer window as a chain of window-modal sheets that
 * return at once and continue in their finished or clicked handlers. The Design callbacks do the
 * real reading and writing, while this code keeps the current name, the title and the two lazily
 * built sheets. A save passes the readiness check, then the overwrite question or the save sheet,
 * and reaches saveDesignWithName; refusals and cancels end in saveEnded(false). The callbacks
 * folder, save, open and saveRefusalReason are called without a check, so a window must supply
 * them.
 */
#include "gui/sheets/BKLDesignSheetController.h"

#include <QDateTime>
#include <QDialog>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <chrono>
#include <memory>

#include "gui/sheets/BKLOpenSheetTableModel.h"
#include "ui_BKLOpenSheet.h"
#include "ui_BKLSaveSheet.h"

namespace tavrin {

namespace {

// The modification date as the open sheet shows it, "MMM d, yyyy, h:mm a" in local time.
std::string formatFileDate(std::chrono::system_clock::time_point modified) {
    // Anything finer than a millisecond is cut off; the sheet shows minutes, and sorting uses the
    // untouched time point.
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(modified.time_since_epoch()).count();
    const QDateTime date = QDateTime::fromMSecsSinceEpoch(ms);
    // The C locale keeps English month names whatever the user's settings; 14:05 comes out as
    // "2:05 PM".
    return QLocale::c().toString(date, QStringLiteral("MMM d, yyyy, h:mm AP")).toStdString();
}

QString inQuotes(const std::string& name) {
    return QStringLiteral("\"%1\"").arg(QString::fromStdString(name));
}

}  // namespace

// Clearing the name also sets the title, so design.windowKind already runs during construction and
// may use only what the window has set up by then.
BKLDesignSheetController::BKLDesignSheetController(QWidget* window, const DesignLibrary& library,
                                                   Design design)
    : QObject(window), window_(window), library_(library), design_(std::move(design)) {
    clearDesignName();
}

// Defined here, where the Ui classes are complete, because the header only forward-declares them
// and unique_ptr needs the full type to delete them.
BKLDesignSheetController::~BKLDesignSheetController() = default;

QString BKLDesignSheetController::designTitle() const {
    return designName_ ? QString::fromStdString(*designName_) : QStringLiteral("(Untitled)");
}

void BKLDesignSheetController::setDesignName(const std::optional<std::string>& name) {
    designName_ = name;
    updateTitle();
}

void BKLDesignSheetController::clearDesignName() {
    setDesignName(std::nullopt);
}

void BKLDesignSheetController::updateTitle() {
    // [*] is where the window shows that its design is modified.
    const QString design = designTitle() + QStringLiteral("[*]");
    // Both texts go into one arg call, so a design name containing "%1" is not substituted again.
    // A "Filter Designer" without a name gets "Filter Designer — (Untitled)[*]".
    window_->setWindowTitle(design_.windowKind
                                ? QStringLiteral("%1 — %2").arg(design_.windowKind(), design)
                                : design);
}

void BKLDesignSheetController::whenNextSaveEnds(QObject* context,
                                                std::function<void(bool saved)> done) {
    // The handler needs its own connection to remove itself, but connect returns that only after
    // the lambda is made; the shared pointer lets the lambda see the value assigned afterwards.
    auto once = std::make_shared<QMetaObject::Connection>();
    *once = connect(this, &BKLDesignSheetController::saveEnded, context,
                    [once, done = std::move(done)](bool saved) {
                        // Disconnecting before the call keeps done from running again if it starts
                        // another save itself.
                        disconnect(*once);
                        done(saved);
                    });
}

void BKLDesignSheetController::replaceDesignAfterAsking(std::function<void()> replace) {
    if (!design_.isModified || !design_.isModified()) {
        replace();
        return;
    }
    showWindow();
    QMessageBox* alert = makeAlert(
        QStringLiteral("Do you want to save the changes to %1?").arg(inQuotes(designTitle().toStdString())),
        QStringLiteral("Your changes are lost if you do not save them."));
    alert->setObjectName(QStringLiteral("replaceDesignAlert"));
    QPushButton* save = alert->addButton(QStringLiteral("Save"), QMessageBox::AcceptRole);
    QPushButton* discard = alert->addButton(QStringLiteral("Discard"), QMessageBox::DestructiveRole);
    QPushButton* cancel = alert->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    alert->setDefaultButton(save);
    alert->setEscapeButton(cancel);
    // The alert outlives this call, so replace is captured by value. Cancel and Escape match
    // neither branch and leave the design as it is.
    connect(alert, &QDialog::finished, this, [this, alert, save, discard, replace] {
        alert->deleteLater();
        if (alert->clickedButton() == discard) {
            replace();
        } else if (alert->clickedButton() == save) {
            // The wait is set up before the save starts because a refused save emits saveEnded
            // while saveMenuItem is still running. Registered later, it would miss that end and
            // fire on some later save.
            whenNextSaveEnds(this, [replace](bool saved) {
                if (saved) replace();
            });
            saveMenuItem();
        }
    });
    alert->open();
}

const std::vector<BKLFile>& BKLDesignSheetController::openSheetFileArray() const {
    // Gives the returned reference something lasting to point to before the open sheet has first
    // been built.
    static const std::vector<BKLFile> none;
    return openSheetFiles_ ? openSheetFiles_->files() : none;
}

void BKLDesignSheetController::showWindow() {
    window_->show();
    window_->raise();
    window_->activateWindow();
}

// Lists the folder afresh each time, so files added or removed since the last opening show up. The
// rows are filled, then sorted, and only then is one selected, since rowOfOpenDesign gives a
// position in the sorted order.
void BKLDesignSheetController::openMenuItem() {
    std::vector<BKLFile> rows;
    for (const DesignLibrary::Entry& entry : library_.list(design_.folder()))
        rows.emplace_back(entry.fileName, formatFileDate(entry.modified), entry.modified);
    showWindow();
    loadOpenSheet();
    openSheetFiles_->setFiles(std::move(rows));
    applyOpenSheetSort();
    openSheetUi_->openSheetTable->selectRow(rowOfOpenDesign());
    openSheetUi_->openSheetOpenButton->setDefault(true);
    openSheetUi_->openSheetTable->setFocus();
    openSheet_->open();
}

int BKLDesignSheetController::rowOfOpenDesign() const {
    if (!designName_) return 0;
    // Rows hold full file names while designName_ has no extension, so it is added before
    // comparing.
    const std::string fileName = *designName_ + DesignLibrary::extension(design_.folder());
    const std::vector<BKLFile>& files = openSheetFiles_->files();
    for (std::size_t row = 0; row < files.size(); ++row)
        if (files[row].fileName() == fileName) return static_cast<int>(row);
    return 0;
}

void BKLDesignSheetController::loadOpenSheet() {
    // Built on first use and kept, so the signal connections are made once and the chosen sort
    // lasts between openings.
    if (openSheet_) return;
    openSheet_ = new QDialog(window_);
    openSheetUi_ = std::make_unique<Ui::BKLOpenSheet>();
    openSheetUi_->setupUi(openSheet_);
    openSheetFiles_ = new BKLOpenSheetTableModel(openSheet_);
    QTableView* table = openSheetUi_->openSheetTable;
    table->setModel(openSheetFiles_);
    table->setSortingEnabled(true);
    // Connected after setSortingEnabled, which sorts at once by the header's own indicator;
    // connected earlier, that could replace the initial column 1, descending.
    connect(table->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this,
            [this](int column, Qt::SortOrder order) {
                sortColumn_ = column;
                sortOrder_ = order;
            });
    table->setColumnWidth(0, 240);
    connect(openSheetUi_->openSheetOpenButton, &QPushButton::clicked, this,
            &BKLDesignSheetController::openSheetOpen);
    connect(openSheetUi_->openSheetCancelButton, &QPushButton::clicked, this,
            &BKLDesignSheetController::openSheetCancel);
    connect(table, &QTableView::doubleClicked, this, &BKLDesignSheetController::openSheetOpen);
}

void BKLDesignSheetController::applyOpenSheetSort() {
    // Column and order are copied first because setting the indicator can run the handler that
    // writes sortColumn_ and sortOrder_.
    QHeaderView* header = openSheetUi_->openSheetTable->horizontalHeader();
    const int column = sortColumn_;
    const Qt::SortOrder order = sortOrder_;
    // The sorting table sorts when the indicator is set, or not when it is already showing.
    header->setSortIndicator(column, order);
    openSheetFiles_->sort(column, order);
}

void BKLDesignSheetController::openSheetOpen() {
    if (!openSheet_) return;
    const QModelIndexList selected = openSheetUi_->openSheetTable->selectionModel()->selectedRows();
    openSheet_->close();
    // An empty folder leaves nothing to select; the sheet then just closes.
    if (selected.isEmpty()) return;
    const std::string fileName =
        openSheetFiles_->files()[static_cast<std::size_t>(selected.first().row())].fileName();
    const std::string extension = DesignLibrary::extension(design_.folder());
    // Cuts the extension by length, relying on listed names ending in it: with a 4-character
    // extension, an 11-character file name yields its first 7.
    openDesignNamed(fileName.substr(0, fileName.size() - extension.size()));
}

// Name and title change only after a successful read, so a refused open leaves the previous name.
// On failure openFailed is emitted while the alert is still showing, since open() does not wait.
void BKLDesignSheetController::openDesignNamed(const std::string& name) {
    const std::string fileName = name + std::string(DesignLibrary::extension(design_.folder()));
    showWindow();
    if (!design_.open(name)) {
        QMessageBox* alert =
            !design_.openFailureInformativeText
                ? makeAlert(QStringLiteral("The design could not be opened."),
                            QStringLiteral("%1 is not a readable design.").arg(inQuotes(fileName)))
                : makeAlert(design_.openFailureMessage, design_.openFailureInformativeText());
        connect(alert, &QDialog::finished, alert, &QObject::deleteLater);
        alert->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        alert->open();
        emit openFailed(QString::fromStdString(name));
        return;
    }
    setDesignName(name);
    emit designOpened(QString::fromStdString(name));
}

void BKLDesignSheetController::openSheetCancel() {
    if (openSheet_) openSheet_->close();
}

void BKLDesignSheetController::saveMenuItem() {
    saveToFileWithNewFileFlag(false);
}

void BKLDesignSheetController::saveAsMenuItem() {
    saveToFileWithNewFileFlag(true);
}

// A false result has already shown the alert and emitted saveEnded(false), so callers simply
// return.
bool BKLDesignSheetController::readyToSave() {
    if (!design_.designForSave || design_.designForSave()) return true;
    showWindow();
    alertRefusedSave();
    return false;
}

void BKLDesignSheetController::saveWithoutAsking() {
    if (!designName_) {
        // The readiness check is left to the called method; making it here too could run the
        // design twice.
        saveToFileWithNewFileFlag(true);
        return;
    }
    if (readyToSave()) saveDesignWithName(*designName_);
}

void BKLDesignSheetController::saveToFileWithNewFileFlag(bool flag) {
    if (!readyToSave()) return;
    if (!flag && designName_) {
        alertOverwriteFile();
        return;
    }
    loadSaveSheet();
    saveSheetUi_->saveSheetSaveButton->setDefault(true);
    showWindow();
    saveSheetUi_->saveSheetText->clear();
    // The field is emptied for each new request; a name to be corrected returns through
    // alertInvalidFilename instead, which restores it.
    saveSheetUi_->saveSheetText->setFocus();
    saveSheet_->open();
}

void BKLDesignSheetController::loadSaveSheet() {
    if (saveSheet_) return;
    saveSheet_ = new QDialog(window_);
    saveSheetUi_ = std::make_unique<Ui::BKLSaveSheet>();
    saveSheetUi_->setupUi(saveSheet_);
    connect(saveSheetUi_->saveSheetSaveButton, &QPushButton::clicked, this,
            &BKLDesignSheetController::saveSheetSave);
    connect(saveSheetUi_->saveSheetCancelButton, &QPushButton::clicked, this,
            &BKLDesignSheetController::saveSheetCancel);
    // Cancel, Escape and the close button end the flow unsaved.
    connect(saveSheet_, &QDialog::rejected, this, [this] { emit saveEnded(false); });
}

void BKLDesignSheetController::saveSheetSave() {
    // A second trigger after the sheet is hidden is ignored, so one request cannot save twice.
    if (!saveSheet_ || !saveSheet_->isVisible()) return;
    // Hidden rather than rejected: rejecting would emit saveEnded(false) while the name is still
    // being checked.
    saveSheet_->hide();
    const QString typed = saveSheetUi_->saveSheetText->text();
    const std::string name = typed.toStdString();
    if (const QString refusal = nameRefusal(typed); !refusal.isEmpty()) {
        alertInvalidFilename(refusal);
        return;
    }
    if (library_.exists(design_.folder(), name)) {
        alertDuplicateFileWithFilename(name);
        return;
    }
    saveDesignWithName(name);
}

void BKLDesignSheetController::saveSheetCancel() {
    // The visibility check keeps a late cancel from ending a flow that has already moved on to an
    // alert.
    if (saveSheet_ && saveSheet_->isVisible()) saveSheet_->reject();
}

void BKLDesignSheetController::saveDesignWithName(const std::string& name) {
    if (!design_.save(name)) {
        // The file was never written: the window keeps its name and says why.
        alertRefusedSave();
        return;
    }
    // The name is set before the signals so that listeners find the new one, and saveEnded comes
    // last because it may run a pending replacement of this design.
    setDesignName(name);
    emit designSaved(QString::fromStdString(name));
    emit saveEnded(true);
}

void BKLDesignSheetController::alertRefusedSave() {
    QMessageBox* alert =
        makeAlert(QStringLiteral("The design could not be saved."), design_.saveRefusalReason());
    connect(alert, &QDialog::finished, alert, &QObject::deleteLater);
    alert->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    alert->open();
    // Reports the end without waiting for OK, so waiting code goes on while the alert is open.
    emit saveEnded(false);
}

// Builds the alert without showing it. Callers add the buttons, open it and arrange its deletion
// on finished; otherwise it would stay until the window is destroyed.
QMessageBox* BKLDesignSheetController::makeAlert(const QString& message,
                                                 const QString& informative) {
    auto* alert = new QMessageBox(window_);
    alert->setIcon(QMessageBox::Warning);
    alert->setText(message);
    alert->setInformativeText(informative);
    alert->setWindowModality(Qt::WindowModal);
    return alert;
}

// The order picks the most specific sentence: ".." is told that it names a folder, ".lp" that its
// file would be hidden. Trimming serves the blank test only, so outer spaces stay in the name.
QString BKLDesignSheetController::nameRefusal(const QString& typed) {
    if (typed.isEmpty()) return QStringLiteral("A design needs a name.");
    if (typed.trimmed().isEmpty())
        return QStringLiteral("A name of blanks alone cannot be told from another.");
    if (typed == QLatin1String(".") || typed == QLatin1String(".."))
        return QStringLiteral("\".\" and \"..\" name folders, not designs.");
    if (typed.contains(QLatin1Char('/'))) return QStringLiteral("A name cannot hold \"/\".");
    if (typed.contains(QChar(0))) return QStringLiteral("A name cannot hold a NUL character.");
    // Such a file is hidden, yet every list of the folder would show it.
    if (typed.startsWith(QLatin1Char('.')))
        return QStringLiteral("A name cannot start with \".\": its file would be hidden.");
    return DesignLibrary::isValidName(typed.toStdString())
               ? QString()
               : QStringLiteral("The name cannot be a file name.");
}

void BKLDesignSheetController::alertInvalidFilename(const QString& refusal) {
    QMessageBox* alert = makeAlert(refusal, QStringLiteral("The Filename is Invalid"));
    alert->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    // The sheet comes back with the name as typed, selected, to be mended.
    const QString typed = saveSheetUi_->saveSheetText->text();
    // No saveEnded here: the flow continues in the reopened sheet, and a caller waiting for its
    // end keeps waiting.
    connect(alert, &QDialog::finished, this, [this, alert, typed] {
        alert->deleteLater();
        saveSheetUi_->saveSheetText->setText(typed);
        saveSheetUi_->saveSheetText->selectAll();
        saveSheetUi_->saveSheetText->setFocus();
        saveSheet_->open();
    });
    alert->open();
}

void BKLDesignSheetController::alertDuplicateFileWithFilename(const std::string& name) {
    alertWithFirstButton(
        QStringLiteral("Replace"),
        inQuotes(name) + QStringLiteral(" already exists. Do you want to replace it?"),
        design_.duplicateInformativeText, name);
}

// Needs a current name, which it dereferences; saveToFileWithNewFileFlag checks for one first.
void BKLDesignSheetController::alertOverwriteFile() {
    alertWithFirstButton(
        QStringLiteral("Overwrite"),
        inQuotes(*designName_) +
            QStringLiteral(" already exists. Do you want to overwrite its original contents?"),
        design_.overwriteInformativeText, *designName_);
}

void BKLDesignSheetController::alertWithFirstButton(const QString& firstButton,
                                                    const QString& message,
                                                    const QString& informative,
                                                    const std::string& file) {
    QMessageBox* alert = makeAlert(message, informative);
    QPushButton* first = alert->addButton(firstButton, QMessageBox::AcceptRole);
    QPushButton* cancel = alert->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    alert->setDefaultButton(first);
    alert->setEscapeButton(cancel);
    // The file name is captured by value because the answer arrives after this call has returned.
    // Escape counts as Cancel and gives the second code.
    connect(alert, &QDialog::finished, this, [this, alert, first, file] {
        const int code =
            alert->clickedButton() == first ? kAlertFirstButtonReturn : kAlertSecondButtonReturn;
        alertDidEnd(alert, code, file);
    });
    alert->open();
}

void BKLDesignSheetController::alertDidEnd(QMessageBox* alert, int returnCode,
                                           const std::string& file) {
    alert->deleteLater();
    // Other codes still end the flow with saveEnded(false), which releases a pending
    // whenNextSaveEnds. Declining a replacement does not bring the save sheet back.
    if (returnCode == kAlertFirstButtonReturn)
        saveDesignWithName(file);
    else
        emit saveEnded(false);
}

}  // namespace tavrin
