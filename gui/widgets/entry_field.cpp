/*
 * Reads a field as a number before asking whether the field is in use, so a hidden field holding
 * "5" still gives 5. Only unreadable text leads to the 0 or to the refusal, which is otherwise
 * left untouched.
 */
#include "gui/widgets/entry_field.h"

#include <QLabel>
#include <QLineEdit>

#include "gui/widgets/BKLEntryHistory.h"
#include "gui/widgets/text_value.h"

namespace tavrin {

std::optional<double> enteredValue(const QLineEdit* field, const QLabel* name,
                                   std::string& refusal) {
    if (const std::optional<double> value = numberOfFieldText(field->text().toStdString()))
        return value;
    const QString title = BKLEntryHistory::labelTitle(name->text());
    if (field->isHidden() || title.isEmpty()) return 0.0;
    refusal = QStringLiteral("ERROR - %1 \"%2\" is not a number")
                  .arg(title, field->text())
                  .toStdString();
    return std::nullopt;
}

}  // namespace tavrin
