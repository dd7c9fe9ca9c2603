#include "platform/KeyedArchive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <span>

#include "platform/BinaryPlist.h"
#include "platform/Descriptor.h"
#include "platform/KeyedCoder.h"
#include "platform/atomic_write.h"

namespace tavrin {

namespace fs = std::filesystem;

namespace {

// The content of a file, in a buffer not zero-filled before it is read into.
struct FileBytes {
    std::unique_ptr<std::uint8_t[]> data;
    std::size_t size = 0;
    std::span<const std::uint8_t> span() const { return {data.get(), size}; }
};

// The whole content of a regular file of at most kPlistMaxBytes. Opened without blocking, so a
// FIFO or device under a design's name cannot hang the reader.
std::optional<FileBytes> readSmallFile(const fs::path& path) {
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    struct stat info {};
    if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        info.st_size < 0 || static_cast<std::uintmax_t>(info.st_size) > kPlistMaxBytes)
        return std::nullopt;
    const auto capacity = static_cast<std::size_t>(info.st_size);
    FileBytes bytes{std::unique_ptr<std::uint8_t[]>(new std::uint8_t[capacity]), 0};
    while (bytes.size < capacity) {
        const ssize_t n = ::read(fd.get(), bytes.data.get() + bytes.size, capacity - bytes.size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        bytes.size += static_cast<std::size_t>(n);
    }
    return bytes;
}

}  // namespace

bool archiveRootObject(const std::vector<Record>& root, const fs::path& path) {
    std::error_code ec;
    return archiveRootObject(root, path, ec);
}

bool archiveRootObject(const std::vector<Record>& root, const fs::path& path, std::error_code& ec) {
    const auto bytes = encodeKeyedArchive(root);
    if (!bytes) {
        ec = std::make_error_code(std::errc::invalid_argument);
        return false;
    }
    return writeFileAtomically(*bytes, path, ec);
}

std::optional<std::vector<Record>> unarchiveObjectWithFile(
    const fs::path& path, const std::vector<std::string>& recordClasses) {
    const auto bytes = readSmallFile(path);
    if (!bytes) return std::nullopt;
    return decodeKeyedArchive(bytes->span(), recordClasses);
}

std::optional<Record> unarchiveLastRecordWithFile(
    const fs::path& path, const std::vector<std::string>& recordClasses,
    const std::optional<std::vector<std::string>>& keys) {
    const auto bytes = readSmallFile(path);
    if (!bytes) return std::nullopt;
    return decodeLastRecord(bytes->span(), recordClasses, keys);
}

}  // namespace tavrin
