#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace tavrin {

// A working array of n elements that the calling thread keeps from one record to the next, holding
// whatever its last use left: a fresh block of a record's size (128 KB) would go back to the
// system at each free and fault its pages in again at the next allocation. Each Tag names one
// array, so that arrays in use at the same time are distinct.
template <typename Tag, typename T>
std::span<T> scratchArray(std::size_t n) {
    thread_local std::vector<T> array;
    if (array.size() < n) array.resize(n);
    return std::span<T>(array).first(n);
}

}  // namespace tavrin
