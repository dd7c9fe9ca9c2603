#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/DesignLibrary.h"
#include "support/TempDir.h"

using namespace tavrin;
namespace fs = std::filesystem;

namespace {

using test::TempDir;

void writeFile(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST(DesignLibrary, RefusesNamesThatLeaveTheFolder) {
    for (const char* bad : {"", ".", "..", "a/b", "/etc/passwd", "../x"}) {
        EXPECT_FALSE(DesignLibrary::isValidName(bad)) << bad;
    }
    EXPECT_FALSE(DesignLibrary::isValidName(std::string("a\0b", 3)));
    for (const char* good : {"lowpass", "lp300fc25", "...", ".hidden", "with space", "ünï"}) {
        EXPECT_TRUE(DesignLibrary::isValidName(good)) << good;
    }
    DesignLibrary lib("/tmp/x");
    EXPECT_FALSE(lib.designPath(DesignFolder::Filter, "..").has_value());
    EXPECT_EQ(*lib.designPath(DesignFolder::ProjectTwo, "m"),
              fs::path("/tmp/x/projectTwo/m.tavrin"));
}

TEST(DesignLibrary, FirstStartCreatesFiveFoldersAndCopiesOnlyMissingSamples) {
    TempDir home, samples;
    for (const char* name : {"lp300fc25.filt", "Cos1MHz.signal", "Cos10M3andCos35.tavrin",
                             "multirateUser300to450.tavrin", "notASample.filt"}) {
        writeFile(samples.path() / name, std::string("sample ") + name);
    }
    DesignLibrary lib(home.path() / ".local" / "share" / "Tavrin");
    lib.create();
    for (auto f : {DesignFolder::Filter, DesignFolder::Signal, DesignFolder::ProjectOne,
                   DesignFolder::ProjectTwo}) {
        EXPECT_TRUE(fs::is_directory(lib.folder(f))) << DesignLibrary::folderName(f);
    }
    writeFile(lib.folder(DesignFolder::Filter) / "lp300fc25.filt", "the user's own");
    lib.seedFrom(samples.path());
    EXPECT_EQ(readFile(lib.folder(DesignFolder::Filter) / "lp300fc25.filt"), "the user's own");
    EXPECT_EQ(readFile(lib.folder(DesignFolder::Signal) / "Cos1MHz.signal"),
              "sample Cos1MHz.signal");
    EXPECT_TRUE(lib.exists(DesignFolder::ProjectOne, "Cos10M3andCos35"));
    EXPECT_TRUE(lib.exists(DesignFolder::ProjectTwo, "multirateUser300to450"));
    EXPECT_FALSE(fs::exists(lib.folder(DesignFolder::Filter) / "notASample.filt"));
}

TEST(DesignLibrary, ListsOnlyFilesOfTheFoldersExtension) {
    TempDir home;
    DesignLibrary lib(home.path());
    lib.create();
    writeFile(lib.folder(DesignFolder::Filter) / "a.filt", "");
    writeFile(lib.folder(DesignFolder::Filter) / "b.signal", "");
    writeFile(lib.folder(DesignFolder::Filter) / "c.filt.bak", "");
    fs::create_directory(lib.folder(DesignFolder::Filter) / "d.filt");
    auto entries = lib.list(DesignFolder::Filter);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].fileName, "a.filt");
    EXPECT_GT(entries[0].modified.time_since_epoch().count(), 0);
    EXPECT_TRUE(DesignLibrary(home.path() / "missing").list(DesignFolder::Signal).empty());
}
