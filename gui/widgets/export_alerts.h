#pragma once

#include <QString>
#include <functional>
#include <string>

class QMessageBox;
class QWidget;

namespace tavrin {

// A reason as a sentence of its own: a capital first letter and a full stop.
QString reasonSentence(const std::string& reason);

// A window-modal warning over parent that deletes itself when it ends; the caller adds its
// buttons and opens it.
QMessageBox* warningAlert(QWidget* parent, const QString& message, const QString& informative);

// Asks whether to replace what a name already holds: "Replace" or "Cancel", Cancel for Return and
// Escape, since replacing takes a deliberate click. done(true) when Replace was chosen.
void askToReplace(QWidget* parent, const QString& message, const QString& informative,
                  std::function<void(bool)> done);

}  // namespace tavrin
