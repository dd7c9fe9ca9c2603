// The rows of a library folder read on the reading thread: which files each look reads, and what
// a save of one file changes.
#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "browse/BKLInspectFilt.h"
#include "designer_test_main.h"
#include "gui/browse/BKLLibraryRows.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;

// The files read so far, and the row of each: its name, and its contents as the "filter" cell;
// a file holding "bad" cannot be read.
std::atomic<int> filesRead{0};
// The count goes up before the file is opened, so a file that cannot be read still counts as a
// read. Only the first line becomes the "filter" cell. No value means no row.
std::optional<BKLInspectFilt> countedRow(const fs::path& path, const std::string& fileName) {
    ++filesRead;
    std::ifstream in(path);
    std::string contents;
    std::getline(in, contents);
    if (contents == "bad") return std::nullopt;
    BKLInspectFilt row;
    row.setText("filename", fileName);
    row.setText("filter", contents);
    return row;
}

class LibraryRowsTest : public ::testing::Test {
protected:
    // The counter is shared by all tests, so it restarts here. Calls without an ending are
    // ignored, which leaves one entry in outcomes for each look that ended.
    void SetUp() override {
        library.create();
        filesRead = 0;
        rows.connect(nullptr, [this](std::size_t, std::size_t,
                                     std::optional<BKLLibraryRowSource::Outcome> ended) {
            if (ended) outcomes.push_back(*ended);
        });
    }
    // The growing tick keeps two writes of one file apart even when the clock does not. In the
    // first test "b" is the second write and later the sixth, so its time moves from about 2 s to
    // about 6 s ahead.
    void write(const std::string& name, const std::string& contents) {
        const fs::path path = library.folder(DesignFolder::Filter) / (name + ".filt");
        std::ofstream(path) << contents;
        // A modification time of its own, as a later save would have.
        fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(++tick));
    }
    // Restarts the count, so a test sees the reads of this look alone. The wait keeps the event
    // loop running until reading ends, or fails after 10 s.
    void look() {
        filesRead = 0;
        rows.refresh();
        ASSERT_TRUE(QTest::qWaitFor([this] { return !rows.reading(); }, 10000));
    }
    std::vector<std::string> cells(const char* key) const {
        std::vector<std::string> texts;
        for (const auto& row : rows.rows()) texts.push_back(row.text(key));
        return texts;
    }

    QTemporaryDir dir;
    DesignLibrary library{fs::path(dir.path().toStdString()) / "Tavrin"};
    BKLLibraryReader reader;
    QObject context;
    // Declared after the reader, context and library it is built from, so they exist before it and
    // outlive it.
    BKLLibraryRows<BKLInspectFilt> rows{reader,      context, library, DesignFolder::Filter,
                                        &countedRow, true};
    std::vector<BKLLibraryRowSource::Outcome> outcomes;
    int tick = 0;
};

TEST_F(LibraryRowsTest, ALaterLookReadsOnlyTheFilesAddedOrModifiedAndDropsThoseGone) {
    for (const char* name : {"a", "b", "c", "d"}) write(name, name);
    write("broken", "bad");
    look();
    EXPECT_EQ(filesRead, 5);
    EXPECT_EQ(rows.rows().size(), 4u) << "the unreadable file has no row";
    ASSERT_EQ(outcomes.back(), BKLLibraryRowSource::Outcome::Filled);

    look();
    EXPECT_EQ(filesRead, 0) << "nothing changed, the unreadable file included";
    EXPECT_EQ(outcomes.back(), BKLLibraryRowSource::Outcome::Unchanged);

    write("b", "b2");
    write("e", "e");
    fs::remove(library.folder(DesignFolder::Filter) / "c.filt");
    look();
    // One read for the modified "b" and one for the new "e"; the removed "c" costs none.
    EXPECT_EQ(filesRead, 2);
    EXPECT_EQ(outcomes.back(), BKLLibraryRowSource::Outcome::Changed);
    // Sorted here because the test does not depend on the order in which a look leaves its rows.
    std::vector<std::string> names = cells("filename");
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a.filt", "b.filt", "d.filt", "e.filt"}));
    for (const auto& row : rows.rows()) {
        if (row.text("filename") == "b.filt") {
            EXPECT_EQ(row.text("filter"), "b2");
        }
    }
}

TEST_F(LibraryRowsTest, ASaveReadsThatFileAloneAndPutsItsRowInTheSortedPlace) {
    for (const char* name : {"b", "d", "f"}) write(name, name);
    look();
    const RowSort byFilter{"filter", true};
    // A sorted place has a meaning only among rows already in that order, so they are sorted by
    // the same key first.
    sortRowsByKey(rows.rows(), "filter", true);

    filesRead = 0;
    write("c", "c");
    // Between "b" and "d", hence index 1.
    EXPECT_EQ(rows.updateFile("c.filt", byFilter), 1u);
    write("d", "z");
    // Without its old row the others are b, c, f, so "z" lands at index 3.
    EXPECT_EQ(rows.updateFile("d.filt", byFilter), 3u) << "the changed row moves to its place";
    write("f", "bad");
    // A file that has become unreadable loses its row and gives no index.
    EXPECT_EQ(rows.updateFile("f.filt", byFilter), std::nullopt);
    EXPECT_EQ(filesRead, 3);
    EXPECT_EQ(cells("filter"), (std::vector<std::string>{"b", "c", "z"}));

    // Unsorted, a new file's row goes last and a changed one stays where it was.
    write("a", "a");
    EXPECT_EQ(rows.updateFile("a.filt", std::nullopt), 3u);
    write("b", "y");
    EXPECT_EQ(rows.updateFile("b.filt", std::nullopt), 0u);
    EXPECT_EQ(cells("filter"), (std::vector<std::string>{"y", "c", "z", "a"}));

    // The next look finds nothing it has not read already.
    look();
    // The updates count as reads too, the failed one of "f.filt" included.
    EXPECT_EQ(filesRead, 0);
    EXPECT_EQ(outcomes.back(), BKLLibraryRowSource::Outcome::Unchanged);
}

TEST_F(LibraryRowsTest, ASaveDuringALookIsPickedUpByALookAfterIt) {
    for (int i = 0; i < 200; ++i) write("f" + std::to_string(i), "x");
    rows.refresh();
    write("late", "late");
    // No value here means the file was put off, not that it was unreadable as in the test above.
    EXPECT_EQ(rows.updateFile("late.filt", std::nullopt), std::nullopt) << "deferred";
    // Two endings are awaited, that of the look under way and that of the one after it, which
    // brings the 200 rows to 201.
    ASSERT_TRUE(QTest::qWaitFor([this] { return outcomes.size() == 2 && !rows.reading(); }, 10000));
    EXPECT_EQ(rows.rows().size(), 201u);
}

}  // namespace
}  // namespace tavrin
