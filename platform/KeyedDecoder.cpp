// The keyed archive decoder: walks the archive's object graph from the root, by UID, reading
// values in place from the checked plist table. Every instance (list, string object, record) is
// resolved once and decoded once, further references reusing it at the cost it was charged; only
// a list of plain values is read again at each reference, as that costs what the budget charges.
// The work stays bounded by the file's size and the limits, whatever the sharing.
#include <algorithm>
#include <memory>
#include <string_view>
#include <unordered_map>

#include "platform/ArchiveBudget.h"
#include "platform/KeyedCoder.h"
#include "platform/PlistTable.h"

namespace tavrin {

namespace {

using Ref = PlistNode::Ref;
using Kind = PlistNode::Kind;
using Cost = ArchiveBudget::Cost;

constexpr std::string_view kArchiver = "NSKeyedArchiver";
constexpr std::int64_t kVersion = 100000;
constexpr std::string_view kNull = "$null";

class KeyedDecoder {
public:
    KeyedDecoder(const PlistView& table, const std::vector<std::string>& recordClasses,
                 std::size_t fileSize)
        : t_(table), recordClasses_(recordClasses), budget_(kArchiveMaxValuesPerByte * fileSize) {}

    std::optional<std::vector<Record>> decodeAll() {
        Instance* root = rootList();
        // Each root record costs one value at least: all of them are paid for at once.
        if (!root || !budget_.spend({t_.count(root->contents), 0, 0})) return std::nullopt;
        const std::size_t n = t_.count(root->contents);
        std::vector<Object> decoded;
        decoded.reserve(n);
        root->open = true;
        for (std::size_t i = 0; i < n; ++i) {
            const auto ref = rootElement(root->contents, i);
            if (!ref || !isRecordClass(instanceClass(*ref))) return std::nullopt;
            std::uint32_t below = 0;
            auto value = decodeInstance(*ref, 1, below);
            if (!value) return std::nullopt;
            decoded.push_back(std::move(*value));
        }
        instances_.clear();
        std::vector<Record> records;
        records.reserve(n);
        for (Object& value : decoded) records.push_back(takeRecord(value));
        return records;
    }

    std::optional<Record> decodeLast(const std::optional<std::vector<std::string>>& keys) {
        Instance* root = rootList();
        if (!root) return std::nullopt;
        const std::size_t n = t_.count(root->contents);
        std::optional<Ref> last;
        for (std::size_t i = 0; i < n; ++i)
            if (!rootElement(root->contents, i)) return std::nullopt;
        for (std::size_t i = n; i-- > 0 && !last;) {
            const Ref ref = *rootElement(root->contents, i);
            if (isRecordClass(instanceClass(ref))) last = ref;
        }
        if (!last || !budget_.spendValue()) return std::nullopt;
        root->open = true;
        Instance& record = *instance(*last);
        record.open = true;
        std::uint32_t height = 0;
        auto decoded = decodeRecord(*last, record, 1, keys ? &*keys : nullptr, height);
        if (!decoded) return std::nullopt;
        return std::move(*decoded);
    }

private:
    enum class Form { List, Text, Record };

    // What a class dictionary names: a list class, a string class, one of the record classes
    // (by index), or nothing decodable.
    static constexpr int kListClass = -1, kStringClass = -2, kUnknownClass = -3;

    // A dictionary of $objects resolved as an instance, then decoded.
    struct Instance {
        bool valid = false;
        Form form = Form::Record;
        int recordClass = kUnknownClass;
        Ref contents = 0;   // NS.objects of a list, NS.string of a string object
        bool open = false;  // being decoded: reaching it again is a cycle
        bool done = false;  // decoded; value, cost and height hold
        bool kept = false;  // value kept for further references (else decoded again)
        Object value;
        Cost cost;
        std::uint32_t height = 0;  // levels of instances below it
    };

    static bool isRecordClass(int cls) { return cls >= 0; }

    // The plist object a UID names, or nullopt past $objects.
    std::optional<Ref> objectRef(std::uint64_t uid) const {
        if (uid >= objectCount_) return std::nullopt;
        return t_.element(objects_, static_cast<std::size_t>(uid));
    }

    // The UID stored at a plist object, or nullopt when it is not a UID.
    std::optional<std::uint64_t> uidAt(std::optional<Ref> ref) const {
        if (!ref || t_.kind(*ref) != Kind::Uid) return std::nullopt;
        return t_.uid(*ref);
    }

    // Checks the archive's frame and answers the root list.
    Instance* rootList() {
        const Ref top = t_.top();
        const auto archiver = t_.find(top, "$archiver");
        const auto version = t_.find(top, "$version");
        const auto objects = t_.find(top, "$objects");
        const auto topEntry = t_.find(top, "$top");
        if (!archiver || !t_.equals(*archiver, kArchiver) || !version ||
            t_.kind(*version) != Kind::Integer || t_.integer(*version) != kVersion || !objects ||
            t_.kind(*objects) != Kind::Array || !topEntry)
            return nullptr;
        objects_ = *objects;
        objectCount_ = t_.count(objects_);
        if (objectCount_ == 0 || !t_.equals(t_.element(objects_, 0), kNull)) return nullptr;
        const auto rootUid = uidAt(t_.find(*topEntry, "root"));
        if (!rootUid || *rootUid == 0) return nullptr;
        const auto root = objectRef(*rootUid);
        if (!root || t_.kind(*root) != Kind::Dictionary) return nullptr;
        Instance* list = instance(*root);
        return list && list->form == Form::List ? list : nullptr;
    }

    // The plist object of the i-th element of the root list: a UID, neither nil nor past $objects.
    std::optional<Ref> rootElement(Ref elements, std::size_t i) const {
        const auto uid = uidAt(t_.element(elements, i));
        if (!uid || *uid == 0) return std::nullopt;
        return objectRef(*uid);
    }

    // What the class dictionary at a UID names. A "$classes" chain, when present, must be an
    // array of strings; each chain is checked once however many classes share it.
    int classOf(std::uint64_t uid) {
        const auto ref = objectRef(uid);
        if (uid == 0 || !ref) return kUnknownClass;
        const auto [it, added] = classes_.try_emplace(*ref, kUnknownClass);
        if (added) it->second = readClass(*ref);
        return it->second;
    }

    int readClass(Ref dict) {
        const auto name = t_.find(dict, "$classname");
        if (!name || t_.kind(*name) != Kind::String) return kUnknownClass;
        if (const auto chain = t_.find(dict, "$classes")) {
            if (t_.kind(*chain) != Kind::Array) return kUnknownClass;
            const auto [it, added] = chains_.try_emplace(*chain, true);
            if (added)
                for (std::size_t i = 0, n = t_.count(*chain); i < n && it->second; ++i)
                    it->second = t_.kind(t_.element(*chain, i)) == Kind::String;
            if (!it->second) return kUnknownClass;
        }
        if (t_.equals(*name, "NSArray") || t_.equals(*name, "NSMutableArray")) return kListClass;
        if (t_.equals(*name, "NSString") || t_.equals(*name, "NSMutableString"))
            return kStringClass;
        for (std::size_t i = 0; i < recordClasses_.size(); ++i)
            if (t_.equals(*name, recordClasses_[i])) return static_cast<int>(i);
        return kUnknownClass;
    }

    // The instance at a dictionary of $objects, resolved on first use; null when its class or
    // contents are not decodable.
    Instance* instance(Ref dict) {
        const auto [it, added] = instances_.try_emplace(dict);
        Instance& in = it->second;
        if (added) resolve(dict, in);
        return in.valid ? &in : nullptr;
    }

    // What the class of the instance at a plist object names; looked up once per object, as a
    // crafted instance may carry any number of entries before its "$class".
    int instanceClass(Ref ref) {
        if (t_.kind(ref) != Kind::Dictionary) return kUnknownClass;
        const auto [it, added] = instanceClasses_.try_emplace(ref, kUnknownClass);
        if (added)
            if (const auto cls = uidAt(t_.find(ref, "$class"))) it->second = classOf(*cls);
        return it->second;
    }

    void resolve(Ref dict, Instance& in) {
        in.recordClass = instanceClass(dict);
        if (in.recordClass == kListClass) {
            const auto list = t_.find(dict, "NS.objects");
            if (!list || t_.kind(*list) != Kind::Array) return;
            in.form = Form::List;
            in.contents = *list;
        } else if (in.recordClass == kStringClass) {
            const auto text = t_.find(dict, "NS.string");
            if (!text || t_.kind(*text) != Kind::String) return;
            in.form = Form::Text;
            in.contents = *text;
        } else if (in.recordClass == kUnknownClass) {
            return;
        }
        in.valid = true;
    }

    // The value at a UID: absent for nil, a number or string as stored, or an instance.
    // `below` answers the levels of instances at and below it (0 for a plain value).
    // `paid`: the value itself was charged already (its text, if any, was not).
    std::optional<Object> decodeValue(std::uint64_t uid, std::size_t depth, std::uint32_t& below,
                                      bool paid = false) {
        below = 0;
        const auto ref = objectRef(uid);
        if (!ref) return std::nullopt;
        const std::size_t values = paid ? 0 : 1;
        if (uid == 0)
            return budget_.spend({values, 0, 0}) ? std::optional<Object>(Object()) : std::nullopt;
        switch (t_.kind(*ref)) {
            case Kind::Integer:
                if (!budget_.spend({values, 0, 0})) return std::nullopt;
                return Object::integer(t_.integer(*ref));
            case Kind::Real:
                if (!budget_.spend({values, 0, 0})) return std::nullopt;
                return Object::real(t_.real(*ref));
            case Kind::String: {
                std::string text = t_.text(*ref);
                if (!budget_.spend({values, text.size(), 0})) return std::nullopt;
                return Object::string(std::move(text));
            }
            case Kind::Dictionary: {
                if (!budget_.spend({values, 0, 0})) return std::nullopt;
                std::uint32_t height = 0;
                auto value = decodeInstance(*ref, depth, height);
                below = height + 1;
                return value;
            }
            default:
                return std::nullopt;
        }
    }

    std::optional<Object> decodeInstance(Ref dict, std::size_t depth, std::uint32_t& height) {
        Instance* found = instance(dict);
        if (!found || found->open || depth >= kArchiveMaxNesting) return std::nullopt;
        Instance& in = *found;
        if (in.done && in.kept) {
            height = in.height;
            if (depth + in.height >= kArchiveMaxNesting || !budget_.spend(in.cost))
                return std::nullopt;
            return in.value;
        }
        if (in.form == Form::Record && in.recordClass < 0) return std::nullopt;
        const Cost before = budget_.spent();
        in.open = true;
        std::optional<Object> value;
        switch (in.form) {
            case Form::List:
                value = decodeList(in, depth, height);
                break;
            case Form::Text:
                value = decodeText(in);
                break;
            case Form::Record: {
                auto record = decodeRecord(dict, in, depth, nullptr, height);
                if (record) value = Object::record(std::make_shared<Record>(std::move(*record)));
                break;
            }
        }
        in.open = false;
        if (!value) return std::nullopt;
        in.done = true;
        in.height = height;
        in.cost = budget_.since(before);
        if (in.kept) in.value = *value;
        return value;
    }

    std::optional<Object> decodeText(Instance& in) {
        std::string text = t_.text(in.contents);
        if (!budget_.spendValue(text.size())) return std::nullopt;
        in.kept = true;
        return Object::string(std::move(text));
    }

    // A list's elements, none of them nil. A list of plain values is decoded again at each
    // reference (the work is what the budget charges); one holding instances is kept.
    std::optional<Object> decodeList(Instance& in, std::size_t depth, std::uint32_t& height) {
        const Ref elements = in.contents;
        const std::size_t n = t_.count(elements);
        // Each element costs one value at least: all of them are paid for at once.
        if (!budget_.spend({n, 0, 0})) return std::nullopt;
        Array values;
        values.reserve(n);
        const PlistView t = t_;
        const Ref objects = objects_;
        const std::size_t objectCount = objectCount_;
        for (std::size_t i = 0; i < n; ++i) {
            const Ref element = t.element(elements, i);
            if (t.kind(element) != Kind::Uid) return std::nullopt;
            const std::uint64_t uid = t.uid(element);
            if (uid == 0 || uid >= objectCount) return std::nullopt;
            // Numbers, nearly every element of a design's lists, are read here directly.
            const Ref ref = t.element(objects, static_cast<std::size_t>(uid));
            if (t.kind(ref) == Kind::Real) {
                values.push_back(Object::real(t.real(ref)));
                continue;
            }
            std::uint32_t below = 0;
            auto value = decodeValue(uid, depth + 1, below, true);
            if (!value) return std::nullopt;
            height = std::max(height, below);
            values.push_back(std::move(*value));
        }
        in.kept = height > 0;
        return Object::array(std::move(values));
    }

    // The fields of a record, those under `keys` only when given; keys the archiver reserves
    // ("$" first) are not fields.
    std::optional<Record> decodeRecord(Ref dict, Instance& in, std::size_t depth,
                                       const std::vector<std::string>* keys,
                                       std::uint32_t& height) {
        const std::string& className = recordClasses_[static_cast<std::size_t>(in.recordClass)];
        if (depth >= kArchiveMaxNesting || !budget_.spendName(className.size()))
            return std::nullopt;
        Record record{className, {}};
        for (std::size_t i = 0, n = t_.count(dict); i < n; ++i) {
            const Ref keyRef = t_.key(dict, i);
            if (t_.startsWith(keyRef, '$') || (keys && !isWanted(keyRef, *keys))) continue;
            const auto uid = uidAt(t_.value(dict, i));
            if (!uid) return std::nullopt;
            std::string key = t_.text(keyRef);
            if (!budget_.spendName(key.size())) return std::nullopt;
            std::uint32_t below = 0;
            auto field = decodeValue(*uid, depth + 1, below);
            if (!field) return std::nullopt;
            height = std::max(height, below);
            record.fields.insert_or_assign(std::move(key), std::move(*field));
        }
        in.kept = true;
        return record;
    }

    bool isWanted(Ref key, const std::vector<std::string>& keys) const {
        return std::any_of(keys.begin(), keys.end(),
                           [&](const std::string& k) { return t_.equals(key, k); });
    }

    // The record a decoded root value holds, moved out when nothing else shares it.
    static Record takeRecord(const Object& value) {
        const auto& shared = value.recordValue();
        if (shared.use_count() == 1) return std::move(const_cast<Record&>(*shared));
        return *shared;
    }

    const PlistView t_;
    const std::vector<std::string>& recordClasses_;
    Ref objects_ = 0;
    std::size_t objectCount_ = 0;
    std::unordered_map<Ref, int> classes_;
    std::unordered_map<Ref, bool> chains_;  // chain array: all strings
    std::unordered_map<Ref, int> instanceClasses_;
    std::unordered_map<Ref, Instance> instances_;
    ArchiveBudget budget_;
};

}  // namespace

std::optional<std::vector<Record>> decodeKeyedArchive(
    std::span<const std::uint8_t> bytes, const std::vector<std::string>& recordClasses) {
    const auto table = PlistTable::read(bytes);
    if (!table) return std::nullopt;
    return KeyedDecoder(*table, recordClasses, bytes.size()).decodeAll();
}

std::optional<Record> decodeLastRecord(std::span<const std::uint8_t> bytes,
                                       const std::vector<std::string>& recordClasses,
                                       const std::optional<std::vector<std::string>>& keys) {
    const auto table = PlistTable::read(bytes);
    if (!table) return std::nullopt;
    return KeyedDecoder(*table, recordClasses, bytes.size()).decodeLast(keys);
}

}  // namespace tavrin
