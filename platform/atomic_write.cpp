#include "platform/atomic_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/Descriptor.h"

namespace tavrin {

namespace fs = std::filesystem;

namespace {

std::error_code lastError() {
    return {errno, std::generic_category()};
}

bool writeAll(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// A new file in the folder, ".tmp-" + a unique suffix of at most 26 characters whatever the
// target's name, opened for writing with the usual permissions (0666 less the umask).
int createTemporary(const fs::path& folder, fs::path& temporary) {
    static std::atomic<unsigned> counter{0};
    const auto stamp = static_cast<unsigned>(
        std::chrono::steady_clock::now().time_since_epoch().count() & 0xffffffu);
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = folder / (".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(stamp) +
                              "-" + std::to_string(counter++));
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// Gives the new file the mode, owner and group of the regular file it replaces; a change the
// process may not make is left undone.
void keepAttributesOf(const fs::path& target, int fd) {
    struct stat old {};
    if (::lstat(target.c_str(), &old) != 0 || !S_ISREG(old.st_mode)) return;
    if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
        // Not our file to give away: keep at least its group where we belong to it.
        [[maybe_unused]] const int ignored = ::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
    }
    ::fchmod(fd, old.st_mode & 07777);
}

// Makes a rename in the folder durable; a folder that cannot be synced is left as it is.
void syncFolder(const fs::path& folder) {
    Descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() >= 0) ::fsync(fd.get());
}

// Writes bytes into what path names now, a FIFO or a device, without replacing it; a FIFO
// that no process reads is refused at once (ENXIO) rather than waited on.
bool writeInPlace(std::span<const std::uint8_t> bytes, const fs::path& path,
                  std::error_code& ec) {
    Descriptor fd(::open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) {
        ec = lastError();
        return false;
    }
    // Once open, a slow reader is waited for as by any writer.
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags >= 0) ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);
    if (!writeAll(fd.get(), bytes) || !fd.close()) {
        ec = lastError();
        return false;
    }
    return true;
}

}  // namespace

bool writeFileAtomically(std::span<const std::uint8_t> bytes, const fs::path& path,
                         std::error_code& ec) {
    ec.clear();
    if (path.filename().empty()) {
        ec = std::make_error_code(std::errc::is_a_directory);
        return false;
    }
    // Something other than a file (a FIFO, a device, the standard output) is written into, never
    // replaced by a file of that name.
    struct stat target {};
    if (::stat(path.c_str(), &target) == 0 && !S_ISREG(target.st_mode)) {
        if (S_ISDIR(target.st_mode)) {
            ec = std::make_error_code(std::errc::is_a_directory);
            return false;
        }
        return writeInPlace(bytes, path, ec);
    }
    const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    fs::path temporary;
    Descriptor fd(createTemporary(folder, temporary));
    if (fd.get() < 0) {
        ec = lastError();
        return false;
    }
    keepAttributesOf(path, fd.get());
    const bool written = writeAll(fd.get(), bytes) && ::fsync(fd.get()) == 0 && fd.close() &&
                         ::rename(temporary.c_str(), path.c_str()) == 0;
    if (!written) {
        ec = lastError();
        ::unlink(temporary.c_str());
        return false;
    }
    syncFolder(folder);
    return true;
}

std::string writeFailureText(const std::error_code& ec) {
    if (ec == std::errc::no_space_on_device || ec == std::errc::file_too_large ||
        ec.value() == EDQUOT)
        return "the disk is full";
    if (ec == std::errc::read_only_file_system || ec == std::errc::permission_denied ||
        ec == std::errc::operation_not_permitted)
        return "the folder is read-only";
    if (ec == std::errc::filename_too_long) return "the name is too long for the folder";
    if (ec == std::errc::no_such_file_or_directory) return "the folder does not exist";
    if (ec == std::errc::no_such_device_or_address) return "nothing reads from it";
    std::string text = ec.message();
    if (!text.empty())
        text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    return text;
}

}  // namespace tavrin
