#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace tavrin {

class BKLInspectorTableModel;

// The order a table's rows are sorted in: by the column key, ascending or descending.
struct RowSort {
    std::string key;
    bool ascending = true;
};

// How a browsing window reaches its rows of the library, whatever their type: a look at the
// folder on the reading thread, one saved file read at once, and what a look has come to.
class BKLLibraryRowSource {
public:
    // How a look at the folder ended.
    enum class Outcome {
        Filled,     // the first look: its rows were inserted as they came
        Changed,    // the rows were replaced by those of the files as they are now: the table
                    // must be reloaded before the next event
        Unchanged,  // no file was added, modified or removed since the look before
    };
    // Told on the GUI thread as a look goes: done of total files looked at, and once at the end,
    // with the outcome.
    using Progress =
        std::function<void(std::size_t done, std::size_t total, std::optional<Outcome> ended)>;

    virtual ~BKLLibraryRowSource() = default;

    // Where row changes are told, and the progress.
    virtual void connect(BKLInspectorTableModel* model, Progress progress) = 0;
    // Looks at the folder again on the reading thread: files new or modified since the look
    // before are read, the rows of files gone are dropped. The first look fills the table as rows
    // come. Asked during a look, looks again once it ends.
    virtual void refresh() = 0;
    // Reads the one file saved now: its row replaces the row it had, or is inserted where the
    // sort puts it (at the end when unsorted), or is dropped when the file cannot be read. During
    // a look, looks again once it ends instead; before the first look, does nothing. Answers the
    // index of the file's row, none when it has none now.
    virtual std::optional<std::size_t> updateFile(const std::string& fileName,
                                                  const std::optional<RowSort>& sort) = 0;
    virtual bool reading() const = 0;
};

}  // namespace tavrin
