/*
 * Keeps designs as files under one root, with a folder for each DesignFolder value, and finds the
 * program's bundled samples. The object holds only the root path; each question is answered from
 * the disk as it is at that moment. Call create() before seedFrom() or writeDesign(), which count
 * on the folders being there. seedFrom() then puts the samples in place, using a stamps file at
 * the root to avoid reading copies that have not changed since they were last found sound.
 */
#include "platform/DesignLibrary.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <system_error>
#include <vector>

#include "platform/DesignRecord.h"
#include "platform/KeyedArchive.h"
#include "platform/atomic_write.h"

namespace tavrin {

namespace fs = std::filesystem;

namespace {

struct Sample {
    DesignFolder folder;
    const char* fileName;
};

// Stamps are keyed by file name alone and read back word by word, so these names must differ
// across folders too and hold no white space.
constexpr Sample kSamples[] = {
    {DesignFolder::Signal, "Cos10M3Fs300.signal"},
    {DesignFolder::Signal, "Cos1MHz.signal"},
    {DesignFolder::Signal, "NoisyCosine3MHz.signal"},
    {DesignFolder::Signal, "Mixer25MHz5MHz.signal"},
    {DesignFolder::Signal, "Cos35Fs300.signal"},
    {DesignFolder::Filter, "bpNormFcp5Fcutp025.filt"},
    {DesignFolder::Filter, "lp20fc2cheby4.filt"},
    {DesignFolder::Filter, "hp20fc5cheby3p5.filt"},
    {DesignFolder::Filter, "bp50fc3fcntr15.filt"},
    {DesignFolder::Filter, "lp300fc25.filt"},
    {DesignFolder::Filter, "lpNormfcp333.filt"},
    {DesignFolder::ProjectOne, "Cos10M3andCos35.tavrin"},
    {DesignFolder::ProjectTwo, "multirateUser300to450.tavrin"},
};

bool endsWith(const std::string& s, std::string_view suffix) {
    // The size is tested first because the subtraction would wrap for a name shorter than the
    // suffix.
    return s.size() >= suffix.size() &&
           s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::chrono::system_clock::time_point toSystemClock(fs::file_time_type t) {
    return std::chrono::time_point_cast<std::chrono::system_clock::duration>(
        std::chrono::file_clock::to_sys(t));
}

fs::path executableFolder() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // An empty path when the link cannot be read, which resourcesFolderOf answers with nullopt.
    return ec ? fs::path() : exe.parent_path();
}

// $HOME when it is an absolute path, else the home folder of the account; empty when neither.
fs::path homeFolder() {
    const char* home = std::getenv("HOME");
    if (home && fs::path(home).is_absolute()) return home;
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf answers -1 when it has no figure to give, hence the fallback size.
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // A missing account is no error to getpwuid_r: it answers 0 and leaves `found` null, so both
    // are tested.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
        !found->pw_dir || !fs::path(found->pw_dir).is_absolute())
        return {};
    // The string lies in `buffer`, so it is copied into a path before the buffer goes.
    return found->pw_dir;
}

// Whether the file holds a design that can be read back: a keyed archive of design records.
bool isReadableDesign(const fs::path& path) {
    // An archive that decodes but holds no record does not count as a design.
    const auto records = unarchiveObjectWithFile(path, kDesignRecordClasses);
    return records && !records->empty();
}

std::optional<std::vector<std::uint8_t>> readWhole(const fs::path& path) {
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    if (ec) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<std::uint8_t> bytes(size);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
    // All or nothing: a file that shrank since its size was taken gives a short read, and one that
    // grew still has a byte to peek at.
    if (static_cast<std::uintmax_t>(in.gcount()) != size || in.peek() != EOF) return std::nullopt;
    return bytes;
}

// Whether the file holds exactly these bytes: a sample as shipped, which needs no decoding.
bool holdsBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::error_code ec;
    // Differing sizes settle it without reading the file. A missing file sets ec and answers
    // false.
    if (fs::file_size(path, ec) != bytes.size() || ec) return false;
    const auto present = readWhole(path);
    return present && *present == bytes;
}

// What a library's copy of a sample looked like when it was last found sound: its size and
// modification time. A copy that still looks so needs no reading at start-up.
struct SampleStamp {
    std::uintmax_t size = 0;
    std::int64_t modified = 0;  // nanoseconds
    bool operator==(const SampleStamp&) const = default;
};
using SampleStamps = std::map<std::string, SampleStamp>;

// The stamps file at the library's root: a line per sample, "<file name> <size> <time>".
constexpr const char* kSampleStampsFile = ".sample-stamps";
// A stamps file larger than this is not one of ours, and is read as none.
constexpr std::uintmax_t kLargestStampsFile = 16384;

// The stamp of a file as stat found it; none for anything but a regular file.
std::optional<SampleStamp> stampOf(const struct stat& st) {
    if (!S_ISREG(st.st_mode)) return std::nullopt;
    // Both parts of the time go into one count of nanoseconds: 5 s and 20 ns make 5,000,000,020. A
    // copy rewritten within the same second can thus still be told apart.
    return SampleStamp{
        static_cast<std::uintmax_t>(st.st_size),
        static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
}

std::optional<SampleStamp> stampOf(const fs::path& path) {
    struct stat st {};
    // stat follows symbolic links, so a linked sample is judged by the file it leads to.
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return stampOf(st);
}

SampleStamps readStamps(const fs::path& path) {
    SampleStamps stamps;
    std::error_code ec;
    // No stamps means that each sample is checked in full, so a missing or oversized file costs
    // time, not correctness. Reading likewise stops at the first line that does not parse and
    // keeps those before it.
    if (fs::file_size(path, ec) > kLargestStampsFile || ec) return stamps;
    std::ifstream in(path);
    std::string name;
    SampleStamp stamp;
    while (in >> name >> stamp.size >> stamp.modified) stamps[name] = stamp;
    return stamps;
}

void writeStamps(const fs::path& path, const SampleStamps& stamps) {
    std::ostringstream text;
    // The fields and their order must match what readStamps extracts.
    for (const auto& [name, stamp] : stamps)
        text << name << ' ' << stamp.size << ' ' << stamp.modified << '\n';
    const std::string bytes = text.str();
    std::error_code ec;
    // A library that cannot keep its stamps checks its samples in full at the next start.
    writeFileAtomically(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), path, ec);
}

}  // namespace

DesignLibrary::DesignLibrary(fs::path root) : root_(std::move(root)) {}

fs::path DesignLibrary::defaultRoot() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is passed over, or the library would move with the working
    // directory.
    if (xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / "Tavrin";
    const fs::path home = homeFolder();
    // The caller has to expect an empty path, when no home folder is known.
    if (home.empty()) return {};
    return home / ".local" / "share" / "Tavrin";
}

std::optional<fs::path> DesignLibrary::resourcesFolderOf(const fs::path& programFolder) {
    if (programFolder.empty()) return std::nullopt;
    // Tries a folder beside the program first, then the installed layout: a program in /usr/bin
    // finds /usr/share/tavrin/resources. A candidate counts only when it has a samples folder.
    for (const fs::path& candidate :
         {programFolder / "resources", programFolder / ".." / "share" / "tavrin" / "resources"}) {
        std::error_code ec;
        if (fs::is_directory(candidate / "samples", ec)) return fs::weakly_canonical(candidate, ec);
    }
    return std::nullopt;
}

std::optional<fs::path> DesignLibrary::bundledResourcesFolder() {
    return resourcesFolderOf(executableFolder());
}

std::optional<fs::path> DesignLibrary::bundledSamplesFolder() {
    const std::optional<fs::path> resources = bundledResourcesFolder();
    if (!resources) return std::nullopt;
    return *resources / "samples";
}

bool DesignLibrary::isValidName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    // A name must stay one path component: a "/" would lead into another folder, and a zero byte
    // would end the path early in system calls.
    return name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

// Both project folders share an extension, so a file name alone does not tell which of them it
// belongs to.
const char* DesignLibrary::extension(DesignFolder folder) {
    switch (folder) {
        case DesignFolder::Filter:
            return ".filt";
        case DesignFolder::Signal:
            return ".signal";
        case DesignFolder::ProjectOne:
        case DesignFolder::ProjectTwo:
            return ".tavrin";
    }
    return "";
}

// These are names on disk: with one changed, designs already saved under the old folder would no
// longer be found.
const char* DesignLibrary::folderName(DesignFolder folder) {
    switch (folder) {
        case DesignFolder::Filter:
            return "filter";
        case DesignFolder::Signal:
            return "signal";
        case DesignFolder::ProjectOne:
            return "projectOne";
        case DesignFolder::ProjectTwo:
            return "projectTwo";
    }
    return "";
}

fs::path DesignLibrary::folder(DesignFolder folder) const {
    return root_ / folderName(folder);
}

std::optional<fs::path> DesignLibrary::designPath(DesignFolder f, std::string_view name) const {
    if (!isValidName(name)) return std::nullopt;
    // The extension is appended, not substituted, so dots in a name survive: the filter "lp2.5"
    // becomes filter/lp2.5.filt.
    return folder(f) / (std::string(name) + extension(f));
}

bool DesignLibrary::exists(DesignFolder f, std::string_view name) const {
    auto path = designPath(f, name);
    std::error_code ec;
    // Anything at that path counts, a folder too. An invalid name or a failed look-up answers
    // false.
    return path && fs::exists(*path, ec);
}

void DesignLibrary::create() const {
    // Errors are not passed on; a folder that could not be made shows later, when a write into it
    // fails. Folders already there keep their contents.
    std::error_code ec;
    // The root may lie under folders a new account does not have yet (~/.local/share).
    if (!fs::is_directory(root_, ec)) fs::create_directories(root_, ec);
    for (const fs::path& p : {folder(DesignFolder::Filter), folder(DesignFolder::Signal),
                              folder(DesignFolder::ProjectOne), folder(DesignFolder::ProjectTwo)}) {
        if (!fs::is_directory(p, ec)) fs::create_directory(p, ec);
    }
}

std::vector<std::string> DesignLibrary::seedFrom(const fs::path& samplesFolder) const {
    std::vector<std::string> failures;
    const fs::path stampsPath = root_ / kSampleStampsFile;
    const SampleStamps known = readStamps(stampsPath);
    // Built afresh on each run, so a sample that is skipped below loses its old stamp and is
    // looked at again next time.
    SampleStamps found;
    for (const Sample& s : kSamples) {
        std::error_code ec;
        const fs::path target = folder(s.folder) / s.fileName;
        // One look at the target tells a folder in the sample's place and gives the stamp.
        struct stat st {};
        const bool present = ::stat(target.c_str(), &st) == 0;
        // Left alone and not reported as a failure.
        if (present && S_ISDIR(st.st_mode)) continue;
        // A copy that looks as it did when last found sound is taken as sound, unread.
        const std::optional<SampleStamp> stamp = present ? stampOf(st) : std::nullopt;
        const auto last = known.find(s.fileName);
        if (stamp && last != known.end() && last->second == *stamp) {
            found[s.fileName] = *stamp;
            continue;
        }
        const auto bytes = readWhole(samplesFolder / s.fileName);
        // A sample that is not in the bundle, or cannot be read there, is passed over without a
        // failure.
        if (!bytes) continue;
        // The order decides what is kept. A copy equal to the shipped bytes is sound; one that
        // differs but still decodes may be the user's own edit and stays; only a missing or
        // undecodable target is written over.
        if (!holdsBytes(target, *bytes) && !isReadableDesign(target) &&
            !writeFileAtomically(*bytes, target, ec)) {
            failures.push_back(std::string(s.fileName) + ": " + writeFailureText(ec));
            continue;
        }
        // Taken anew after the write, as a fresh copy has another modification time than the one
        // seen above.
        if (const auto now = stampOf(target)) found[s.fileName] = *now;
    }
    // A start at which nothing changed writes nothing.
    if (found != known) writeStamps(stampsPath, found);
    return failures;
}

std::size_t DesignLibrary::longestName(DesignFolder f) const {
    const long max = ::pathconf(folder(f).c_str(), _PC_NAME_MAX);
    // pathconf answers -1 without a limit or on error, such as a missing folder; NAME_MAX then
    // stands in.
    const std::size_t limit = max > 0 ? static_cast<std::size_t>(max) : NAME_MAX;
    const std::size_t ext = std::strlen(extension(f));
    // In bytes, not characters: a limit of 255 leaves 250 for a filter, whose extension takes 5.
    return limit > ext ? limit - ext : 0;
}

namespace {

// Calls visit(entry, name) for each regular file of the folder whose name ends in extension, in
// directory order.
template <class Visit>
void forEachDesignFile(const fs::path& folder, std::string_view extension, Visit visit) {
    std::error_code ec;
    // A folder that cannot be opened sets ec, so the loop visits nothing and does not throw.
    fs::directory_iterator it(folder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        // An error here skips just this entry, because increment() sets ec anew before the loop
        // tests it.
        if (endsWith(name, extension) && it->is_regular_file(ec)) visit(*it, std::move(name));
    }
}

}  // namespace

std::vector<DesignLibrary::Entry> DesignLibrary::list(DesignFolder f) const {
    std::vector<Entry> entries;
    forEachDesignFile(
        folder(f), extension(f), [&](const fs::directory_entry& file, std::string name) {
            std::error_code ec;
            const auto time = file.last_write_time(ec);
            // A file whose time cannot be read is still listed, with the clock's epoch as its
            // time. The order is the directory's, so callers wanting another must sort.
            entries.push_back({std::move(name),
                               ec ? std::chrono::system_clock::time_point{} : toSystemClock(time)});
        });
    return entries;
}

// Spares the look-up of each file's time that list() makes.
std::vector<std::string> DesignLibrary::fileNames(DesignFolder f) const {
    std::vector<std::string> names;
    forEachDesignFile(folder(f), extension(f), [&](const fs::directory_entry&, std::string name) {
        names.push_back(std::move(name));
    });
    return names;
}

std::optional<DesignLibrary::Entry> DesignLibrary::entry(DesignFolder f,
                                                         const std::string& fileName) const {
    std::error_code ec;
    // Takes the file name with its extension, as list() gives it, not a bare design name.
    const fs::path path = folder(f) / fileName;
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    const auto time = fs::last_write_time(path, ec);
    // Stricter than list(): without a time there is no entry.
    if (ec) return std::nullopt;
    return Entry{fileName, toSystemClock(time)};
}

bool DesignLibrary::writeDesign(DesignFolder f, std::string_view name, const DesignRecord& record,
                                std::string& failure) const {
    const auto path = designPath(f, name);
    if (!path) {
        failure = "a design name is not empty, \".\" or \"..\" and holds no \"/\"";
        return false;
    }
    std::error_code ec;
    // `failure` is left untouched on success, so only the answer tells the outcome.
    if (writeDesignFile(record, *path, ec)) return true;
    failure = writeFailureText(ec);
    // The system's text gives no number, so the limit is added, already less the extension the
    // user does not type.
    if (ec == std::errc::filename_too_long)
        failure += " (at most " + std::to_string(longestName(f)) + " bytes)";
    return false;
}

}  // namespace tavrin
