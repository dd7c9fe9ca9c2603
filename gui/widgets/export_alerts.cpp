/*
 * Builds window-modal warnings that report through a callback instead of blocking: askToReplace
 * takes its box from warningAlert, adds the buttons and returns once it is open.
 */
#include "gui/widgets/export_alerts.h"

#include <QMessageBox>
#include <QPushButton>

namespace tavrin {

QString reasonSentence(const std::string& reason) {
    QString text = QString::fromStdString(reason);
    // An empty reason stays empty, as there is no first letter to raise; "disk full" becomes "Disk
    // full."
    if (text.isEmpty()) return text;
    text[0] = text[0].toUpper();
    return text.endsWith(QLatin1Char('.')) ? text : text + QLatin1Char('.');
}

QMessageBox* warningAlert(QWidget* parent, const QString& message, const QString& informative) {
    auto* alert = new QMessageBox(parent);
    alert->setIcon(QMessageBox::Warning);
    alert->setText(message);
    alert->setInformativeText(informative);
    alert->setWindowModality(Qt::WindowModal);
    QObject::connect(alert, &QDialog::finished, alert, &QObject::deleteLater);
    return alert;
}

void askToReplace(QWidget* parent, const QString& message, const QString& informative,
                  std::function<void(bool)> done) {
    QMessageBox* alert = warningAlert(parent, message, informative);
    QPushButton* replace = alert->addButton(QStringLiteral("Replace"), QMessageBox::AcceptRole);
    QPushButton* cancel = alert->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    alert->setDefaultButton(cancel);
    alert->setEscapeButton(cancel);
    // deleteLater waits for the event loop, so alert still exists here. With parent as context,
    // done is not called once parent is destroyed.
    QObject::connect(alert, &QDialog::finished, parent, [alert, replace, done = std::move(done)] {
        done(alert->clickedButton() == replace);
    });
    alert->open();
}

}  // namespace tavrin
