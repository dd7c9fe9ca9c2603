#!/usr/bin/env python3
"""Writes the keyed-archive fixtures under tests/fixtures/archive/ with Python's own plistlib,
a writer independent of ours: good/ holds archives in every form the platform's archiver may
produce, which our reader must accept; bad/ holds files it must refuse without harm; corpus/
gets the worst shapes found for the fuzzer to start from (beside the inputs it found itself).

Forms plistlib never writes (32-bit reals, wide references, other object orders, malformed
objects) are made by re-laying out plistlib's object table by hand.

Usage: tools/make_archive_fixtures.py [output folder, default tests/fixtures/archive]
"""

import os
import plistlib
import random
import struct
import sys
from plistlib import UID

MUTABLE_ARRAY = ("NSMutableArray", "NSArray", "NSObject")
ARRAY = ("NSArray", "NSObject")


class Archive:
    """The $objects of a keyed archive, built up as the platform's archiver lays them out."""

    def __init__(self):
        self.objects = ["$null"]
        self.classes = {}

    def add(self, value):
        self.objects.append(value)
        return UID(len(self.objects) - 1)

    def cls(self, chain):
        if chain[0] not in self.classes:
            self.classes[chain[0]] = self.add({"$classname": chain[0], "$classes": list(chain)})
        return self.classes[chain[0]]

    def list(self, uids, chain=MUTABLE_ARRAY, at=None):
        value = {"NS.objects": list(uids), "$class": self.cls(chain)}
        return self.put(at, value)

    def record(self, chain, fields, at=None):
        value = dict(fields)
        value["$class"] = self.cls(chain)
        return self.put(at, value)

    def reserve(self):
        return self.add(None)

    def put(self, at, value):
        if at is None:
            return self.add(value)
        self.objects[at.data] = value
        return at

    def dumps(self, root=UID(1), archiver="NSKeyedArchiver", version=100000):
        return plistlib.dumps(
            {"$archiver": archiver, "$version": version, "$top": {"root": root},
             "$objects": self.objects},
            fmt=plistlib.FMT_BINARY)


# ---- the object table of a binary plist, for laying it out in other ways ----------------------

def parse(data):
    """The object table of a bplist00 file: a list of ('raw', bytes), ('array', refs) or
    ('dict', keys, values), and the index of the top object."""
    offset_size, ref_size, count, top, table = struct.unpack(">6xBBQQQ", data[-32:])

    def number(pos, size):
        return int.from_bytes(data[pos:pos + size], "big")

    objects = []
    for i in range(count):
        start = number(table + i * offset_size, offset_size)
        marker = data[start]
        high, low = marker >> 4, marker & 0x0F
        pos = start + 1
        if high in (0x4, 0x5, 0x6, 0xA, 0xD):
            n = low
            if low == 0x0F:
                width = 1 << (data[pos] & 0x0F)
                n = number(pos + 1, width)
                pos += 1 + width
            if high == 0xA:
                objects.append(("array", [number(pos + k * ref_size, ref_size) for k in range(n)]))
            elif high == 0xD:
                refs = [number(pos + k * ref_size, ref_size) for k in range(2 * n)]
                objects.append(("dict", refs[:n], refs[n:]))
            else:
                size = 2 * n if high == 0x6 else n
                objects.append(("raw", data[start:pos + size]))
        else:
            size = {0x0: 1, 0x1: 1 + (1 << low), 0x2: 1 + (1 << low), 0x3: 9, 0x8: low + 2}[high]
            objects.append(("raw", data[start:start + size]))
    return objects, top


def width_for(value):
    return 1 if value < 1 << 8 else 2 if value < 1 << 16 else 4 if value < 1 << 32 else 8


def marker(kind, n):
    if n < 15:
        return bytes([kind | n])
    w = width_for(n)
    return bytes([kind | 0x0F, 0x10 | {1: 0, 2: 1, 4: 2, 8: 3}[w]]) + n.to_bytes(w, "big")


def layout(objects, top, ref_size=None, offset_size=None, count=None):
    """Lays an object table out as bplist00 with the given widths (the smallest by default)."""
    ref_size = ref_size or width_for(len(objects) - 1)
    out = bytearray(b"bplist00")
    offsets = []
    for obj in objects:
        offsets.append(len(out))
        if obj[0] == "raw":
            out += obj[1]
            continue
        refs = obj[1] if obj[0] == "array" else obj[1] + obj[2]
        out += marker(0xA0 if obj[0] == "array" else 0xD0, len(obj[1]))
        out += b"".join(r.to_bytes(ref_size, "big") for r in refs)
    table = len(out)
    offset_size = offset_size or width_for(offsets[-1])
    for o in offsets:
        out += o.to_bytes(offset_size, "big")
    out += struct.pack(">6xBBQQQ", offset_size, ref_size,
                       len(objects) if count is None else count, top, table)
    return bytes(out)


def reversed_order(objects, top):
    """The same table with its objects in reverse order, so the top object comes last."""
    n = len(objects)
    move = lambda r: n - 1 - r
    out = []
    for obj in reversed(objects):
        if obj[0] == "array":
            out.append(("array", [move(r) for r in obj[1]]))
        elif obj[0] == "dict":
            out.append(("dict", [move(r) for r in obj[1]], [move(r) for r in obj[2]]))
        else:
            out.append(obj)
    return out, move(top)


def replace_raw(data, old, new):
    """The file with the one plist object whose bytes are `old` replaced by `new`."""
    objects, top = parse(data)
    hits = [i for i, o in enumerate(objects) if o == ("raw", old)]
    assert len(hits) == 1, (old, hits)
    objects[hits[0]] = ("raw", new)
    return layout(objects, top)


def ascii_object(text):
    return marker(0x50, len(text)) + text.encode("ascii")


def real64(value):
    return b"\x23" + struct.pack(">d", value)


# ---- the designs ------------------------------------------------------------------------------

def filter_shared_forms():
    """A filter as the platform may write it: an NSArray root, one integer 2 serving an integer
    and a real field, a nil name, a key never encoded (dfDynamicRange), equal coefficients
    sharing one object, and the precision list being the very same list as the double one."""
    a = Archive()
    root = a.reserve()
    record = a.reserve()
    two, zero, five = a.add(2), a.add(0), a.add(5)
    reals = {v: a.add(v) for v in (0.0, 0.1, -0.2)}
    coefficients = a.list([reals[0.0], reals[0.1], reals[-0.2], reals[0.1], reals[0.0]])
    fields = {
        "filterName": UID(0),
        "filterType": two,
        "windowType": a.add(10),
        "filterWidth": zero,
        "unitsType": a.add(1),
        "dfThetaSamplingFreq": two,
        "dfFilterLengthN": a.add(5.0),
        "dfBetaUpsilon": a.add(3.5),
        "dfThetaCutoffFreqNormalized": a.add(0.7),
        "dfThetaCenterFreqNormalized": reals[0.0],
        "dfGimeldbLow": a.add(0.123456789),
        "dfGimeldbHigh": a.add(-1.0),
        "dfGimeldbBandwidth": a.add(0.25),
        "dfPassbandRipple": a.add(0.015625),
        "dfDynamicRangeError": a.add(1e-300),
        "integerCoefficients": a.list([zero, five, a.add(-7), five, zero]),
        "filterCoefficients": coefficients,
        "filterPrecisionCoefficients": coefficients,
    }
    a.record(("BKLFilter", "NSObject"), fields, at=record)
    a.list([record], chain=ARRAY, at=root)
    return a.dumps()


def signal_two_records():
    """Two signals in one root list, the second with 400 samples (so more than 256 objects and
    2-byte references) and a class chain of four."""
    a = Archive()
    root = a.reserve()
    chain = ("BKLSignal", "BKLRecord", "BKLCodable", "NSObject")
    first = a.record(chain, {"samplingFreq": a.add(1.0)})
    samples = [i / 7.0 - 20.0 for i in range(400)]
    fields = {"samplingFreq": a.add(300.0), "yStepIndex": a.add(3.0), "freqUnits": a.add(0),
              "voltUnits": a.add(1)}
    for k, v in enumerate((10.0, 0.5, 2.0, 0.0, 0.25, 0.001)):
        fields["parm%d" % (k + 1)] = a.add(v)
    fields["maxAmplitude"] = a.add(max(samples))
    fields["minAmplitude"] = a.add(min(samples))
    fields["maxFreq"] = a.add(150.0)
    fields["sampledSignalArray"] = a.list([a.add(x) for x in samples])
    second = a.record(chain, fields)
    a.list([first, second], at=root)
    return a.dumps()


def project_utf16():
    """A project whose names need UTF-16 (one with a surrogate pair, one holding a NUL, that one
    as an NSMutableString object)."""
    a = Archive()
    root = a.reserve()
    record = a.reserve()
    fields = {k: a.add(v) for k, v in (("blockDiagramNumber", 2), ("signalOneSign", 1),
                                        ("signalTwoSign", 2), ("multirateL", 3),
                                        ("multirateM", 2), ("multirateFilterType", 1))}
    fields["filterName"] = a.add("Tiefpaß–Filter")
    fields["signalOneName"] = a.add("📈 chirp")
    fields["signalTwoName"] = a.add(
        {"NS.string": "Ö\x00b", "$class": a.cls(("NSMutableString", "NSString", "NSObject"))})
    a.record(("BKLProject", "NSObject"), fields, at=record)
    a.list([record], at=root)
    return a.dumps()


INTEGERS = [0, 255, 256, 65535, 65536, 2**32 - 1, 2**32, 2**63 - 1, -1, -2**63]
REAL32 = 0.1  # stored in 4 bytes: reads as the single-precision value nearest 0.1


def integer_widths_real32():
    """Integers at every width boundary, and a 4-byte real."""
    a = Archive()
    root = a.reserve()
    record = a.reserve()
    fields = {"integerCoefficients": a.list([a.add(v) for v in INTEGERS]),
              "dfPassbandRipple": a.add(REAL32)}
    a.record(("BKLFilter", "NSObject"), fields, at=record)
    a.list([record], at=root)
    data = a.dumps()
    return replace_raw(data, real64(REAL32), b"\x22" + struct.pack(">f", REAL32))


def reordered():
    """A project laid out in another order: class dictionaries first, the root list last in
    $objects, and the top object last in the plist."""
    a = Archive()
    array_class = a.cls(MUTABLE_ARRAY)
    project_class = a.cls(("BKLProject", "NSObject"))
    name = a.add("lp300fc25")
    count = a.add(1)
    record = a.add({"$class": project_class, "filterName": name, "multirateL": count,
                    "multirateM": count})
    root = a.add({"NS.objects": [record], "$class": array_class})
    return layout(*reversed_order(*parse(a.dumps(root=root))))


def filter_among_other_classes():
    """A filter as a richer writer may leave it: the root list holds an older filter, a project,
    the filter a reader takes, then a record of a class no reader knows; the filter carries a
    record of an unknown class and a dictionary under keys no reader reads."""
    a = Archive()
    root = a.reserve()
    older = a.record(("BKLFilter", "NSObject"), {"filterType": a.add(0)})
    project = a.record(("BKLProject", "NSObject"), {"filterName": a.add("lp")})
    state = a.record(("BKLWindowState", "NSObject"), {"frame": a.add("{{0, 0}, {640, 480}}")})
    info = a.add({"NS.keys": [a.add("k")], "NS.objects": [a.add(1)],
                  "$class": a.cls(("NSDictionary", "NSObject"))})
    fields = {"filterType": a.add(1), "windowType": a.add(3), "dfFilterLengthN": a.add(31.0),
              "filterCoefficients": a.list([a.add(0.5), a.add(0.25)]),
              "windowState": state, "userInfo": info}
    wanted = a.record(("BKLFilter", "NSObject"), fields)
    note = a.record(("BKLNote", "NSObject"), {"text": a.add("after the filter")})
    a.list([older, project, wanted, note], at=root)
    return a.dumps()


# ---- the worst shapes found, small: each multiplied the work of a reader that decoded per
# reference rather than per object (the tests build them again at the reader's size limit) -----

def shared_record_unread_keys(n=3000):
    """A root list of n references to one record carrying n keys nobody reads."""
    a = Archive()
    root = a.reserve()
    fields = {"$k%d" % i: UID(0) for i in range(n)}
    fields["filterType"] = a.add(1)
    record = a.record(("BKLFilter", "NSObject"), fields)
    a.list([record] * n, at=root)
    return a.dumps()


def long_class_chain(n=3000):
    """n records of a class whose $classes chain is n long."""
    a = Archive()
    root = a.reserve()
    chain = ("BKLFilter",) + ("NSObject",) * n
    records = [a.record(chain, {"filterType": a.add(i)}) for i in range(n)]
    a.list(records, at=root)
    return a.dumps()


def list_of_itself(n=10000):
    """A field holding a list whose n elements are all the list itself."""
    def edit(a, fields):
        me = a.reserve()
        a.list([me] * n, at=me)
        fields["filterCoefficients"] = me
    return small_archive(edit)


def worst_files():
    return {
        "worst_shared_record_unread_keys.bplist": shared_record_unread_keys(),
        "worst_long_class_chain.bplist": long_class_chain(),
        "worst_list_of_itself.bplist": list_of_itself(),
    }


def empty_root():
    a = Archive()
    root = a.reserve()
    a.list([], at=root)
    return a.dumps()


def good_files():
    project = project_utf16()
    return {
        "filter_shared_forms.bplist": filter_shared_forms(),
        "signal_two_records.bplist": signal_two_records(),
        "project_utf16.bplist": project,
        "project_refs3.bplist": layout(*parse(project), ref_size=3, offset_size=3),
        "project_refs4.bplist": layout(*parse(project), ref_size=4, offset_size=4),
        "project_refs8.bplist": layout(*parse(project), ref_size=8, offset_size=8),
        "integer_widths_real32.bplist": integer_widths_real32(),
        "reordered.bplist": reordered(),
        "signal_offsets3.bplist": layout(*parse(signal_two_records()), offset_size=3),
        "filter_among_other_classes.bplist": filter_among_other_classes(),
        "empty_root.bplist": empty_root(),
    }


# ---- files a reader must refuse ---------------------------------------------------------------

def small_archive(edit=None, **dumps):
    """A one-record filter archive, after edit(archive, record fields) if given."""
    a = Archive()
    root = a.reserve()
    record = a.reserve()
    fields = {"filterName": a.add("lp"), "filterType": a.add(1), "dfFilterLengthN": a.add(25.0),
              "filterCoefficients": a.list([a.add(0.5), a.add(0.25)])}
    if edit:
        edit(a, fields)
    a.record(("BKLFilter", "NSObject"), fields, at=record)
    a.list([record], at=root)
    return a.dumps(**dumps)


def nested_lists(a, fields, levels, twice):
    inner = a.add(1)
    for _ in range(levels):
        inner = a.list([inner, inner] if twice else [inner])
    fields["filterCoefficients"] = inner


def set_field(key, value):
    def edit(a, fields):
        fields[key] = value if isinstance(value, UID) else a.add(value)
    return edit


def self_list(a, fields):
    me = a.reserve()
    a.list([me], at=me)
    fields["filterCoefficients"] = me


def patched_top(data, **values):
    """The file with trailer fields replaced: count, top, table (offset table offset)."""
    offset_size, ref_size, count, top, table = struct.unpack(">6xBBQQQ", data[-32:])
    count = values.get("count", count)
    top = values.get("top", top)
    table = values.get("table", table)
    offset_size = values.get("offset_size", offset_size)
    ref_size = values.get("ref_size", ref_size)
    return data[:-32] + struct.pack(">6xBBQQQ", offset_size, ref_size, count, top, table)


def self_holding_objects_array(data):
    """The $objects plist array made to hold itself."""
    objects, top = parse(data)
    biggest = max((i for i, o in enumerate(objects) if o[0] == "array"),
                  key=lambda i: len(objects[i][1]))
    objects[biggest] = ("array", objects[biggest][1] + [biggest])
    return layout(objects, top)


def xml_form(value):
    """The value with each UID as the XML form writes it, a {"CF$UID": n} dictionary."""
    if isinstance(value, UID):
        return {"CF$UID": value.data}
    if isinstance(value, dict):
        return {k: xml_form(v) for k, v in value.items()}
    if isinstance(value, list):
        return [xml_form(v) for v in value]
    return value


def bad_files():
    good = small_archive()
    rng = random.Random(20240607)
    xml = plistlib.dumps(xml_form(plistlib.loads(good)), fmt=plistlib.FMT_XML)
    deep = Archive()
    nested = []
    for _ in range(100):
        nested = [nested]
    deep.add(nested)
    return {
        "empty.bin": b"",
        "truncated.bplist": good[: len(good) // 2],
        "trailer_only.bplist": good[-40:],
        "garbage.bin": bytes(rng.randrange(256) for _ in range(300)),
        "magic_then_garbage.bplist": b"bplist00" + bytes(rng.randrange(256) for _ in range(200)),
        "xml_form.plist": xml,
        "not_an_archive.bplist": plistlib.dumps({"filterType": 1, "list": [1.0, 2.0]},
                                                fmt=plistlib.FMT_BINARY),
        "other_archiver.bplist": small_archive(archiver="NSArchiver"),
        "other_version.bplist": small_archive(version=100001),
        "version_real.bplist": small_archive(version=100000.0),
        "no_null.bplist": replace_raw(good, ascii_object("$null"), ascii_object("$nul")),
        "nil_root.bplist": small_archive(root=UID(0)),
        "root_is_record.bplist": small_archive(root=UID(2)),
        "root_past_objects.bplist": small_archive(root=UID(999)),
        "unknown_record_class.bplist": replace_raw(good, ascii_object("BKLFilter"),
                                                   ascii_object("BKLFiltre")),
        "class_nil.bplist": small_archive(set_field("filterType", {
            "NS.keys": [], "NS.objects": [], "$class": UID(0)})),
        "nsdictionary_field.bplist": small_archive(lambda a, f: f.update(filterType=a.add({
            "NS.keys": [], "NS.objects": [],
            "$class": a.cls(("NSDictionary", "NSObject"))}))),
        "nil_in_list.bplist": small_archive(lambda a, f: f.update(filterCoefficients=a.list(
            [a.add(1.0), UID(0)]))),
        "inline_field.bplist": small_archive(lambda a, f: f.update(filterType=1)),
        "data_field.bplist": small_archive(set_field("filterType", b"\x01\x02")),
        "bool_field.bplist": small_archive(set_field("filterType", True)),
        "integer_128_bits.bplist": small_archive(set_field("filterType", 2**64 - 1)),
        "uid_past_objects.bplist": small_archive(set_field("filterType", UID(500))),
        "list_holding_itself.bplist": small_archive(self_list),
        "record_holding_root.bplist": small_archive(set_field("filterType", UID(1))),
        "class_is_itself.bplist": small_archive(
            lambda a, f: f.update(filterType=a.add({"$class": UID(len(a.objects))}))),
        "lists_nested_too_deep.bplist": small_archive(lambda a, f: nested_lists(a, f, 40, False)),
        "shared_lists_doubling.bplist": small_archive(lambda a, f: nested_lists(a, f, 28, True)),
        "plist_nested_too_deep.bplist": deep.dumps(),
        "plist_cycle.bplist": self_holding_objects_array(good),
        "string_length_absurd.bplist": replace_raw(
            good, ascii_object("lp"), b"\x5f\x13" + (2**40).to_bytes(8, "big") + b"lp"),
        "ascii_high_byte.bplist": replace_raw(good, ascii_object("lp"), b"\x53lp\xe9"),
        "utf16_unpaired.bplist": replace_raw(good, ascii_object("lp"), b"\x62\xd8\x3d\x00\x41"),
        "array_count_huge.bplist": replace_raw(
            good, real64(0.5), b"\xaf\x13" + (2**62).to_bytes(8, "big") + b"\x00" * 8),
        "object_count_huge.bplist": patched_top(good, count=2**62),
        "top_past_objects.bplist": patched_top(good, top=200),
        "table_past_end.bplist": patched_top(good, table=len(good) + 10),
        "reference_width_9.bplist": patched_top(good, ref_size=9),
        "offset_width_0.bplist": patched_top(good, offset_size=0),
        "offset_width_9.bplist": patched_top(good, offset_size=9),
        "set_marker.bplist": replace_raw(good, real64(0.5), b"\xc1\x00"),
    }


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "tests", "fixtures", "archive")
    for folder, files in (("good", good_files()), ("bad", bad_files()), ("corpus", worst_files())):
        os.makedirs(os.path.join(out, folder), exist_ok=True)
        for name, data in files.items():
            with open(os.path.join(out, folder, name), "wb") as f:
                f.write(data)
        print("%s: %d files" % (folder, len(files)))


if __name__ == "__main__":
    main()
