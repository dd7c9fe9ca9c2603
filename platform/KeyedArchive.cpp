#include "platform/KeyedArchive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/BinaryPlist.h"
#include "platform/Descriptor.h"
#include "platform/KeyedCoder.h"
#include "platform/atomic_write.h"

namespace tavrin {

namespace fs = std::filesystem;

namespace {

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

bool archiveRootObject(const std::vector<Record>& root, const fs::path& path) {
    std::error_code ec;
    return archiveRootObject(root, path, ec);
}

bool archiveRootObject(const std::vector<Record>& root, const fs::path& path,
                       std::error_code& ec) {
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
    return decodeKeyedArchive(*bytes, recordClasses);
}

std::optional<Record> unarchiveLastRecordWithFile(const fs::path& path,
                                                  const std::vector<std::string>& recordClasses) {
    auto records = unarchiveObjectWithFile(path, recordClasses);
    if (!records || records->empty()) return std::nullopt;
    return std::move(records->back());
}

}  // namespace tavrin
