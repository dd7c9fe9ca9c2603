/*
 * Looks up a title by stored index; an empty list is refused before its last index is computed.
 */
#include "browse/filter_titles.h"

namespace tavrin {

std::string titleOfIndex(std::span<const char* const> titles, const Object& index) {
    if (titles.empty() || !holdsIndex(index, static_cast<std::int64_t>(titles.size()) - 1))
        return {};
    return titles[static_cast<std::size_t>(index.integerValue())];
}

}  // namespace tavrin
