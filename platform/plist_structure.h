#pragma once

// Helpers the plist writer and the plist reader share: what counts as ASCII, and the one check of
// how containers nest.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/BinaryPlist.h"

namespace tavrin::plist {

inline bool isAscii(std::string_view s) {
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// True when the containers reachable from `top` form no cycle and nest at most kPlistMaxDepth
// deep. Iterative, each container visited once, so shared objects cost nothing. The graph answers
// size(), isContainer(r), childCount(r), child(r, i) and nextContainer(r, i), the index of r's
// first container child from i on (childCount(r) when there is none).
template <class Graph>
bool nestsWithinLimit(const Graph graph, PlistNode::Ref top) {
    using Ref = PlistNode::Ref;
    enum : std::uint8_t { kNew, kOpen, kDone };
    if (!graph.isContainer(top)) return true;
    std::vector<std::uint8_t> state(graph.size(), kNew);
    std::vector<std::uint32_t> height(graph.size(), 0);
    struct Frame {
        Ref node;
        std::size_t next;
        std::uint32_t below;  // the highest child finished so far
    };
    std::vector<Frame> path;
    path.push_back({top, 0, 0});
    state[top] = kOpen;
    while (!path.empty()) {
        Frame& frame = path.back();
        const std::size_t n = graph.childCount(frame.node);
        std::optional<Ref> open;
        while (!open && (frame.next = graph.nextContainer(frame.node, frame.next)) < n) {
            const Ref child = graph.child(frame.node, frame.next++);
            if (state[child] == kDone) {
                frame.below = std::max(frame.below, height[child]);
            } else {
                open = child;
            }
        }
        if (open) {
            if (state[*open] == kOpen || path.size() >= kPlistMaxDepth) return false;
            state[*open] = kOpen;
            path.push_back({*open, 0, 0});
            continue;
        }
        const Ref node = frame.node;
        height[node] = frame.below + 1;
        if (height[node] > kPlistMaxDepth) return false;
        state[node] = kDone;
        path.pop_back();
        if (!path.empty()) path.back().below = std::max(path.back().below, height[node]);
    }
    return true;
}

}  // namespace tavrin::plist
