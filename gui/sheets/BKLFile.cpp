/*
 * Looks up a row's shown texts by key, with a static empty fallback.
 */
#include "gui/sheets/BKLFile.h"

namespace tavrin {

const std::string& BKLFile::valueForKey(const std::string& key) const {
    static const std::string none;
    if (key == "fileName") return fileName_;
    if (key == "fileDate") return fileDate_;
    return none;
}

}  // namespace tavrin
