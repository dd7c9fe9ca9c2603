// The keyed archive decoder: walks the archive's object graph from the root, by UID, reading
// values in place from the plist table, each object checked as it is read. Every instance (list,
// string object, record) is resolved once and decoded once, further references reusing it at the
// cost it was charged; only a list of plain values is read again at each reference, as that costs
// what the budget charges. The work stays bounded by the file's size and the limits, whatever the
// sharing.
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
using Slot = PlistTable::Slot;

constexpr std::string_view kArchiver = "NSKeyedArchiver";
constexpr std::int64_t kVersion = 100000;
constexpr std::string_view kNull = "$null";

class KeyedDecoder {
public:
    KeyedDecoder(const PlistTable& table, const std::vector<std::string>& recordClasses,
                 std::size_t fileSize)
        : t_(table),
          recordClasses_(recordClasses),
          budget_(kArchiveMaxValuesPerByte * fileSize, kArchiveMaxScansPerByte * fileSize) {}

    std::optional<std::vector<Record>> decodeAll() {
        Instance* root = rootList();
        // Read whole, the archive is a sound plist where a reader of the whole plist walks it:
        // the table of values holds neither itself nor the top object, which would be a cycle.
        if (root && (!budget_.scan(objects_.count) || t_.holds(objects_, objectsRef_, t_.top())))
            return std::nullopt;
        // Each root record costs one value at least: all of them are paid for at once.
        if (!root || !budget_.spend({root->contents.count, 0, 0})) return std::nullopt;
        const std::size_t n = root->contents.count;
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
        if (budget_.overrun()) return std::nullopt;
        std::vector<Record> records;
        records.reserve(n);
        for (Object& value : decoded) records.push_back(takeRecord(value));
        return records;
    }

    std::optional<Record> decodeLast(const std::optional<std::vector<std::string>>& keys,
                                     NumberListField* list) {
        Instance* root = rootList();
        if (!root) return std::nullopt;
        const std::size_t n = root->contents.count;
        std::optional<Ref> last;
        if (!budget_.scan(2 * n)) return std::nullopt;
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
        auto decoded = decodeRecord(*last, record, 1, keys ? &*keys : nullptr, height, list);
        if (!decoded || budget_.overrun()) return std::nullopt;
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
        Slot contents;      // NS.objects of a list, NS.string of a string object
        bool open = false;  // being decoded: reaching it again is a cycle
        bool done = false;  // decoded; value, cost and height hold
        bool kept = false;  // value kept for further references (else decoded again)
        Object value;
        Cost cost;
        std::uint32_t height = 0;  // levels of instances below it
    };

    static bool isRecordClass(int cls) { return cls >= 0; }

    // The value under a key of a dictionary (see PlistTable::find), its entries counted as looked
    // at; nullopt past the limit.
    std::optional<Ref> find(const Slot& dict, std::string_view key) {
        if (!budget_.scan(dict.count)) return std::nullopt;
        return t_.find(dict, key);
    }

    // The plist object a UID names, or nullopt past $objects.
    std::optional<Ref> objectRef(std::uint64_t uid) const {
        if (uid >= objects_.count) return std::nullopt;
        return t_.element(objects_, static_cast<std::size_t>(uid));
    }

    // The UID stored at a plist object, or nullopt when it is not a UID.
    std::optional<std::uint64_t> uidAt(std::optional<Ref> ref) const {
        if (!ref) return std::nullopt;
        const Slot s = t_.slot(*ref);
        if (s.kind != Kind::Uid) return std::nullopt;
        return t_.uid(s);
    }

    // Checks the archive's frame and answers the root list.
    Instance* rootList() {
        const Slot top = t_.slot(t_.top());
        const auto archiver = find(top, "$archiver");
        const auto version = find(top, "$version");
        const auto objects = find(top, "$objects");
        const auto topEntry = find(top, "$top");
        if (!archiver || !t_.equals(t_.slot(*archiver), kArchiver) || !version || !objects ||
            !topEntry)
            return nullptr;
        const Slot versionSlot = t_.slot(*version);
        if (versionSlot.kind != Kind::Integer || t_.integer(versionSlot) != kVersion)
            return nullptr;
        objectsRef_ = *objects;
        objects_ = t_.slot(*objects);
        if (objects_.kind != Kind::Array || objects_.count == 0 ||
            !t_.equals(t_.slot(t_.element(objects_, 0)), kNull))
            return nullptr;
        const auto rootUid = uidAt(find(t_.slot(*topEntry), "root"));
        if (!rootUid || *rootUid == 0) return nullptr;
        const auto root = objectRef(*rootUid);
        if (!root || t_.kind(*root) != Kind::Dictionary) return nullptr;
        Instance* list = instance(*root);
        return list && list->form == Form::List ? list : nullptr;
    }

    // The plist object of the i-th element of the root list: a UID, neither nil nor past $objects.
    std::optional<Ref> rootElement(const Slot& elements, std::size_t i) const {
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
        const Slot dictSlot = t_.slot(dict);
        const auto nameRef = find(dictSlot, "$classname");
        if (!nameRef) return kUnknownClass;
        const Slot name = t_.slot(*nameRef);
        if (name.kind != Kind::String) return kUnknownClass;
        if (const auto chainRef = find(dictSlot, "$classes")) {
            const Slot chain = t_.slot(*chainRef);
            if (chain.kind != Kind::Array) return kUnknownClass;
            const auto [it, added] = chains_.try_emplace(*chainRef, true);
            if (added && !budget_.scan(chain.count)) it->second = false;
            if (added)
                for (std::size_t i = 0; i < chain.count && it->second; ++i)
                    it->second = t_.kind(t_.element(chain, i)) == Kind::String;
            if (!it->second) return kUnknownClass;
        }
        if (t_.equals(name, "NSArray") || t_.equals(name, "NSMutableArray")) return kListClass;
        if (t_.equals(name, "NSString") || t_.equals(name, "NSMutableString")) return kStringClass;
        for (std::size_t i = 0; i < recordClasses_.size(); ++i)
            if (t_.equals(name, recordClasses_[i])) return static_cast<int>(i);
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
        const Slot dict = t_.slot(ref);
        if (dict.kind != Kind::Dictionary) return kUnknownClass;
        const auto [it, added] = instanceClasses_.try_emplace(ref, kUnknownClass);
        if (added)
            if (const auto cls = uidAt(find(dict, "$class"))) it->second = classOf(*cls);
        return it->second;
    }

    void resolve(Ref dict, Instance& in) {
        in.recordClass = instanceClass(dict);
        if (in.recordClass == kListClass || in.recordClass == kStringClass) {
            const bool list = in.recordClass == kListClass;
            const auto contents = find(t_.slot(dict), list ? "NS.objects" : "NS.string");
            if (!contents) return;
            in.contents = t_.slot(*contents);
            if (in.contents.kind != (list ? Kind::Array : Kind::String)) return;
            in.form = list ? Form::List : Form::Text;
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
        const Slot value = t_.slot(*ref);
        if (!value.kind) return std::nullopt;
        switch (*value.kind) {
            case Kind::Integer:
                if (!budget_.spend({values, 0, 0})) return std::nullopt;
                return Object::integer(t_.integer(value));
            case Kind::Real:
                if (!budget_.spend({values, 0, 0})) return std::nullopt;
                return Object::real(t_.real(value));
            case Kind::String: {
                auto text = t_.text(value);
                if (!text || !budget_.spend({values, text->size(), 0})) return std::nullopt;
                return Object::string(std::move(*text));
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
        auto text = t_.text(in.contents);
        if (!text || !budget_.spendValue(text->size())) return std::nullopt;
        in.kept = true;
        return Object::string(std::move(*text));
    }

    // A list's elements, none of them nil. A list of plain values is decoded again at each
    // reference (the work is what the budget charges); one holding instances is kept.
    std::optional<Object> decodeList(Instance& in, std::size_t depth, std::uint32_t& height) {
        const Slot elements = in.contents;
        const std::size_t n = elements.count;
        // Each element costs one value at least: all of them are paid for at once.
        if (!budget_.spend({n, 0, 0})) return std::nullopt;
        Array values;
        values.reserve(n);
        for (std::size_t i = readReals(elements, 0, values); i < n;
             i = readReals(elements, i + 1, values)) {
            const auto uid = uidAt(t_.element(elements, i));
            if (!uid || *uid == 0) return std::nullopt;
            std::uint32_t below = 0;
            auto value = decodeValue(*uid, depth + 1, below, true);
            if (!value) return std::nullopt;
            height = std::max(height, below);
            values.push_back(std::move(*value));
        }
        in.kept = height > 0;
        return Object::array(std::move(values));
    }

    // Reads the elements of a list from i on into values for as long as they are UIDs of reals,
    // nearly every element of a design's lists, straight from the bytes; answers the index of the
    // first element that is not (the count when there is none).
    template <class Values>
    std::size_t readReals(const Slot& elements, std::size_t i, Values& values) const {
        switch (t_.referenceWidth() << 4 | t_.offsetWidth()) {
            case 0x12:
                return readReals<1, 2>(elements, i, values);
            case 0x22:
                return readReals<2, 2>(elements, i, values);
            case 0x24:
                return readReals<2, 4>(elements, i, values);
            default:
                return readReals<0, 0>(elements, i, values);
        }
    }

    // The same, with the widths of references (R) and offsets (O) the writers use for designs
    // fixed at compile time (0: read at run time).
    // Flattened: the compiler, short of inlining budget in this file, would otherwise call out for
    // each Object's construction and destruction, which costs as much as reading it.
    template <unsigned R, unsigned O, class Values>
    [[gnu::flatten]] std::size_t readReals(const Slot& elements, std::size_t i,
                                           Values& values) const {
        const PlistTable t = t_;
        const Slot objects = objects_;
        for (const std::size_t n = elements.count; i < n; ++i) {
            const std::uint64_t uid = t.uid(t.scalar<O>(t.element<R>(elements, i)));
            if (uid == 0 || uid >= objects.count) break;
            const auto number = t.scalar<O>(t.element<R>(objects, static_cast<std::size_t>(uid)));
            if (!number.is(Kind::Real)) break;
            append(values, t.real(number));
        }
        return i;
    }

    static void append(Array& values, double x) { values.push_back(Object::real(x)); }
    static void append(std::vector<double>& values, double x) { values.push_back(x); }

    // The list at a UID read straight into numbers, its elements integers or reals, charged as
    // decodeValue charges the list; nil leaves numbers empty. false for anything else: not a
    // list, an element that is no number, a UID out of range, more than the limits.
    bool decodeNumbers(std::uint64_t uid, std::size_t depth, std::vector<double>& numbers) {
        numbers.clear();
        const auto ref = objectRef(uid);
        if (!ref || !budget_.spendValue()) return false;
        if (uid == 0) return true;
        Instance* in = t_.kind(*ref) == Kind::Dictionary ? instance(*ref) : nullptr;
        if (!in || in->form != Form::List || depth >= kArchiveMaxNesting) return false;
        const Slot elements = in->contents;
        const std::size_t n = elements.count;
        if (!budget_.spend({n, 0, 0})) return false;
        numbers.reserve(n);
        for (std::size_t i = readReals(elements, 0, numbers); i < n;
             i = readReals(elements, i + 1, numbers)) {
            const auto number = numberAt(uidAt(t_.element(elements, i)));
            if (!number) return false;
            numbers.push_back(*number);
        }
        return true;
    }

    // The integer or real a list element's UID names; nullopt for nil or anything else.
    std::optional<double> numberAt(std::optional<std::uint64_t> uid) const {
        const auto ref = uid && *uid != 0 ? objectRef(*uid) : std::nullopt;
        if (!ref) return std::nullopt;
        const Slot value = t_.slot(*ref);
        if (value.kind == Kind::Integer) return static_cast<double>(t_.integer(value));
        if (value.kind == Kind::Real) return t_.real(value);
        return std::nullopt;
    }

    // The fields of a record, those under `keys` only when given; keys the archiver reserves
    // ("$" first) are not fields.
    std::optional<Record> decodeRecord(Ref dict, Instance& in, std::size_t depth,
                                       const std::vector<std::string>* keys, std::uint32_t& height,
                                       NumberListField* list = nullptr) {
        const std::string& className = recordClasses_[static_cast<std::size_t>(in.recordClass)];
        if (depth >= kArchiveMaxNesting || !budget_.spendName(className.size()))
            return std::nullopt;
        Record record{className, {}};
        const Slot entries = t_.slot(dict);
        if (!budget_.scan(entries.count)) return std::nullopt;
        for (std::size_t i = 0; i < entries.count; ++i) {
            const Slot keySlot = t_.slot(t_.key(entries, i));
            if (list && t_.equals(keySlot, list->key)) {
                const auto uid = uidAt(t_.value(entries, i));
                if (!uid || !budget_.spendName(list->key.size()) ||
                    !decodeNumbers(*uid, depth + 1, list->numbers))
                    return std::nullopt;
                continue;
            }
            if (t_.startsWith(keySlot, '$') || (keys && !isWanted(keySlot, *keys))) continue;
            const auto uid = uidAt(t_.value(entries, i));
            auto key = keySlot.kind == Kind::String ? t_.text(keySlot) : std::nullopt;
            if (!uid || !key || !budget_.spendName(key->size())) return std::nullopt;
            std::uint32_t below = 0;
            auto field = decodeValue(*uid, depth + 1, below);
            if (!field) return std::nullopt;
            height = std::max(height, below);
            record.fields.insert_or_assign(std::move(*key), std::move(*field));
        }
        in.kept = true;
        return record;
    }

    bool isWanted(const Slot& key, const std::vector<std::string>& keys) const {
        return std::any_of(keys.begin(), keys.end(),
                           [&](const std::string& k) { return t_.equals(key, k); });
    }

    // The record a decoded root value holds, moved out when nothing else shares it.
    static Record takeRecord(const Object& value) {
        const auto& shared = value.recordValue();
        if (shared.use_count() == 1) return std::move(const_cast<Record&>(*shared));
        return *shared;
    }

    const PlistTable t_;
    const std::vector<std::string>& recordClasses_;
    Ref objectsRef_ = 0;
    Slot objects_;  // the $objects array, which UIDs index
    std::unordered_map<Ref, int> classes_;
    std::unordered_map<Ref, bool> chains_;  // chain array: all strings
    std::unordered_map<Ref, int> instanceClasses_;
    std::unordered_map<Ref, Instance> instances_;
    ArchiveBudget budget_;
};

}  // namespace

std::optional<std::vector<Record>> decodeKeyedArchive(
    std::span<const std::uint8_t> bytes, const std::vector<std::string>& recordClasses) {
    const auto table = PlistTable::open(bytes);
    if (!table) return std::nullopt;
    return KeyedDecoder(*table, recordClasses, bytes.size()).decodeAll();
}

std::optional<Record> decodeLastRecord(std::span<const std::uint8_t> bytes,
                                       const std::vector<std::string>& recordClasses,
                                       const std::optional<std::vector<std::string>>& keys) {
    const auto table = PlistTable::open(bytes);
    if (!table) return std::nullopt;
    return KeyedDecoder(*table, recordClasses, bytes.size()).decodeLast(keys, nullptr);
}

std::optional<Record> decodeLastRecord(std::span<const std::uint8_t> bytes,
                                       const std::vector<std::string>& recordClasses,
                                       const std::optional<std::vector<std::string>>& keys,
                                       NumberListField& list) {
    list.numbers.clear();
    const auto table = PlistTable::open(bytes);
    if (!table) return std::nullopt;
    return KeyedDecoder(*table, recordClasses, bytes.size()).decodeLast(keys, &list);
}

}  // namespace tavrin
