#include "gui/sheets/BKLDesignSheetController.h"

#include <QDateTime>
#include <QDialog>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <chrono>

#include "gui/sheets/BKLOpenSheetTableModel.h"
#include "ui_BKLOpenSheet.h"
#include "ui_BKLSaveSheet.h"

namespace tavrin {

namespace {

// The modification date as the open sheet shows it, "MMM d, yyyy, h:mm a" in local time.
std::string formatFileDate(std::chrono::system_clock::time_point modified) {
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(modified.time_since_epoch()).count();
    const QDateTime date = QDateTime::fromMSecsSinceEpoch(ms);
    return QLocale::c().toString(date, QStringLiteral("MMM d, yyyy, h:mm AP")).toStdString();
}

QString inQuotes(const std::string& name) {
    return QStringLiteral("\"%1\"").arg(QString::fromStdString(name));
}

}  // namespace

BKLDesignSheetController::BKLDesignSheetController(QWidget* window, const DesignLibrary& library,
                                                   Design design)
    : QObject(window), window_(window), library_(library), design_(std::move(design)) {
    clearDesignName();
}

BKLDesignSheetController::~BKLDesignSheetController() = default;

void BKLDesignSheetController::clearDesignName() {
    designName_.reset();
    window_->setWindowTitle(QStringLiteral("(Untitled)"));
}

const std::vector<BKLFile>& BKLDesignSheetController::openSheetFileArray() const {
    static const std::vector<BKLFile> none;
    return openSheetFiles_ ? openSheetFiles_->files() : none;
}

void BKLDesignSheetController::showWindow() {
    window_->show();
    window_->raise();
    window_->activateWindow();
}

void BKLDesignSheetController::openMenuItem() {
    std::vector<BKLFile> rows;
    for (const DesignLibrary::Entry& entry : library_.list(design_.folder()))
        rows.emplace_back(entry.fileName, formatFileDate(entry.modified), entry.modified);
    showWindow();
    loadOpenSheet();
    openSheetFiles_->setFiles(std::move(rows));
    applyOpenSheetSort();
    openSheetUi_->openSheetTable->selectRow(0);
    openSheetUi_->openSheetOpenButton->setDefault(true);
    openSheetUi_->openSheetTable->setFocus();
    openSheet_->open();
}

void BKLDesignSheetController::loadOpenSheet() {
    if (openSheet_) return;
    openSheet_ = new QDialog(window_);
    openSheetUi_ = std::make_unique<Ui::BKLOpenSheet>();
    openSheetUi_->setupUi(openSheet_);
    openSheetFiles_ = new BKLOpenSheetTableModel(openSheet_);
    QTableView* table = openSheetUi_->openSheetTable;
    table->setModel(openSheetFiles_);
    table->setSortingEnabled(true);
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
    if (selected.isEmpty()) return;
    const std::string fileName =
        openSheetFiles_->files()[static_cast<std::size_t>(selected.first().row())].fileName();
    const std::string extension = DesignLibrary::extension(design_.folder());
    const std::string name = fileName.substr(0, fileName.size() - extension.size());
    showWindow();
    if (!design_.open(name)) {
        QMessageBox* alert =
            design_.openFailureInformativeText.isEmpty()
                ? makeAlert(QStringLiteral("The design could not be opened."),
                            QStringLiteral("%1 is not a readable design.").arg(inQuotes(fileName)))
                : makeAlert(design_.openFailureMessage, design_.openFailureInformativeText);
        connect(alert, &QDialog::finished, alert, &QObject::deleteLater);
        alert->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        alert->open();
        return;
    }
    designName_ = name;
    window_->setWindowTitle(QString::fromStdString(name));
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

void BKLDesignSheetController::saveToFileWithNewFileFlag(bool flag) {
    if (design_.hasDesign && !design_.hasDesign()) {
        showWindow();
        alertRefusedSave();
        return;
    }
    if (!flag && designName_) {
        alertOverwriteFile();
        return;
    }
    loadSaveSheet();
    saveSheetUi_->saveSheetSaveButton->setDefault(true);
    showWindow();
    saveSheetUi_->saveSheetText->clear();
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
}

void BKLDesignSheetController::saveSheetSave() {
    if (!saveSheet_) return;
    saveSheet_->close();
    const QString typed = saveSheetUi_->saveSheetText->text();
    const std::string name = typed.toStdString();
    // A name of blanks alone would be a file no one can tell from another.
    if (typed.trimmed().isEmpty() || !DesignLibrary::isValidName(name)) {
        alertInvalidFilename();
        return;
    }
    if (library_.exists(design_.folder(), name)) {
        alertDuplicateFileWithFilename(name);
        return;
    }
    saveDesignWithName(name);
}

void BKLDesignSheetController::saveSheetCancel() {
    if (saveSheet_) saveSheet_->close();
}

void BKLDesignSheetController::saveDesignWithName(const std::string& name) {
    if (!design_.save(name)) {
        // The file was never written: the window keeps its name and says why.
        alertRefusedSave();
        return;
    }
    designName_ = name;
    window_->setWindowTitle(QString::fromStdString(name));
}

void BKLDesignSheetController::alertRefusedSave() {
    QMessageBox* alert =
        makeAlert(QStringLiteral("The design could not be saved."), design_.saveRefusalReason());
    connect(alert, &QDialog::finished, alert, &QObject::deleteLater);
    alert->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    alert->open();
}

QMessageBox* BKLDesignSheetController::makeAlert(const QString& message,
                                                 const QString& informative) {
    auto* alert = new QMessageBox(window_);
    alert->setIcon(QMessageBox::Warning);
    alert->setText(message);
    alert->setInformativeText(informative);
    alert->setWindowModality(Qt::WindowModal);
    return alert;
}

void BKLDesignSheetController::alertInvalidFilename() {
    QMessageBox* alert = makeAlert(QString(), QStringLiteral("The Filename is Invalid"));
    alert->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    connect(alert, &QDialog::finished, alert, &QObject::deleteLater);
    alert->open();
}

void BKLDesignSheetController::alertDuplicateFileWithFilename(const std::string& name) {
    alertWithFirstButton(
        QStringLiteral("Replace"),
        inQuotes(name) + QStringLiteral(" already exists. Do you want to replace it?"),
        design_.duplicateInformativeText, name);
}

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
    if (returnCode == kAlertFirstButtonReturn) saveDesignWithName(file);
}

}  // namespace tavrin
