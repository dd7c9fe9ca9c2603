#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "platform/Object.h"

namespace tavrin {

struct NumberListField;

// The record classes of the design files.
inline const std::vector<std::string> kDesignRecordClasses{"BKLFilter", "BKLSignal", "BKLProject"};

// Writes the root list of records as a keyed archive (see encodeKeyedArchive) to path, replacing
// any file there atomically: the bytes go to a temporary file in the same folder, are synced and
// renamed over the target. false when the records have no archive form or any step fails; an
// existing file at path is then left as it was and no temporary file remains.
bool archiveRootObject(const std::vector<Record>& root, const std::filesystem::path& path);
// The same, with the cause of a failure in ec (see writeFileAtomically; EINVAL for records that
// have no archive form).
bool archiveRootObject(const std::vector<Record>& root, const std::filesystem::path& path,
                       std::error_code& ec);

// The records of the root list of the keyed archive at path, only of the given record classes
// (see decodeKeyedArchive). nullopt for a missing file, one that is not a regular file or is
// larger than kPlistMaxBytes, and one that is not a readable archive. An empty list is answered
// as an empty vector.
std::optional<std::vector<Record>> unarchiveObjectWithFile(
    const std::filesystem::path& path, const std::vector<std::string>& recordClasses);

// The last record of one of recordClasses in the root list at path, as every design reader takes
// it, with only the fields under `keys` when given (see decodeLastRecord); nullopt for a file
// unarchiveObjectWithFile would not read, or one that holds no such record.
std::optional<Record> unarchiveLastRecordWithFile(
    const std::filesystem::path& path, const std::vector<std::string>& recordClasses,
    const std::optional<std::vector<std::string>>& keys = std::nullopt);
// The same, with the list under list.key read into list.numbers (see the decodeLastRecord that
// takes a NumberListField).
std::optional<Record> unarchiveLastRecordWithFile(
    const std::filesystem::path& path, const std::vector<std::string>& recordClasses,
    const std::optional<std::vector<std::string>>& keys, NumberListField& list);

}  // namespace tavrin
