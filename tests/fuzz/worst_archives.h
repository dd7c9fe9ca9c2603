#pragma once

// Keyed archives of the worst shapes found, built at any size up to the reader's limit: each
// multiplies the work of a reader that decodes per reference rather than per object. Used by the
// tests (outcome and peak memory at the size limit) and the benchmarks (time).
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/BinaryPlist.h"

namespace tavrin::worst {

// A keyed archive laid out object by object at the plist level, sharing what it can.
class ArchiveBuilder {
public:
    using Ref = PlistNode::Ref;

    ArchiveBuilder() { objects_.push_back(string("$null")); }

    Ref string(const std::string& s) {
        auto [it, added] = strings_.try_emplace(s, 0);
        if (added) it->second = doc_.add(PlistNode::string(s));
        return it->second;
    }
    // One plist UID object per value, shared by every reference to it.
    Ref uid(std::uint64_t value) {
        auto [it, added] = uids_.try_emplace(value, 0);
        if (added) it->second = doc_.add(PlistNode::uidValue(value));
        return it->second;
    }
    // Appends a plist object to $objects and answers its UID.
    std::uint64_t add(Ref node) {
        objects_.push_back(node);
        return objects_.size() - 1;
    }
    std::uint64_t add(PlistNode node) { return add(doc_.add(std::move(node))); }
    // Reserves a UID to be filled by put (for objects that refer to themselves).
    std::uint64_t reserve() { return add(Ref{0}); }
    void put(std::uint64_t id, Ref node) { objects_[id] = node; }

    Ref array(std::vector<Ref> elements) { return doc_.add(PlistNode::array(std::move(elements))); }
    Ref classDictionary(const std::string& name, Ref chainArray) {
        return doc_.add(PlistNode::dictionary(
            {{string("$classname"), string(name)}, {string("$classes"), chainArray}}));
    }
    Ref classDictionary(const std::string& name, const std::vector<std::string>& chain) {
        std::vector<Ref> names;
        for (const std::string& c : chain) names.push_back(string(c));
        return classDictionary(name, array(std::move(names)));
    }
    std::uint64_t listClass() {
        if (listClass_ == 0)
            listClass_ =
                add(classDictionary("NSMutableArray", {"NSMutableArray", "NSArray", "NSObject"}));
        return listClass_;
    }
    // A list dictionary of the elements' UIDs (elements given as plist UID objects).
    Ref list(std::vector<Ref> elementUids) {
        const Ref elements = array(std::move(elementUids));
        return doc_.add(PlistNode::dictionary(
            {{string("NS.objects"), elements}, {string("$class"), uid(listClass())}}));
    }
    // A record dictionary: its entries (key, plist UID object) and its class.
    Ref record(std::uint64_t classUid, std::vector<std::pair<Ref, Ref>> entries) {
        entries.emplace_back(string("$class"), uid(classUid));
        return doc_.add(PlistNode::dictionary(std::move(entries)));
    }

    // The archive with the list at rootUid as its root.
    Bytes bytes(std::uint64_t rootUid) {
        const Ref objects = doc_.add(PlistNode::array(objects_));
        const Ref top = doc_.add(PlistNode::dictionary({{string("root"), uid(rootUid)}}));
        doc_.top = doc_.add(
            PlistNode::dictionary({{string("$archiver"), string("NSKeyedArchiver")},
                                   {string("$version"), doc_.add(PlistNode::integerNumber(100000))},
                                   {string("$top"), top},
                                   {string("$objects"), objects}}));
        return writeBinaryPlist(doc_).value_or(Bytes{});
    }

private:
    PlistDocument doc_;
    std::vector<Ref> objects_;
    std::map<std::string, Ref> strings_;
    std::map<std::uint64_t, Ref> uids_;
    std::uint64_t listClass_ = 0;
};

// A root list of n references to one BKLFilter record that carries, besides filterType 1,
// n entries under a key nobody reads.
inline Bytes sharedRecordWithUnreadKeys(std::size_t n) {
    ArchiveBuilder a;
    const std::uint64_t root = a.reserve();
    const std::uint64_t cls = a.add(a.classDictionary("BKLFilter", {"BKLFilter", "NSObject"}));
    const std::uint64_t one = a.add(PlistNode::integerNumber(1));
    std::vector<std::pair<PlistNode::Ref, PlistNode::Ref>> entries(n,
                                                                   {a.string("$unread"), a.uid(0)});
    entries.emplace_back(a.string("filterType"), a.uid(one));
    const std::uint64_t record = a.add(a.record(cls, std::move(entries)));
    a.put(root, a.list(std::vector<PlistNode::Ref>(n, a.uid(record))));
    return a.bytes(root);
}

// n BKLFilter records (filterType i % 256 for the i-th), each of its own class dictionary, all
// the class dictionaries sharing one "$classes" chain `chain` long.
inline Bytes recordsOfALongClassChain(std::size_t n, std::size_t chain) {
    ArchiveBuilder a;
    const std::uint64_t root = a.reserve();
    std::vector<PlistNode::Ref> names(chain, a.string("NSObject"));
    names.front() = a.string("BKLFilter");
    const PlistNode::Ref chainArray = a.array(std::move(names));
    std::vector<std::uint64_t> values;
    for (std::int64_t v = 0; v < 256; ++v) values.push_back(a.add(PlistNode::integerNumber(v)));
    std::vector<PlistNode::Ref> elements;
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint64_t cls = a.add(a.classDictionary("BKLFilter", chainArray));
        const std::uint64_t record =
            a.add(a.record(cls, {{a.string("filterType"), a.uid(values[i % 256])}}));
        elements.push_back(a.uid(record));
    }
    a.put(root, a.list(std::move(elements)));
    return a.bytes(root);
}

// A BKLFilter record whose filterCoefficients is a list of n elements, each the list itself.
inline Bytes listOfItself(std::size_t n) {
    ArchiveBuilder a;
    const std::uint64_t root = a.reserve();
    const std::uint64_t cls = a.add(a.classDictionary("BKLFilter", {"BKLFilter", "NSObject"}));
    const std::uint64_t list = a.reserve();
    a.put(list, a.list(std::vector<PlistNode::Ref>(n, a.uid(list))));
    const std::uint64_t record =
        a.add(a.record(cls, {{a.string("filterCoefficients"), a.uid(list)}}));
    a.put(root, a.list({a.uid(record)}));
    return a.bytes(root);
}

// A BKLFilter record whose `fields` fields (f0, f1, ...) all hold one list of n references to
// one number: small in bytes, n times `fields` values once read.
inline Bytes oneListUnderManyFields(std::size_t n, std::size_t fields) {
    ArchiveBuilder a;
    const std::uint64_t root = a.reserve();
    const std::uint64_t cls = a.add(a.classDictionary("BKLFilter", {"BKLFilter", "NSObject"}));
    const std::uint64_t half = a.add(PlistNode::realNumber(0.5));
    const std::uint64_t list = a.add(a.list(std::vector<PlistNode::Ref>(n, a.uid(half))));
    std::vector<std::pair<PlistNode::Ref, PlistNode::Ref>> entries;
    for (std::size_t i = 0; i < fields; ++i)
        entries.emplace_back(a.string("f" + std::to_string(i)), a.uid(list));
    const std::uint64_t record = a.add(a.record(cls, std::move(entries)));
    a.put(root, a.list({a.uid(record)}));
    return a.bytes(root);
}

}  // namespace tavrin::worst
