#pragma once

#include "filter/BKLFilterDesignerWindow.h"
#include "platform/note_format.h"

#include <string>
#include <vector>

namespace tavrin::test {

// Stands in for the filter designer window: keeps every message the model sends.
class FilterWindowRecorder : public BKLFilterDesignerWindow {
public:
    void displayNoteField(const std::string& text, std::optional<double> value, bool flag) override {
        notes.push_back(formatNote(text, value, flag));
        messages.push_back("note");
    }
    void displayFilterDesignResults(const Dictionary& r) override {
        results.push_back(r);
        messages.push_back("results");
    }
    void clearFilterDesignResults() override {
        ++clears;
        messages.push_back("clear");
    }
    void plotMagnitudeAndPhaseWithArray(std::span<const double> a) override {
        plots.emplace_back(a.begin(), a.end());
        messages.push_back("plot");
    }
    void restoreFilterParameters(const Dictionary& p) override {
        restored.push_back(p);
        messages.push_back("restore");
    }

    std::string lastNote() const { return notes.empty() ? std::string() : notes.back(); }

    std::vector<std::string> notes;
    std::vector<Dictionary> results;
    int clears = 0;
    std::vector<std::vector<double>> plots;
    std::vector<Dictionary> restored;
    // The kind of every message ("note", "results", "clear", "plot", "restore") in order.
    std::vector<std::string> messages;
};

}  // namespace tavrin::test
