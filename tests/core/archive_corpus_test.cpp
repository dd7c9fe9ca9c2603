// Replays the fuzzing corpus and every fixture through the plist reader and the archive decoder,
// with the fuzz target's own checks, so that each finding stays fixed (also under the sanitizers).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "fuzz/archive_oracle.h"

namespace fs = std::filesystem;

TEST(ArchiveCorpus, EveryCorpusAndFixtureFileKeepsTheReadersPromises) {
    const fs::path root = fs::path(TAVRIN_TEST_FIXTURES) / "archive";
    for (const char* folder : {"corpus", "bad", "good"}) {
        std::size_t files = 0;
        for (const auto& entry : fs::directory_iterator(root / folder)) {
            std::ifstream in(entry.path(), std::ios::binary);
            const tavrin::Bytes bytes{std::istreambuf_iterator<char>(in), {}};
            if (const char* fault = tavrin::fuzz::archiveInputFault(bytes))
                ADD_FAILURE() << entry.path() << ": " << fault;
            ++files;
        }
        EXPECT_GT(files, 0u) << folder;
    }
}
