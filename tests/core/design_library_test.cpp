/*
 * Checks the design library against real folders: which names it accepts, how it copies the
 * samples, what it lists, and how it saves designs and explains a failed save. Each test that
 * writes builds a library in a temporary folder and calls create() before it saves or seeds, since
 * a save without the folder is refused. A full disk is imitated in a child process with a limit on
 * file size, so the limit never reaches the test program itself. After such failures, and after a
 * replaced design, the folders are searched for leftover dot files.
 */
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/DesignLibrary.h"
#include "platform/DesignRecord.h"
#include "platform/KeyedArchive.h"
#include "support/TempDir.h"

using namespace tavrin;
namespace fs = std::filesystem;

namespace {

using test::TempDir;

// Replaces the file if it exists. The stream is a temporary that closes at the end of the
// statement, so the text is in the file when the function returns.
void writeFile(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

// A file that cannot be opened reads as an empty string, so comparing with a known text also shows
// that the file is there.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST(DesignLibrary, RefusesNamesThatLeaveTheFolder) {
    // The absolute path matters as well as the dots: joining a folder with an absolute path drops
    // the folder.
    for (const char* bad : {"", ".", "..", "a/b", "/etc/passwd", "../x"}) {
        EXPECT_FALSE(DesignLibrary::isValidName(bad)) << bad;
    }
    // The length of 3 is needed to keep the zero byte. Without it the string would end after "a",
    // which is a valid name.
    EXPECT_FALSE(DesignLibrary::isValidName(std::string("a\0b", 3)));
    // A leading dot is allowed, and so is "...", because only "." and ".." have a special meaning
    // as folder names.
    for (const char* good : {"lowpass", "lp300fc25", "...", ".hidden", "with space", "ünï"}) {
        EXPECT_TRUE(DesignLibrary::isValidName(good)) << good;
    }
    // create() is never called here, as designPath is only asked to put a path together.
    DesignLibrary lib("/tmp/x");
    EXPECT_FALSE(lib.designPath(DesignFolder::Filter, "..").has_value());
    EXPECT_EQ(*lib.designPath(DesignFolder::ProjectTwo, "m"),
              fs::path("/tmp/x/projectTwo/m.tavrin"));
}

TEST(DesignLibrary, FirstStartCreatesFiveFoldersAndCopiesOnlyMissingSamples) {
    TempDir home, samples;
    // The last file has a fitting extension but a name the library does not know as a sample, so
    // it must not be copied.
    for (const char* name : {"lp300fc25.filt", "Cos1MHz.signal", "Cos10M3andCos35.tavrin",
                             "multirateUser300to450.tavrin", "notASample.filt"}) {
        writeFile(samples.path() / name, std::string("sample ") + name);
    }
    // The parent folders do not exist yet, so create() has to make the whole chain.
    DesignLibrary lib(home.path() / ".local" / "share" / "Tavrin");
    lib.create();
    for (auto f : {DesignFolder::Filter, DesignFolder::Signal, DesignFolder::ProjectOne,
                   DesignFolder::ProjectTwo}) {
        EXPECT_TRUE(fs::is_directory(lib.folder(f))) << DesignLibrary::folderName(f);
    }
    // The user's own version of a sample is a readable design and stays.
    const fs::path own = lib.folder(DesignFolder::Filter) / "lp300fc25.filt";
    // This has to be a real archive. Seeding replaces a file under a sample's name that cannot be
    // read as a design, so plain text would not show that the user's version is kept.
    ASSERT_TRUE(archiveRootObject({Record{"BKLFilter", {}}}, own));
    const std::string ownBytes = readFile(own);
    lib.seedFrom(samples.path());
    EXPECT_EQ(readFile(own), ownBytes);
    EXPECT_EQ(readFile(lib.folder(DesignFolder::Signal) / "Cos1MHz.signal"),
              "sample Cos1MHz.signal");
    // Both project samples end in .tavrin, so the target folder must follow from the name and not
    // from the extension.
    EXPECT_TRUE(lib.exists(DesignFolder::ProjectOne, "Cos10M3andCos35"));
    EXPECT_TRUE(lib.exists(DesignFolder::ProjectTwo, "multirateUser300to450"));
    EXPECT_FALSE(fs::exists(lib.folder(DesignFolder::Filter) / "notASample.filt"));
}

TEST(DesignLibrary, ListsOnlyFilesOfTheFoldersExtension) {
    TempDir home;
    DesignLibrary lib(home.path());
    lib.create();
    // The files are empty, which shows that listing goes by name and kind and does not read the
    // contents.
    writeFile(lib.folder(DesignFolder::Filter) / "a.filt", "");
    writeFile(lib.folder(DesignFolder::Filter) / "b.signal", "");
    writeFile(lib.folder(DesignFolder::Filter) / "c.filt.bak", "");
    // The name fits but it is a folder, so it must not be listed.
    fs::create_directory(lib.folder(DesignFolder::Filter) / "d.filt");
    auto entries = lib.list(DesignFolder::Filter);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].fileName, "a.filt");
    EXPECT_GT(entries[0].modified.time_since_epoch().count(), 0);
    // A library that was never created lists nothing instead of throwing.
    EXPECT_TRUE(DesignLibrary(home.path() / "missing").list(DesignFolder::Signal).empty());
}

namespace {

// The samples that come with the program, found through the source path that the build defines.
const fs::path kSamples = fs::path(TAVRIN_SOURCE_ROOT) / "resources" / "samples";

// A design record of the smallest kind, to save.
struct Note : DesignRecord {
    // The class is a project's, yet the tests save it as a filter: writeDesign takes the record as
    // it is and does not match it to the folder.
    Note() : DesignRecord("BKLProject", {"filterName"}) { setField("filterName", Object::string("h")); }
};

// The files of a folder whose names start with a dot: what a write leaves behind.
std::vector<std::string> hiddenFiles(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) {
        if (e.path().filename().string().front() == '.') names.push_back(e.path().filename());
    }
    return names;
}

// Runs body in a child process whose files may not grow past limit bytes (a disk that fills up),
// and answers what the child wrote to its pipe.
std::string withFileSizeLimit(rlim_t limit, const std::function<std::string()>& body) {
    // The pipe is the way back for the answer, because what the child changes in its own memory
    // never reaches the parent.
    int fds[2];
    if (::pipe(fds) != 0) return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        // A write past the limit raises this signal, which would end the child. Ignored, it lets
        // the write fail with an error that the code under test can report.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit small{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &small);
        // Files that body writes are on the shared disk and stay visible to the parent. The child
        // then leaves through _exit, so it does not run the test program's exit handlers a second
        // time.
        const std::string answer = body();
        [[maybe_unused]] auto n = ::write(fds[1], answer.data(), answer.size());
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string answer;
    char buffer[256];
    // Reads until the end of the pipe, which comes only once every writing end is closed. That is
    // why the parent closes its own copy first.
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) answer.append(buffer, n);
    ::close(fds[0]);
    ::waitpid(child, nullptr, 0);
    return answer;
}

}  // namespace

TEST(DesignLibrary, ReseedsASampleCutShortAndLeavesNoneHalfWrittenOnAFullDisk) {
    TempDir home;
    DesignLibrary lib(home.path());
    lib.create();
    // A copy cut short by an earlier full disk is replaced at the next start.
    const fs::path cut = lib.folder(DesignFolder::Signal) / "Cos1MHz.signal";
    const std::string whole = readFile(kSamples / "Cos1MHz.signal");
    // Half an archive cannot be read as a design, which is what marks the copy for replacement.
    writeFile(cut, whole.substr(0, whole.size() / 2));
    lib.seedFrom(kSamples);
    EXPECT_EQ(readFile(cut), whole);

    // Seeding a fresh library on a disk that takes 4 KB per file: the small samples arrive whole,
    // the large signal files not at all.
    TempDir full;
    DesignLibrary fresh(full.path());
    fresh.create();
    // The child seeds the parent's temporary folder, and the checks below look at what it left
    // there. Its answer is not needed.
    withFileSizeLimit(4096, [&] {
        fresh.seedFrom(kSamples);
        return std::string();
    });
    int present = 0;
    for (auto f : {DesignFolder::Filter, DesignFolder::Signal, DesignFolder::ProjectOne,
                   DesignFolder::ProjectTwo}) {
        EXPECT_TRUE(hiddenFiles(fresh.folder(f)).empty()) << DesignLibrary::folderName(f);
        for (const auto& entry : fresh.list(f)) {
            const fs::path file = fresh.folder(f) / entry.fileName;
            // A sample is either there in full or not there at all, so any listed file must equal
            // its source.
            EXPECT_EQ(readFile(file), readFile(kSamples / entry.fileName)) << entry.fileName;
            ++present;
        }
    }
    // Without this count the loop would also pass if nothing had been copied.
    EXPECT_GT(present, 0);
    EXPECT_FALSE(fs::exists(fresh.folder(DesignFolder::Signal) / "Cos1MHz.signal"));
}

TEST(DesignLibrary, ReplacingADesignKeepsItsModeAndOwner) {
    TempDir home;
    DesignLibrary lib(home.path());
    lib.create();
    std::string failure;
    ASSERT_TRUE(lib.writeDesign(DesignFolder::Filter, "private", Note(), failure));
    const fs::path file = *lib.designPath(DesignFolder::Filter, "private");
    // Sets mode 0600, which the second save must carry over to the replaced file.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    // Giving a file to another user needs root, so the owner is checked only then.
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(file.c_str(), 4321, 4321), 0);
    }
    ASSERT_TRUE(lib.writeDesign(DesignFolder::Filter, "private", Note(), failure));
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    // The mask cuts off the file type and keeps the permission bits.
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    if (root) {
        EXPECT_EQ(info.st_uid, 4321u);
    }
    EXPECT_TRUE(hiddenFiles(lib.folder(DesignFolder::Filter)).empty());
}

TEST(DesignLibrary, AFailedSaveSaysWhy) {
    TempDir home;
    DesignLibrary lib(home.path());
    lib.create();
    const std::size_t longest = lib.longestName(DesignFolder::Filter);
    // The limit counts bytes of the whole file name: 255 less the 5 of ".filt" leaves 250.
    ASSERT_EQ(longest, 250u) << "a 255-byte file name less \".filt\"";
    std::string failure;
    // Names whose temporary file would have passed 255 bytes save like any other.
    for (std::size_t length : {223u, 240u, 250u}) {
        EXPECT_TRUE(lib.writeDesign(DesignFolder::Filter, std::string(length, 'n'), Note(), failure))
            << length << ": " << failure;
    }

    struct Case {
        const char* what;
        std::function<bool(std::string&)> save;
        std::string failure;
    };
    // create() is left out on purpose, so its folders do not exist.
    DesignLibrary missing(home.path() / "no library");
    // Each save runs against the real file system and must return false with exactly the given
    // text.
    const Case cases[] = {
        {"a name one byte too long",
         [&](std::string& why) {
             return lib.writeDesign(DesignFolder::Filter, std::string(251, 'n'), Note(), why);
         },
         "the name is too long for the folder (at most 250 bytes)"},
        {"a name that leaves the folder",
         [&](std::string& why) { return lib.writeDesign(DesignFolder::Filter, "a/b", Note(), why); },
         "a design name is not empty, \".\" or \"..\" and holds no \"/\""},
        {"no folder",
         [&](std::string& why) { return missing.writeDesign(DesignFolder::Filter, "a", Note(), why); },
         "the folder does not exist"},
        {"a full disk",
         [&](std::string& why) {
             // Not even the smallest archive fits into 16 bytes. The reason travels back through
             // the pipe, since inChild exists only in the child.
             why = withFileSizeLimit(16, [&] {
                 std::string inChild;
                 lib.writeDesign(DesignFolder::Filter, "big", Note(), inChild);
                 return inChild;
             });
             // The result of the child's writeDesign is not passed on, so this case rests on the
             // text and on the check below that no "big" exists.
             return false;
         },
         "the disk is full"},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_FALSE(c.save(why)) << c.what;
        EXPECT_EQ(why, c.failure) << c.what;
    }
    EXPECT_FALSE(lib.exists(DesignFolder::Filter, "big"));
    EXPECT_TRUE(hiddenFiles(lib.folder(DesignFolder::Filter)).empty());
}

TEST(DesignLibrary, ASaveIntoAReadOnlyFolderSaysSo) {
    // Root writes into a read-only folder regardless, so this case only runs for other users.
    if (::geteuid() == 0) GTEST_SKIP() << "running as root: a read-only folder cannot be shown";
    TempDir home;
    DesignLibrary lib(home.path());
    lib.create();
    std::string failure;
    // Reading and entering stay allowed, so the folder is still found and only creating a file in
    // it fails.
    fs::permissions(lib.folder(DesignFolder::Signal), fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_FALSE(lib.writeDesign(DesignFolder::Signal, "s", Note(), failure));
    EXPECT_EQ(failure, "the folder is read-only");
    // The checks above are EXPECTs, so the permissions are given back even when one fails.
    fs::permissions(lib.folder(DesignFolder::Signal), fs::perms::owner_all);
}

TEST(DesignLibrary, DefaultRootFollowsTheDataHomeRules) {
    // Copies the value, because a later setenv may invalidate the pointer from getenv. An unset
    // variable stays distinct from an empty one, so that restore can unset it again.
    const auto keep = [](const char* name) {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    const auto xdg = keep("XDG_DATA_HOME"), home = keep("HOME");
    const auto restore = [](const char* name, const std::optional<std::string>& v) {
        if (v) {
            ::setenv(name, v->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    };
    ::setenv("XDG_DATA_HOME", "/data", 1);
    EXPECT_EQ(DesignLibrary::defaultRoot(), fs::path("/data/Tavrin"));
    ::setenv("XDG_DATA_HOME", "relative", 1);
    ::setenv("HOME", "/home/someone", 1);
    // A relative XDG_DATA_HOME is ignored, and the path under HOME is used instead.
    EXPECT_EQ(DesignLibrary::defaultRoot(), fs::path("/home/someone/.local/share/Tavrin"));
    // No HOME: the account's home folder, never the working folder.
    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("HOME");
    const passwd* account = ::getpwuid(::getuid());
    ASSERT_NE(account, nullptr);
    EXPECT_EQ(DesignLibrary::defaultRoot(), fs::path(account->pw_dir) / ".local/share/Tavrin");
    restore("XDG_DATA_HOME", xdg);
    restore("HOME", home);
}
