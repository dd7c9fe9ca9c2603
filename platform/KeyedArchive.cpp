#include "platform/KeyedArchive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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

// The buffer a thread reads design files into, kept from one file to the next: a fresh buffer of a
// signal file's size comes from fresh pages, each faulted in on first touch, which costs more than
// decoding the file's parameters. One per thread, as a worker thread may read files while the GUI
// thread reads others. A buffer grown past kKeptBytes by a larger file is given back at the next
// read of a smaller one.
class ReadBuffer {
public:
    static constexpr std::size_t kKeptBytes = 1u << 20;

    // At least size bytes, their content undefined (not zero-filled).
    std::uint8_t* reserve(std::size_t size) {
        if (size > capacity_ || (capacity_ > kKeptBytes && size <= kKeptBytes)) {
            data_.reset(new std::uint8_t[std::max<std::size_t>(size, 1)]);
            capacity_ = size;
        }
        return data_.get();
    }

    static ReadBuffer& ofThisThread() {
        thread_local ReadBuffer buffer;
        return buffer;
    }

private:
    std::unique_ptr<std::uint8_t[]> data_;
    std::size_t capacity_ = 0;
};

// The whole content of a regular file of at most kPlistMaxBytes, in this thread's read buffer
// (valid until the thread reads another file). Opened without blocking, so a FIFO or device under
// a design's name cannot hang the reader.
std::optional<std::span<const std::uint8_t>> readSmallFile(const fs::path& path) {
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    struct stat info {};
    if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        info.st_size < 0 || static_cast<std::uintmax_t>(info.st_size) > kPlistMaxBytes)
        return std::nullopt;
    const auto capacity = static_cast<std::size_t>(info.st_size);
    std::uint8_t* const data = ReadBuffer::ofThisThread().reserve(capacity);
    std::size_t size = 0;
    while (size < capacity) {
        const ssize_t n = ::read(fd.get(), data + size, capacity - size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        size += static_cast<std::size_t>(n);
    }
    return std::span<const std::uint8_t>(data, size);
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
    return decodeKeyedArchive(*bytes, recordClasses);
}

std::optional<Record> unarchiveLastRecordWithFile(
    const fs::path& path, const std::vector<std::string>& recordClasses,
    const std::optional<std::vector<std::string>>& keys) {
    const auto bytes = readSmallFile(path);
    if (!bytes) return std::nullopt;
    return decodeLastRecord(*bytes, recordClasses, keys);
}

std::optional<Record> unarchiveLastRecordWithFile(
    const fs::path& path, const std::vector<std::string>& recordClasses,
    const std::optional<std::vector<std::string>>& keys, NumberListField& list) {
    list.numbers.clear();
    const auto bytes = readSmallFile(path);
    if (!bytes) return std::nullopt;
    return decodeLastRecord(*bytes, recordClasses, keys, list);
}

}  // namespace tavrin
