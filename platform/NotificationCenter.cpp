/*
 * Keeps one list of observers in registration order: adding appends under a fresh token, removing
 * filters by that token, and posting compares names along a copy. Nothing here locks, so threads
 * sharing a centre must keep their calls apart.
 */
#include "platform/NotificationCenter.h"

#include <algorithm>

namespace tavrin {

NotificationCenter& NotificationCenter::defaultCenter() {
    static NotificationCenter centre;
    return centre;
}

NotificationCenter::Token NotificationCenter::addObserver(const std::string& name,
                                                          Handler handler) {
    // Wrapped to ignore the object, so the list holds a single handler type.
    return addObserver(name, [handler = std::move(handler)](const std::string&) { handler(); });
}

NotificationCenter::Token NotificationCenter::addObserver(const std::string& name,
                                                          ObjectHandler handler) {
    Token token = next_++;
    observers_.push_back({token, name, std::move(handler)});
    return token;
}

void NotificationCenter::removeObserver(Token token) {
    // Tokens only count up, so an already removed one matches nothing.
    std::erase_if(observers_, [token](const Observer& o) { return o.token == token; });
}

void NotificationCenter::post(const std::string& name, const std::string& object) {
    // A handler may add or remove observers: call a snapshot of those registered now.
    std::vector<Observer> snapshot = observers_;
    for (const Observer& o : snapshot) {
        if (o.name == name) o.handler(object);
    }
}

}  // namespace tavrin
