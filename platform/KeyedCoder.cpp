/*
 * Turns a list of records into the bytes of a keyed archive in one recursive pass. Lists and
 * records go through encodeObject for what they hold; each value answers its UID, which is its
 * position in archive_, and the parent stores that UID. Two tables grow side by side: doc_ holds
 * the plist objects, archive_ the references to those that become "$objects". A nullopt at any
 * depth ends the whole encoding, and budget_ is charged along the way to keep to the archive's
 * limits.
 */
#include "platform/KeyedCoder.h"

#include <map>
#include <string_view>

#include "platform/ArchiveBudget.h"

namespace tavrin {

namespace {

using Ref = PlistNode::Ref;
using Kind = PlistNode::Kind;

// KeyedDecoder.cpp has its own copies of kArchiver, kVersion and kNull and refuses an archive that
// differs from them, so change both together.
constexpr std::string_view kArchiver = "NSKeyedArchiver";
constexpr std::int64_t kVersion = 100000;
constexpr std::string_view kNull = "$null";
constexpr std::string_view kMutableArray = "NSMutableArray";

bool isListClass(std::string_view name) {
    return name == "NSArray" || name == kMutableArray;
}

bool isStringClass(std::string_view name) {
    return name == "NSString" || name == "NSMutableString";
}

// Builds the plist object table of an archive. Equal strings (keys, class names) share one plist
// object; every archived value gets its own entry in "$objects".
class KeyedEncoder {
public:
    std::optional<Bytes> encode(const std::vector<Record>& root) {
        const Ref top = doc_.add(PlistNode::dictionary({}));
        archive_.push_back(string(kNull));
        // The list reserves its entry right after "$null", which makes the root UID 1. One record
        // with one integer field gives: 0 "$null", 1 list, 2 record, 3 integer, 4 the record's
        // class, 5 NSMutableArray's class.
        const auto rootUid = encodeList(root.size(), 0, [&](std::size_t i, std::size_t depth) {
            // Root records bypass encodeObject, which charges the other values, so they are
            // charged here.
            return budget_.spendValue() ? encodeRecord(root[i], depth) : std::nullopt;
        });
        if (!rootUid) return std::nullopt;
        // archive_ is moved from here on: nothing below may call store(), reserve() or classUid().
        // string(), uid() and integer() add to doc_ alone.
        const Ref objects = doc_.add(PlistNode::array(std::move(archive_)));
        const Ref topEntry = doc_.add(PlistNode::dictionary({{string("root"), uid(*rootUid)}}));
        doc_.objects[top] = PlistNode::dictionary({{string("$archiver"), string(kArchiver)},
                                                   {string("$objects"), objects},
                                                   {string("$top"), topEntry},
                                                   {string("$version"), integer(kVersion)}});
        doc_.top = top;
        return writeBinaryPlist(doc_);
    }

private:
    // Holds the place of a list or record until its contents are encoded; a failure in between
    // discards the archive, so no placeholder is written.
    static constexpr Ref kPending = 0;

    Ref string(std::string_view s) {
        auto [it, added] = strings_.try_emplace(std::string(s), 0);
        if (added) it->second = doc_.add(PlistNode::string(std::string(s)));
        return it->second;
    }
    // Numbers and UIDs are not shared: nearly all of them are referenced once, and looking each
    // one up would cost more than the few bytes a shared one saves.
    Ref integer(std::int64_t v) { return doc_.add(PlistNode::integerNumber(v)); }
    Ref real(double v) { return doc_.add(PlistNode::realNumber(v)); }
    Ref uid(std::uint64_t v) { return doc_.add(PlistNode::uidValue(v)); }

    std::uint64_t reserve() {
        archive_.push_back(kPending);
        return archive_.size() - 1;
    }

    std::uint64_t store(Ref value) {
        archive_.push_back(value);
        return archive_.size() - 1;
    }

    // The class dictionary of a class, written on first use: its name and its chain up to
    // NSObject.
    std::uint64_t classUid(std::string_view name) {
        auto it = classes_.find(name);
        if (it != classes_.end()) return it->second;
        std::vector<Ref> chain{string(name)};
        // Gives NSMutableArray, NSArray, NSObject for a list, but just the class and NSObject for
        // a record.
        if (name == kMutableArray) chain.push_back(string("NSArray"));
        chain.push_back(string("NSObject"));
        const std::uint64_t id = store(doc_.add(PlistNode::dictionary(
            {{string("$classes"), doc_.add(PlistNode::array(std::move(chain)))},
             {string("$classname"), string(name)}})));
        classes_.emplace(std::string(name), id);
        return id;
    }

    // An NSMutableArray of n elements; encodeElement(i, depth) answers each element's UID.
    template <class EncodeElement>
    std::optional<std::uint64_t> encodeList(std::size_t n, std::size_t depth,
                                            EncodeElement&& encodeElement) {
        // Depth counts as in the decoder: the root list is at 0, its records at 1, their fields at
        // 2.
        if (depth >= kArchiveMaxNesting) return std::nullopt;
        const std::uint64_t id = reserve();
        std::vector<Ref> elements;
        elements.reserve(n);
        for (std::size_t i = 0; i < n; ++i) {
            const auto element = encodeElement(i, depth + 1);
            // UID 0 is nil, which a record's field may be but a list's element may not.
            if (!element || *element == 0) return std::nullopt;
            elements.push_back(uid(*element));
        }
        const Ref list = doc_.add(PlistNode::array(std::move(elements)));
        const Ref cls = uid(classUid(kMutableArray));
        // Indexed afresh, as encoding the elements has grown archive_ and may have moved its
        // storage.
        archive_[id] = doc_.add(
            PlistNode::dictionary({{string("NS.objects"), list}, {string("$class"), cls}}));
        return id;
    }

    std::optional<std::uint64_t> encodeRecord(const Record& record, std::size_t depth) {
        // The decoder takes these class names for lists and strings before it looks at record
        // classes, so such a record could not be read back.
        if (record.className.empty() || isListClass(record.className) ||
            isStringClass(record.className) || depth >= kArchiveMaxNesting ||
            !budget_.spendName(record.className.size()))
            return std::nullopt;
        const std::uint64_t id = reserve();
        std::vector<std::pair<Ref, Ref>> entries;
        for (const auto& [key, value] : record.fields) {
            // The decoder skips keys starting with "$", and "$class" would clash with the entry
            // added below.
            if (key.starts_with('$') || !budget_.spendName(key.size())) return std::nullopt;
            const auto field = encodeObject(value, depth + 1);
            if (!field) return std::nullopt;
            entries.emplace_back(string(key), uid(*field));
        }
        entries.emplace_back(string("$class"), uid(classUid(record.className)));
        archive_[id] = doc_.add(PlistNode::dictionary(std::move(entries)));
        return id;
    }

    // The UID of a value; 0 (nil) for an absent one.
    std::optional<std::uint64_t> encodeObject(const Object& value, std::size_t depth) {
        // A list costs one value for itself and one for each element: three numbers cost 4.
        if (!budget_.spendValue(value.stringValue().size())) return std::nullopt;
        switch (value.kind()) {
            case Object::Kind::Absent:
                return 0;
            case Object::Kind::Integer:
                return store(integer(value.integerValue()));
            case Object::Kind::Real:
                return store(real(value.doubleValue()));
            case Object::Kind::String:
                // Equal texts share a plist object yet get a UID each, so even the text "$null" is
                // not taken for nil.
                return store(string(value.stringValue()));
            case Object::Kind::Array: {
                const Array& elements = value.arrayValue();
                return encodeList(elements.size(), depth, [&](std::size_t i, std::size_t d) {
                    return encodeObject(elements[i], d);
                });
            }
            case Object::Kind::Record:
                return encodeRecord(*value.recordValue(), depth);
        }
        return std::nullopt;
    }

    PlistDocument doc_;
    std::vector<Ref> archive_;
    std::map<std::string, Ref, std::less<>> strings_;
    std::map<std::string, std::uint64_t, std::less<>> classes_;
    ArchiveBudget budget_;
};

}  // namespace

std::optional<Bytes> encodeKeyedArchive(const std::vector<Record>& root) {
    // An encoder serves one archive, as its tables and budget are not reset.
    return KeyedEncoder().encode(root);
}

}  // namespace tavrin
