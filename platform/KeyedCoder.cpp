#include "platform/KeyedCoder.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string_view>

namespace tavrin {

namespace {

using Ref = PlistNode::Ref;
using Kind = PlistNode::Kind;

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

// Counts what an archive's values cost against the decoding limits. The encoder counts the same
// way, so whatever it writes decodes, and whatever was decoded can be written again.
class Budget {
public:
    // One more value, carrying `text` bytes; false once past the limits.
    bool spend(std::size_t text) {
        if (++objects_ > kArchiveMaxDecodedObjects) return false;
        if (text > kArchiveMaxDecodedTextBytes - text_) return false;
        text_ += text;
        return true;
    }

private:
    std::size_t objects_ = 0;
    std::size_t text_ = 0;
};

// Builds the plist object table of an archive. Equal strings (keys, class names) share one plist
// object; every archived value gets its own entry in "$objects".
class KeyedEncoder {
public:
    std::optional<Bytes> encode(const std::vector<Record>& root) {
        const Ref top = doc_.add(PlistNode::dictionary({}));
        archive_.push_back(string(kNull));
        const auto rootUid = encodeList(root.size(), 0, [&](std::size_t i, std::size_t depth) {
            return budget_.spend(0) ? encodeRecord(root[i], depth) : std::nullopt;
        });
        if (!rootUid) return std::nullopt;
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
        if (depth >= kArchiveMaxNesting) return std::nullopt;
        const std::uint64_t id = reserve();
        std::vector<Ref> elements;
        elements.reserve(n);
        for (std::size_t i = 0; i < n; ++i) {
            const auto element = encodeElement(i, depth + 1);
            if (!element || *element == 0) return std::nullopt;
            elements.push_back(uid(*element));
        }
        const Ref list = doc_.add(PlistNode::array(std::move(elements)));
        const Ref cls = uid(classUid(kMutableArray));
        archive_[id] = doc_.add(
            PlistNode::dictionary({{string("NS.objects"), list}, {string("$class"), cls}}));
        return id;
    }

    std::optional<std::uint64_t> encodeRecord(const Record& record, std::size_t depth) {
        if (record.className.empty() || isListClass(record.className) ||
            isStringClass(record.className) || depth >= kArchiveMaxNesting)
            return std::nullopt;
        const std::uint64_t id = reserve();
        std::vector<std::pair<Ref, Ref>> entries;
        for (const auto& [key, value] : record.fields) {
            if (key.starts_with('$')) return std::nullopt;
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
        if (!budget_.spend(value.stringValue().size())) return std::nullopt;
        switch (value.kind()) {
            case Object::Kind::Absent:
                return 0;
            case Object::Kind::Integer:
                return store(integer(value.integerValue()));
            case Object::Kind::Real:
                return store(real(value.doubleValue()));
            case Object::Kind::String:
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
    Budget budget_;
};

// Walks the archive's object graph from the root, by UID, within the decoding limits.
class KeyedDecoder {
public:
    KeyedDecoder(const PlistDocument& doc, const std::vector<std::string>& recordClasses)
        : doc_(doc), recordClasses_(recordClasses) {}

    std::optional<std::vector<Record>> decode() {
        const auto root = rootUid();
        if (!root) return std::nullopt;
        const auto elements = listElements(*root, 0);
        if (!elements) return std::nullopt;
        std::vector<Record> records;
        records.reserve(elements->size());
        for (std::uint64_t id : *elements) {
            const auto cls = instanceClass(id);
            if (!cls || !isRecordClass(*cls) || !budget_.spend(0)) return std::nullopt;
            auto record = decodeRecord(objects_[id], *cls, 1);
            if (!record) return std::nullopt;
            records.push_back(std::move(*record));
        }
        return records;
    }

private:
    const PlistNode* node(std::optional<Ref> ref, Kind kind) const {
        if (!ref || doc_.at(*ref).kind != kind) return nullptr;
        return &doc_.at(*ref);
    }

    // Checks the archive's frame and answers the root's UID.
    std::optional<std::uint64_t> rootUid() {
        const Ref top = doc_.top;
        const PlistNode* archiver = node(doc_.find(top, "$archiver"), Kind::String);
        const PlistNode* version = node(doc_.find(top, "$version"), Kind::Integer);
        const PlistNode* objects = node(doc_.find(top, "$objects"), Kind::Array);
        const auto topEntry = doc_.find(top, "$top");
        if (!archiver || archiver->bytes != kArchiver || !version || version->integer != kVersion ||
            !objects || !topEntry)
            return std::nullopt;
        objects_ = objects->elements;
        const PlistNode* null = objects_.empty() ? nullptr : node(objects_[0], Kind::String);
        const PlistNode* root = node(doc_.find(*topEntry, "root"), Kind::Uid);
        if (!null || null->bytes != kNull || !root || root->uid == 0 ||
            root->uid >= objects_.size())
            return std::nullopt;
        return root->uid;
    }

    bool isRecordClass(std::string_view name) const {
        return std::find(recordClasses_.begin(), recordClasses_.end(), name) !=
               recordClasses_.end();
    }

    // The class name of the instance at a UID: a dictionary whose "$class" is a UID of a class
    // dictionary with a string "$classname" and, if present, an array of strings "$classes".
    std::optional<std::string> instanceClass(std::uint64_t id) const {
        if (id == 0 || id >= objects_.size()) return std::nullopt;
        const PlistNode* cls = node(doc_.find(objects_[id], "$class"), Kind::Uid);
        if (!cls || cls->uid == 0 || cls->uid >= objects_.size()) return std::nullopt;
        const Ref classDict = objects_[cls->uid];
        const PlistNode* name = node(doc_.find(classDict, "$classname"), Kind::String);
        if (!name) return std::nullopt;
        if (const auto chain = doc_.find(classDict, "$classes")) {
            const PlistNode* list = node(chain, Kind::Array);
            if (!list) return std::nullopt;
            for (Ref r : list->elements)
                if (doc_.at(r).kind != Kind::String) return std::nullopt;
        }
        return name->bytes;
    }

    // The element UIDs of the list at a UID: an NSArray or NSMutableArray whose "NS.objects" is
    // an array of UIDs, none of them nil.
    std::optional<std::vector<std::uint64_t>> listElements(std::uint64_t id, std::size_t depth) {
        if (depth >= kArchiveMaxNesting) return std::nullopt;
        const auto cls = instanceClass(id);
        if (!cls || !isListClass(*cls)) return std::nullopt;
        const PlistNode* list = node(doc_.find(objects_[id], "NS.objects"), Kind::Array);
        if (!list) return std::nullopt;
        std::vector<std::uint64_t> ids;
        ids.reserve(list->elements.size());
        for (Ref r : list->elements) {
            const PlistNode& element = doc_.at(r);
            if (element.kind != Kind::Uid || element.uid == 0 || element.uid >= objects_.size())
                return std::nullopt;
            ids.push_back(element.uid);
        }
        return ids;
    }

    std::optional<Record> decodeRecord(Ref dict, std::string className, std::size_t depth) {
        if (depth >= kArchiveMaxNesting) return std::nullopt;
        Record record{std::move(className), {}};
        for (const auto& [keyRef, valueRef] : doc_.at(dict).entries) {
            // "$class" and any other key the archiver reserves ("$" first) are not fields.
            const std::string& key = doc_.at(keyRef).bytes;
            if (key.starts_with('$')) continue;
            const PlistNode& value = doc_.at(valueRef);
            if (value.kind != Kind::Uid) return std::nullopt;
            auto field = decodeObject(value.uid, depth + 1);
            if (!field) return std::nullopt;
            record.fields.insert_or_assign(key, std::move(*field));
        }
        return record;
    }

    // The value at a UID: absent for nil, a number or string as stored, or a list, string
    // object or record of an accepted class.
    std::optional<Object> decodeObject(std::uint64_t id, std::size_t depth) {
        if (id >= objects_.size()) return std::nullopt;
        const PlistNode& value = doc_.at(objects_[id]);
        const bool text = id != 0 && value.kind == Kind::String;
        if (!budget_.spend(text ? value.bytes.size() : 0)) return std::nullopt;
        if (id == 0) return Object();
        switch (value.kind) {
            case Kind::Integer:
                return Object::integer(value.integer);
            case Kind::Real:
                return Object::real(value.real);
            case Kind::String:
                return Object::string(value.bytes);
            case Kind::Dictionary:
                return decodeInstance(id, depth);
            default:
                return std::nullopt;
        }
    }

    std::optional<Object> decodeInstance(std::uint64_t id, std::size_t depth) {
        const auto cls = instanceClass(id);
        if (!cls || depth >= kArchiveMaxNesting) return std::nullopt;
        if (isListClass(*cls)) {
            const auto ids = listElements(id, depth);
            if (!ids) return std::nullopt;
            Array elements;
            elements.reserve(ids->size());
            for (std::uint64_t element : *ids) {
                auto value = decodeObject(element, depth + 1);
                if (!value) return std::nullopt;
                elements.push_back(std::move(*value));
            }
            return Object::array(std::move(elements));
        }
        if (isStringClass(*cls)) {
            const PlistNode* text = node(doc_.find(objects_[id], "NS.string"), Kind::String);
            if (!text || !budget_.spend(text->bytes.size())) return std::nullopt;
            return Object::string(text->bytes);
        }
        if (!isRecordClass(*cls)) return std::nullopt;
        auto record = decodeRecord(objects_[id], *cls, depth);
        if (!record) return std::nullopt;
        return Object::record(std::make_shared<const Record>(std::move(*record)));
    }

    const PlistDocument& doc_;
    const std::vector<std::string>& recordClasses_;
    std::vector<Ref> objects_;
    Budget budget_;
};

}  // namespace

std::optional<Bytes> encodeKeyedArchive(const std::vector<Record>& root) {
    return KeyedEncoder().encode(root);
}

std::optional<std::vector<Record>> decodeKeyedArchive(
    std::span<const std::uint8_t> bytes, const std::vector<std::string>& recordClasses) {
    const auto document = readBinaryPlist(bytes);
    if (!document) return std::nullopt;
    return KeyedDecoder(*document, recordClasses).decode();
}

}  // namespace tavrin
