#pragma once

#include <QMetaObject>
#include <QObject>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "browse/row_order.h"
#include "gui/browse/BKLInspectorTableModel.h"
#include "gui/browse/BKLLibraryReader.h"
#include "gui/browse/BKLLibraryRowSource.h"
#include "platform/DesignLibrary.h"

namespace tavrin {

// The rows of one browsing window: one per readable design file of a library folder, in listing
// order until sorted. Files are read on the library reader's thread and their rows posted back to
// the GUI thread in batches; each file's modification time is kept, so that a later look reads
// only the files added or modified since.
template <class Row>
class BKLLibraryRows : public BKLLibraryRowSource {
public:
    // The row of the file at path named fileName (extension included), none when unreadable;
    // called on the reading thread.
    using RowOfFile = std::optional<Row> (*)(const std::filesystem::path& path,
                                             const std::string& fileName);

    // context is the window the rows belong to: batches are delivered to it, and die with it.
    // namesWithExtension: whether a row's "filename" cell keeps the file's extension.
    BKLLibraryRows(BKLLibraryReader& reader, QObject& context, DesignLibrary library,
                   DesignFolder folder, RowOfFile rowOfFile, bool namesWithExtension)
        : reader_(reader),
          context_(context),
          library_(std::move(library)),
          folder_(folder),
          rowOfFile_(rowOfFile),
          namesWithExtension_(namesWithExtension) {}

    ~BKLLibraryRows() override {
        // After this, the look under way posts nothing more: it checks the flag under the lock.
        const std::lock_guard lock(link_->mutex);
        link_->cancelled = true;
    }

    std::vector<Row>& rows() { return rows_; }
    const std::vector<Row>& rows() const { return rows_; }

    void connect(BKLInspectorTableModel* model, Progress progress) override {
        model_ = model;
        progress_ = std::move(progress);
    }

    bool reading() const override { return reading_; }

    void refresh() override {
        if (reading_) {
            again_ = true;
            return;
        }
        reading_ = true;
        scanned_.clear();
        std::unordered_map<std::string, Clock::time_point> known;
        for (const auto& [name, stamp] : stamps_) known.emplace(name, stamp.modified);
        // With no row yet, rows go into the table as they come, and the stamps are made anew.
        filling_ = rows_.empty();
        if (filling_) stamps_.clear();
        const unsigned generation = ++generation_;
        auto post = [this, generation, link = link_](Batch batch, std::size_t done,
                                                     std::size_t total, bool finished) {
            const std::lock_guard lock(link->mutex);
            if (link->cancelled) return false;
            QMetaObject::invokeMethod(
                &context_,
                [this, generation, batch = std::move(batch), done, total, finished]() mutable {
                    receive(generation, std::move(batch), done, total, finished);
                },
                Qt::QueuedConnection);
            return true;
        };
        reader_.run([library = library_, folder = folder_, rowOfFile = rowOfFile_,
                     known = std::move(known),
                     post = std::move(post)] { scan(library, folder, rowOfFile, known, post); });
    }

    std::optional<std::size_t> updateFile(const std::string& fileName,
                                          const std::optional<RowSort>& sort) override {
        if (reading_) {
            again_ = true;
            return std::nullopt;
        }
        if (!looked_) return std::nullopt;
        const auto entry = library_.entry(folder_, fileName);
        std::optional<Row> row;
        if (entry) row = rowOfFile_(library_.folder(folder_) / fileName, fileName);
        if (entry)
            stamps_[fileName] = {entry->modified, row.has_value()};
        else
            stamps_.erase(fileName);
        return place(indexOfName(nameOf(fileName)), std::move(row), sort);
    }

private:
    using Clock = std::chrono::system_clock;
    // What a look found of one file, in listing order.
    struct Scanned {
        std::string fileName;
        Clock::time_point modified;
        bool read = false;  // new or modified: read, row its row; else known and left unread
        std::optional<Row> row;
    };
    using Batch = std::vector<Scanned>;
    struct Stamp {
        Clock::time_point modified;
        bool readable = false;
    };
    // Shared with the looks under way, which outlive nothing but may outlive the rows.
    struct Link {
        std::mutex mutex;
        bool cancelled = false;
    };
    // Batches go back at most this often, so that the GUI thread spends little on them.
    static constexpr std::chrono::milliseconds kBatchInterval{40};

    // The look itself, on the reading thread: touches nothing of the rows but through post.
    template <class Post>
    static void scan(const DesignLibrary& library, DesignFolder folder, RowOfFile rowOfFile,
                     const std::unordered_map<std::string, Clock::time_point>& known, Post& post) {
        const std::vector<DesignLibrary::Entry> entries = library.list(folder);
        const std::filesystem::path folderPath = library.folder(folder);
        Batch batch;
        auto posted = std::chrono::steady_clock::now();
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const DesignLibrary::Entry& entry = entries[i];
            const auto it = known.find(entry.fileName);
            const bool read = it == known.end() || it->second != entry.modified;
            Scanned scanned{
                entry.fileName, entry.modified, read,
                read ? rowOfFile(folderPath / entry.fileName, entry.fileName) : std::nullopt};
            batch.push_back(std::move(scanned));
            const auto now = std::chrono::steady_clock::now();
            if (now - posted < kBatchInterval || i + 1 == entries.size()) continue;
            if (!post(std::exchange(batch, {}), i + 1, entries.size(), false)) return;
            posted = now;
        }
        post(std::move(batch), entries.size(), entries.size(), true);
    }

    void receive(unsigned generation, Batch batch, std::size_t done, std::size_t total,
                 bool finished) {
        if (generation != generation_) return;
        if (filling_) insertRowsOf(batch);
        std::move(batch.begin(), batch.end(), std::back_inserter(scanned_));
        if (!finished) {
            if (progress_) progress_(done, total, std::nullopt);
            return;
        }
        reading_ = false;
        looked_ = true;
        const Outcome outcome = filling_ ? Outcome::Filled : takeScanned();
        scanned_.clear();
        if (progress_) progress_(total, total, outcome);
        if (std::exchange(again_, false)) refresh();
    }

    // The first look's rows go straight into the table, at its end.
    void insertRowsOf(Batch& batch) {
        std::size_t readable = 0;
        for (const Scanned& scanned : batch) {
            stamps_[scanned.fileName] = {scanned.modified, scanned.row.has_value()};
            readable += scanned.row.has_value();
        }
        if (readable == 0) return;
        const auto first = static_cast<int>(rows_.size());
        if (model_) model_->beginInsert(first, first + static_cast<int>(readable) - 1);
        for (Scanned& scanned : batch)
            if (scanned.row) rows_.push_back(*std::exchange(scanned.row, std::nullopt));
        if (model_) model_->endInsert();
    }

    // A later look: the rows of the files read, and the kept rows of those left unread.
    Outcome takeScanned() {
        std::unordered_map<std::string, Stamp> stamps;
        bool changed = false;
        for (const Scanned& scanned : scanned_) {
            changed = changed || scanned.read;
            stamps[scanned.fileName] = scanned.read
                                           ? Stamp{scanned.modified, scanned.row.has_value()}
                                           : stamps_.at(scanned.fileName);
        }
        changed = changed || stamps.size() != stamps_.size();
        if (!changed) return Outcome::Unchanged;
        std::unordered_map<std::string, std::size_t> rowOfName;
        for (std::size_t i = 0; i < rows_.size(); ++i) rowOfName.emplace(nameCell(rows_[i]), i);
        std::vector<Row> rows;
        for (Scanned& scanned : scanned_) {
            if (scanned.read) {
                if (scanned.row) rows.push_back(std::move(*scanned.row));
                continue;
            }
            const auto it = rowOfName.find(nameOf(scanned.fileName));
            if (stamps[scanned.fileName].readable && it != rowOfName.end())
                rows.push_back(std::move(rows_[it->second]));
        }
        rows_ = std::move(rows);
        stamps_ = std::move(stamps);
        return Outcome::Changed;
    }

    // The saved file's row put where it belongs, the old one (at index, if any) replaced; answers
    // where it stands.
    std::optional<std::size_t> place(std::optional<std::size_t> index, std::optional<Row> row,
                                     const std::optional<RowSort>& sort) {
        if (index && row && (!sort || fitsAt(*index, *row, *sort))) {
            rows_[*index] = std::move(*row);
            if (model_) model_->rowChanged(static_cast<int>(*index));
            return index;
        }
        if (index) {
            if (model_) model_->beginRemove(static_cast<int>(*index));
            rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(*index));
            if (model_) model_->endRemove();
        }
        if (!row) return std::nullopt;
        auto at = rows_.end();
        if (sort)
            at =
                std::upper_bound(rows_.begin(), rows_.end(), *row, [&](const Row& x, const Row& y) {
                    return rowComesBefore(x, y, sort->key, sort->ascending);
                });
        else if (index)
            at = rows_.begin() + static_cast<std::ptrdiff_t>(*index);
        const auto position = static_cast<int>(at - rows_.begin());
        if (model_) model_->beginInsert(position, position);
        rows_.insert(at, std::move(*row));
        if (model_) model_->endInsert();
        return static_cast<std::size_t>(position);
    }

    // Whether row, put in place of the row at index, stands between its neighbours in the sort.
    bool fitsAt(std::size_t index, const Row& row, const RowSort& sort) const {
        const auto before = [&](const Row& a, const Row& b) {
            return rowComesBefore(a, b, sort.key, sort.ascending);
        };
        return (index == 0 || !before(row, rows_[index - 1])) &&
               (index + 1 == rows_.size() || !before(rows_[index + 1], row));
    }

    std::optional<std::size_t> indexOfName(const std::string& name) const {
        for (std::size_t i = 0; i < rows_.size(); ++i)
            if (nameCell(rows_[i]) == name) return i;
        return std::nullopt;
    }

    static const std::string& nameCell(const Row& row) {
        return row.valueForKey("filename").stringValue();
    }

    std::string nameOf(const std::string& fileName) const {
        const std::size_t extension = std::string(DesignLibrary::extension(folder_)).size();
        return namesWithExtension_ || fileName.size() < extension
                   ? fileName
                   : fileName.substr(0, fileName.size() - extension);
    }

    BKLLibraryReader& reader_;
    QObject& context_;
    const DesignLibrary library_;
    const DesignFolder folder_;
    const RowOfFile rowOfFile_;
    const bool namesWithExtension_;
    BKLInspectorTableModel* model_ = nullptr;
    Progress progress_;
    std::vector<Row> rows_;
    std::unordered_map<std::string, Stamp> stamps_;
    Batch scanned_;
    std::shared_ptr<Link> link_ = std::make_shared<Link>();
    unsigned generation_ = 0;
    bool reading_ = false;
    bool looked_ = false;
    bool again_ = false;
    bool filling_ = false;
};

}  // namespace tavrin
