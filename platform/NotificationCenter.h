#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tavrin {

// Synchronous notifications by name: post calls every observer of that name at once, in the order
// the observers registered.
class NotificationCenter {
public:
    using Handler = std::function<void()>;
    using Token = std::uint64_t;

    // The application's shared centre.
    static NotificationCenter& defaultCenter();

    Token addObserver(const std::string& name, Handler handler);
    void removeObserver(Token token);
    void post(const std::string& name);

private:
    struct Observer {
        Token token;
        std::string name;
        Handler handler;
    };
    std::vector<Observer> observers_;
    Token next_ = 1;
};

inline constexpr const char* kNotifyNewFiltFile = "BKLNotifyNewFiltFile";
inline constexpr const char* kNotifyNewSigFile = "BKLNotifyNewSigFile";

}  // namespace tavrin
