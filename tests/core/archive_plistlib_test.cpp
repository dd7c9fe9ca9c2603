// Our writer checked by an independent reader: Python's plistlib decodes the archive we write,
// and the object graph it sees ($archiver, $version, $top, $null, class dictionaries, UIDs and
// values, reals as their bits) must be the one the records describe.
#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/KeyedArchive.h"
#include "support/TempDir.h"

using namespace tavrin;
namespace fs = std::filesystem;

namespace {

// Prints the archive's object graph, one line per fact, every value reached through its UID.
constexpr const char* kDumpScript = R"PY(
import plistlib, struct, sys
from plistlib import UID

archive = plistlib.load(open(sys.argv[1], "rb"))
objects = archive["$objects"]

def kind(v):
    return type(v).__name__

def cls(d):
    c = objects[d["$class"].data]
    return "%s[%s]" % (c["$classname"], ",".join(c["$classes"]))

def value(u):
    if not isinstance(u, UID):
        return "inline %s" % kind(u)
    if u.data == 0:
        return "nil"
    v = objects[u.data]
    if isinstance(v, bool):
        return "bool"
    if isinstance(v, int):
        return "int %d" % v
    if isinstance(v, float):
        return "real %s" % struct.pack(">d", v).hex()
    if isinstance(v, str):
        return "string %s" % v.encode("utf-8").hex()
    if isinstance(v, dict) and "NS.objects" in v:
        return "%s (%s)" % (cls(v), " ".join(value(e) for e in v["NS.objects"]))
    return "other %s" % kind(v)

out = ["archiver %s %s" % (kind(archive["$archiver"]), archive["$archiver"]),
       "version %s %s" % (kind(archive["$version"]), archive["$version"]),
       "top " + " ".join("%s=%s" % (k, "uid %d" % v.data if isinstance(v, UID) else kind(v))
                         for k, v in sorted(archive["$top"].items())),
       "null %s" % objects[0]]
root = objects[archive["$top"]["root"].data]
out.append("root %s" % cls(root))
for u in root["NS.objects"]:
    record = objects[u.data]
    out.append("record %s" % cls(record))
    for key in sorted(record):
        if key != "$class":
            out.append("  %s: %s" % (key, value(record[key])))
names = [o["$classname"] for o in objects if isinstance(o, dict) and "$classname" in o]
out.append("class dictionaries " + " ".join(sorted(names)))
print("\n".join(out))
)PY";

// Gives two lowercase digits per byte, as Python's bytes.hex() does, so "\xc3\x96l" becomes
// "c3966c". Reading the bytes as unsigned char matters: a negative char would be sign-extended and
// print as more than two digits. Comparing strings in hex keeps a null byte inside a value from
// disturbing the text of the dump.
std::string hexOf(const std::string& bytes) {
    std::string out;
    char two[3];
    for (unsigned char c : bytes) {
        std::snprintf(two, sizeof two, "%02x", c);
        out += two;
    }
    return out;
}

// The text the script's cls() builds for a list: the class name, then its chain in brackets. The
// root and nested arrays both use it.
const char* const kListClass = "NSMutableArray[NSMutableArray,NSArray,NSObject]";

// The C++ twin of value() in the script: both must produce the same words, so a change to one
// needs the same change in the other. Arrays recurse, so a list of 0 and 255 ends in "(int 0 int
// 255)".
std::string valueLine(const Object& value) {
    char text[64];
    switch (value.kind()) {
        case Object::Kind::Absent:
            return "nil";
        case Object::Kind::Integer:
            std::snprintf(text, sizeof text, "int %lld",
                          static_cast<long long>(value.integerValue()));
            return text;
        case Object::Kind::Real:
            // Sixteen digits, high byte first, match struct.pack(">d", v).hex(). The bits tell
            // -0.0 (8000000000000000) from 0.0, which a comparison by value would not.
            std::snprintf(
                text, sizeof text, "real %016llx",
                static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(value.doubleValue())));
            return text;
        case Object::Kind::String:
            return "string " + hexOf(value.stringValue());
        case Object::Kind::Array: {
            std::string line = std::string(kListClass) + " (";
            for (std::size_t i = 0; i < value.arrayValue().size(); ++i)
                line += (i ? " " : "") + valueLine(value.arrayValue()[i]);
            return line + ")";
        }
        case Object::Kind::Record:
            return "record";
    }
    return "";
}

// The graph the records describe, in the script's words.
std::string expectedDump(const std::vector<Record>& root) {
    // The root list is expected at index 1 because index 0 holds "$null", the target of every nil
    // reference.
    std::string out =
        "archiver str NSKeyedArchiver\nversion int 100000\ntop root=uid 1\nnull $null\nroot ";
    out += kListClass;
    out += "\n";
    // A set, because a class used by several records must have one class dictionary in the
    // archive. The script lists its names without removing repeats, so a dictionary written twice
    // shows up as a difference.
    std::set<std::string> classes{"NSMutableArray"};
    for (const Record& r : root) {
        out += "record " + r.className + "[" + r.className + ",NSObject]\n";
        classes.insert(r.className);
        // The script prints the keys sorted, so this loop has to meet the fields in that same
        // order for the lines to agree.
        for (const auto& [key, value] : r.fields)
            out += "  " + key + ": " + valueLine(value) + "\n";
    }
    out += "class dictionaries";
    for (const std::string& c : classes) out += " " + c;
    return out + "\n";
}

// The exit status is dropped: a command that fails shows up through its text, which differs from
// the expected dump. An empty result also stands for a pipe that could not be opened.
std::string run(const std::string& command) {
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, n);
    ::pclose(pipe);
    return out;
}

}  // namespace

TEST(ArchivePlistlib, PythonReadsTheGraphWeWrite) {
    if (std::system("python3 -c 'import plistlib' >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "python3 with plistlib is not installed: the independent reader check "
                        "cannot run";
    Array integers, samples;
    // The values sit at the edges of integer sizes: 255 is the last to fit one byte, 70000 needs
    // more than two, 2^40 more than four, and the negative ones need the sign kept.
    for (std::int64_t v : std::initializer_list<std::int64_t>{
             0, 255, 256, 70000, std::int64_t{1} << 40, -1, INT64_MIN, INT64_MAX})
        integers.push_back(Object::integer(v));
    // 300 distinct reals push the object count past 256, so references no longer fit in one byte.
    for (int i = 0; i < 300; ++i) samples.push_back(Object::real(i / 3.0 - 50.0));
    // The note's length is given as 8 because its text holds a null byte: 2 bytes, then "l", the
    // null, and 4 bytes. Without the length the string would end after "l".
    const std::vector<Record> root{
        Record{"BKLFilter",
               {{"filterName", Object()},
                {"filterType", Object::integer(2)},
                {"dfFilterLengthN", Object::real(25.0)},
                {"dfGimeldbHigh", Object::real(-1.0)},
                {"dfPassbandRipple", Object::real(-0.0)},
                {"dfDynamicRange", Object::real(4.9e-324)},
                {"dfThetaCutoffFreqNormalized", Object::real(0.7)},
                {"integerCoefficients", Object::array(integers)},
                {"note", Object::string(std::string("\xc3\x96l\0\xf0\x9f\x93\x88", 8))}}},
        Record{"BKLSignal",
               {{"samplingFreq", Object::real(300.0)},
                {"sampledSignalArray", Object::array(samples)}}},
    };
    const test::TempDir temp;
    const fs::path& dir = temp.path();
    ASSERT_TRUE(archiveRootObject(root, dir / "archive.signal"));
    // The unnamed stream is closed at the end of this statement, so the script is complete on disk
    // before Python opens it.
    std::ofstream(dir / "dump.py") << kDumpScript;
    // Standard error is merged in, so a Python traceback appears in the failed comparison below.
    const std::string seen = run("python3 '" + (dir / "dump.py").string() + "' '" +
                                 (dir / "archive.signal").string() + "' 2>&1");
    EXPECT_EQ(seen, expectedDump(root));
}
