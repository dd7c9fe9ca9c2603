#pragma once

#include <string>
#include <vector>

#include "platform/Object.h"

namespace tavrin {

// A table row whose cells are read by their column's key: a fixed list of keys, each cell an
// object that is absent (an empty cell) until set.
class KeyedRow {
public:
    const std::vector<std::string>& keys() const { return *keys_; }
    // The cell under key; absent when never set or not one of this row's keys.
    const Object& valueForKey(const std::string& key) const;
    // Sets the cell under one of this row's keys; other keys are ignored.
    void setValueForKey(const std::string& key, Object value);

protected:
    explicit KeyedRow(const std::vector<std::string>& keys) : keys_(&keys) {}

private:
    const std::vector<std::string>* keys_;
    Dictionary values_;
};

}  // namespace tavrin
