#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/BinaryPlist.h"
#include "platform/Object.h"

namespace tavrin {

// What one archive holds at most, in values decoded (counted once per reference, so a value
// shared by several references costs each time), in bytes of text and in bytes of names (record
// class names and field keys); and how deeply arrays and records nest. A signal record holds
// about 16,400 values and nests 3 deep. The encoder keeps to the same limits, and within them its
// output also fits the plist reader's. The decoder also takes at most kArchiveMaxValuesPerByte
// values per byte of the file, so that sharing cannot make a small file expand: the work stays
// linear in the file's size (the encoder spends five bytes or more on each value).
inline constexpr std::size_t kArchiveMaxDecodedObjects = 1u << 16;
inline constexpr std::size_t kArchiveMaxDecodedTextBytes = 1u << 20;
inline constexpr std::size_t kArchiveMaxDecodedNameBytes = 1u << 20;
inline constexpr std::size_t kArchiveMaxNesting = 32;
inline constexpr std::size_t kArchiveMaxValuesPerByte = 2;
// The decoder reads the plist only where the archive leads it, so nothing checked beforehand
// bounds how often it looks through a container (a crafted offset table may name one container's
// bytes under many indices, or place containers inside one another). It looks at most
// kArchiveMaxScansPerByte references of containers per byte of the file, beyond the values it
// decodes; a sound file needs far fewer.
inline constexpr std::size_t kArchiveMaxScansPerByte = 4;

// The platform's keyed archive of a root list of records, as a binary plist: "$archiver"
// "NSKeyedArchiver", "$version" 100000, "$top" {root: UID 1}, "$objects" with "$null" at 0.
// Lists become NSMutableArray objects, records objects of their class name, numbers and strings
// plain values, every record field a UID (an absent field UID 0, as nil is encoded); each class
// dictionary is written once. nullopt when something has no archive form: an absent array
// element, a string that is not UTF-8, a record without a class name or with a
// field key starting with "$", nesting deeper than the
// decoder accepts.
std::optional<Bytes> encodeKeyedArchive(const std::vector<Record>& root);

// The records of the root list of a keyed archive. Accepts NSArray and NSMutableArray lists,
// integers, reals (4 or 8 bytes) and strings (also as NSString / NSMutableString objects), and
// records of the classes in recordClasses; objects shared among several references, fields that
// are nil (decoded as an absent entry under their key), any length of "$classes" chain; keys
// starting with "$" are the archiver's, not fields. nullopt,
// with nothing partial, for anything else: not a binary plist, another archiver or version, no
// "$null" at 0, a nil root or nil list element, a UID out of range, an unexpected class or kind,
// a cycle, or more than the limits above. Each instance of the archive is decoded once however
// often it is referenced (a list of plain values is read again, at the cost charged for it), so
// the work is bounded by the file's size and the limits. The plist is read object by object
// from the root, each object checked where it is read (its offset, marker and contents within the
// object area, its text ASCII or UTF-16, its references within the table), and "$objects" must
// hold neither itself nor the top object; plist objects that nothing read names are not read.
std::optional<std::vector<Record>> decodeKeyedArchive(
    std::span<const std::uint8_t> bytes, const std::vector<std::string>& recordClasses);

// The record a design reader takes from a keyed archive: the last element of the root list that
// is a record of one of recordClasses, with only the fields under `keys` (ASCII) decoded, or all
// of them when keys is nullopt. Elements of other kinds or classes, and values under other keys,
// are not read at all (a file whose unread objects are malformed still answers); the values that
// are decoded follow the rules of decodeKeyedArchive (the root list itself must be sound: no nil or
// out-of-range element). nullopt when the archive is refused or holds no such record.
std::optional<Record> decodeLastRecord(
    std::span<const std::uint8_t> bytes, const std::vector<std::string>& recordClasses,
    const std::optional<std::vector<std::string>>& keys = std::nullopt);

// A list field that a reader takes as numbers alone: read straight into a double array, with no
// object made for each of its elements (a signal file's 16384 samples for a project run).
struct NumberListField {
    std::string key;
    std::vector<double> numbers;
};

// decodeLastRecord with the field under list.key, whether among keys or not, read into
// list.numbers (integers and reals, as doubles) and left out of the record: numbers stay empty
// when the field is missing or nil. nullopt as decodeLastRecord answers it, and also when that
// field is not a list or holds anything but numbers.
std::optional<Record> decodeLastRecord(std::span<const std::uint8_t> bytes,
                                       const std::vector<std::string>& recordClasses,
                                       const std::optional<std::vector<std::string>>& keys,
                                       NumberListField& list);

}  // namespace tavrin
