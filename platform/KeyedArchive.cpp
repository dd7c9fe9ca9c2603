#include "platform/KeyedArchive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>

#include "platform/BinaryPlist.h"
#include "platform/KeyedCoder.h"

namespace tavrin {

namespace fs = std::filesystem;

namespace {

// Closes the descriptor it holds when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    // Closes now and answers whether the close succeeded (it reports late write errors).
    bool close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

bool writeAll(int fd, const Bytes& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// A new file beside the target, "." + target name + ".tmp-" + a unique suffix, opened for
// writing with the usual permissions (0666 less the umask); -1 when none can be made.
int createTemporary(const fs::path& target, fs::path& temporary) {
    static std::atomic<unsigned> counter{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = target.parent_path() /
                    ("." + target.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" +
                     std::to_string(stamp) + "-" + std::to_string(counter++));
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// Makes a rename in the folder durable; a folder that cannot be synced is left as it is.
void syncFolder(const fs::path& folder) {
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Answers false with the reason in error, taken from errno at the step that failed.
bool failWith(std::error_code& error) {
    error.assign(errno, std::generic_category());
    return false;
}

// The whole content of a regular file of at most kPlistMaxBytes. Opened without blocking, so a
// FIFO or device under a design's name cannot hang the reader.
std::optional<Bytes> readSmallFile(const fs::path& path) {
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    struct stat info {};
    if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        info.st_size < 0 || static_cast<std::uintmax_t>(info.st_size) > kPlistMaxBytes)
        return std::nullopt;
    Bytes bytes(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd.get(), bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    bytes.resize(done);
    return bytes;
}

}  // namespace

bool writeFileAtomically(const Bytes& bytes, const fs::path& path, std::error_code& error) {
    error.clear();
    if (path.filename().empty()) {
        error = std::make_error_code(std::errc::is_a_directory);
        return false;
    }
    fs::path temporary;
    Descriptor fd(createTemporary(path, temporary));
    if (fd.get() < 0) return failWith(error);
    if (!writeAll(fd.get(), bytes) || ::fsync(fd.get()) != 0 || !fd.close() ||
        ::rename(temporary.c_str(), path.c_str()) != 0) {
        failWith(error);
        ::unlink(temporary.c_str());
        return false;
    }
    syncFolder(path.parent_path());
    return true;
}

bool archiveRootObject(const std::vector<Record>& root, const fs::path& path) {
    const auto bytes = encodeKeyedArchive(root);
    std::error_code error;
    return bytes && writeFileAtomically(*bytes, path, error);
}

std::optional<std::vector<Record>> unarchiveObjectWithFile(
    const fs::path& path, const std::vector<std::string>& recordClasses) {
    const auto bytes = readSmallFile(path);
    if (!bytes) return std::nullopt;
    return decodeKeyedArchive(*bytes, recordClasses);
}

std::optional<Record> unarchiveLastRecordWithFile(const fs::path& path,
                                                  const std::vector<std::string>& recordClasses) {
    auto records = unarchiveObjectWithFile(path, recordClasses);
    if (!records || records->empty()) return std::nullopt;
    return std::move(records->back());
}

}  // namespace tavrin
