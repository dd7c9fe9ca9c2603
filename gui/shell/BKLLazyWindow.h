#pragma once

#include <functional>
#include <memory>
#include <utility>

namespace tavrin {

// A window made on first use and kept for the rest of the run, so that start-up builds only the
// windows it opens.
template <class Window>
class BKLLazyWindow {
public:
    using Make = std::function<std::unique_ptr<Window>()>;

    explicit BKLLazyWindow(Make make) : make_(std::move(make)) {}

    // The window, made now if it was not yet.
    Window& get() {
        if (!window_) window_ = make_();
        return *window_;
    }
    // The window if it has been made, else null.
    Window* made() const { return window_.get(); }

private:
    Make make_;
    std::unique_ptr<Window> window_;
};

}  // namespace tavrin
