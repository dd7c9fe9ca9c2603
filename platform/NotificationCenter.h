#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tavrin {

// Synchronous notifications by name: post calls every observer of that name at once, in the order
// the observers registered. A post may name the object it is about (the file a save wrote), so
// that an observer can look at that one thing; an empty object names none.
class NotificationCenter {
public:
    using Handler = std::function<void()>;
    using ObjectHandler = std::function<void(const std::string& object)>;
    using Token = std::uint64_t;

    // The application's shared centre.
    static NotificationCenter& defaultCenter();

    Token addObserver(const std::string& name, Handler handler);
    Token addObserver(const std::string& name, ObjectHandler handler);
    void removeObserver(Token token);
    void post(const std::string& name, const std::string& object = {});

private:
    struct Observer {
        Token token;
        std::string name;
        ObjectHandler handler;
    };
    std::vector<Observer> observers_;
    Token next_ = 1;
};

// A filter or signal design was saved; the object is its file name, extension included.
inline constexpr const char* kNotifyNewFiltFile = "BKLNotifyNewFiltFile";
inline constexpr const char* kNotifyNewSigFile = "BKLNotifyNewSigFile";

}  // namespace tavrin
