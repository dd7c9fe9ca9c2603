#pragma once

#include <optional>
#include <string>

#include "platform/Object.h"
#include "platform/note_format.h"

namespace tavrin::cli {

// What a command keeps of a model's messages to its window: the note line as the window would
// show it, and the parameters of an opened design.
class KeptMessages {
public:
    const std::string& text() const { return text_; }
    const Dictionary& restored() const { return restored_; }

protected:
    void keepNote(const std::string& text, std::optional<double> value, bool flag) {
        text_ = formatNote(text, value, flag);
    }
    void keepRestored(const Dictionary& parameters) { restored_ = parameters; }

private:
    std::string text_;
    Dictionary restored_;
};

}  // namespace tavrin::cli
