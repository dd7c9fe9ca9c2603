#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "platform/Object.h"

namespace tavrin {

// The titles of a pop-up or a list, given as one comma-separated text.
inline QStringList titles(const char* commaSeparated) {
    return QString::fromUtf8(commaSeparated).split(QLatin1Char(','));
}

// The item a number entry selects in a pop-up of count items (a fraction cut off), or none when
// the entry is not a number or the pop-up has no such item.
inline std::optional<int> popupIndex(const Object& entry, int count) {
    const double index = entry.doubleValue();
    if (!(index >= 0.0 && index < count)) return std::nullopt;
    return static_cast<int>(index);
}

}  // namespace tavrin
