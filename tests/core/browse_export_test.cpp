// The coefficient export: its rows, its texts, its file and its refusals.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <regex>
#include <set>
#include <sstream>

#include "browse/BKLFirExportModel.h"
#include "browse/export_literals.h"
#include "browse/fir_export_text.h"
#include "filter/BKLFilter.h"
#include "filter/BKLFilterDesignerModel.h"
#include "filter/filter_keys.h"
#include "platform/DesignRecord.h"
#include "support/CliRun.h"
#include "support/FilterWindowRecorder.h"
#include "support/TempDir.h"

using namespace tavrin;
namespace fs = std::filesystem;

namespace {

// Binary mode keeps every byte as written, so sizes and line breaks can be compared exactly. A
// file that cannot be opened reads as an empty text.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A record holding only what the export reads.
BKLFilter smallFilter(const std::vector<std::int64_t>& taps, int width) {
    BKLFilter f;
    f.setFilterType(Object::integer(kLowPass));
    f.setWindowType(Object::integer(kHammingWindow));
    f.setFilterWidth(Object::integer(width));
    f.setUnitsType(Object::integer(kFilterUnitsKHz));
    f.setDfThetaSamplingFreq(Object::real(300));
    // The cutoff is a fraction of half the sampling rate: 25 / 150 at a rate of 300 gives back 25,
    // which the header test expects as "cutoff 25.00000 KHz".
    f.setDfThetaCutoffFreqNormalized(Object::real(25.0 / 150.0));
    // The stored length follows the list, so the two agree unless a test changes one of them
    // afterwards.
    f.setDfFilterLengthN(Object::real(static_cast<double>(taps.size())));
    f.setDfBetaUpsilon(Object::real(0.0));
    Array list;
    for (std::int64_t t : taps) list.push_back(Object::integer(t));
    f.setIntegerCoefficients(Object::array(list));
    return f;
}

// The designer saves into the library and the export model reads from the same one, so a test can
// design, save and export without further set-up. Exported files go into the temporary folder
// beside the library.
class Export : public ::testing::Test {
protected:
    Export() : library(dir.path() / "Tavrin"), model(library), designer(&window) {
        library.create();
        designer.setLibrary(&library);
    }

    // Designs and saves a Hamming filter (a low pass at 0.3 unless told) of the given taps and
    // width index.
    void saveDesign(const std::string& name, int taps, int width, int type = kLowPass) {
        designer.designFilterWithParameters({{keys::kFpUnits, Object::integer(kFilterUnitsNorm)},
                                             {keys::kFpFilterType, Object::integer(type)},
                                             {keys::kFpFilterWidth, Object::integer(width)},
                                             {keys::kFpWindowType, Object::integer(kHammingWindow)},
                                             {keys::kFpSamplingFreq, Object::real(0)},
                                             {keys::kFpCutoffFreq, Object::real(0.3)},
                                             {keys::kFpCenterFreq, Object::real(0)},
                                             {keys::kFpFilterLength, Object::real(taps)},
                                             {keys::kFpBetaUpsilon, Object::real(0)}});
        // A fatal assertion leaves only this helper, not the test that called it. The test goes
        // on, and its later checks fail as well.
        ASSERT_TRUE(designer.saveFilterDesignWithFileName(name));
    }
    fs::path filterPath(const std::string& name) {
        return library.folder(DesignFolder::Filter) / (name + ".filt");
    }

    // Declared first because the library's path is built from it. Members are destroyed in reverse
    // order, so the folder outlives everything that refers to it.
    test::TempDir dir;
    DesignLibrary library;
    BKLFirExportModel model;
    test::FilterWindowRecorder window;
    BKLFilterDesignerModel designer;
};

TEST_F(Export, A25TapSixteenBitDesignGivesOneLineOf25IntegersAnd24Commas) {
    saveDesign("lp", 25, widthIndexOfBits(16));
    const fs::path out = dir.path() / "coeffs.csv";
    const auto outcome = model.openFilterFile("lp.filt", out);
    ASSERT_TRUE(outcome.written) << outcome.reason;

    const std::string text = readFile(out);
    EXPECT_EQ(std::count(text.begin(), text.end(), ','), 24);
    // The allowed characters leave out blanks and line breaks, so this also proves that the text
    // is a single line with no line break at its end.
    EXPECT_EQ(text.find_first_not_of("-0123456789,"), std::string::npos) << text;
    ASSERT_FALSE(text.empty());
    // Ending in a digit rules out a comma after the last value.
    EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(text.back())));
    std::string expected;
    // Built from the coefficients the designer still holds in memory, while the export read them
    // from the saved file, so the comparison covers saving, loading and writing together.
    for (std::int32_t c : designer.integerCoefficients())
        expected += (expected.empty() ? "" : ",") + std::to_string(c);
    EXPECT_EQ(text, expected);
    // A list of zeros would pass the checks above if the designer had produced zeros too.
    EXPECT_NE(expected.find_first_not_of("0,"), std::string::npos) << "all zero";
    // Nothing else was left in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
}

TEST(ExportText, TheThreeFormatsOfAFiveTapDesign) {
    const BKLFilter f = smallFilter({-3, 12, 40, 12, -3}, widthIndexOfBits(12));
    EXPECT_EQ(firExportText(f, "lp", FirExportFormat::Csv).text, "-3,12,40,12,-3");
    // Nine digits, two signs and three more commas than one make up "-3,12,40,12,-3": 10
    // characters for the five numbers and 4 commas. A size of 14 therefore leaves no room for a
    // line break.
    EXPECT_EQ(firExportText(f, "lp", FirExportFormat::Csv).text.size(), 14u);

    const std::string coe = firExportText(f, "lp", FirExportFormat::Coe).text;
    EXPECT_NE(coe.find("\nradix=10;\ncoefdata=-3,12,40,12,-3;\n"), std::string::npos) << coe;
    // Searching backwards from position 0 can only match at the very start, so this is a "starts
    // with" test.
    EXPECT_EQ(coe.rfind("; ", 0), 0u) << "a comment line first";
    // Three line breaks mean one comment line, the radix and the list, each ended by a break.
    EXPECT_EQ(std::count(coe.begin(), coe.end(), '\n'), 3) << coe;

    const std::string header = firExportText(f, "lp", FirExportFormat::CHeader).text;
    // The parts cover the code (include, length macro, array) and the comments (type, window,
    // length, width, cutoff). A width of 12 bits is held in int16_t, and the macro takes the name
    // in capitals.
    for (const char* part :
         {"#include <stdint.h>", "#define FIR_LP_TAPS 5\n",
          "static const int16_t fir_lp[FIR_LP_TAPS] = {", "-3, 12, 40, 12, -3", "Low Pass",
          "Hamming window", "5 taps", "12-bit", "cutoff 25.00000 KHz"})
        EXPECT_NE(header.find(part), std::string::npos) << part << "\n" << header;
}

// The lines of a text, without their line breaks.
std::vector<std::string> linesOf(const std::string& text) {
    // getline drops the break it stops at, so a text ending in a line break yields no extra empty
    // line.
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(ExportText, NoLineEndsInABlankInAnyFormat) {
    // More taps than one line holds, so the header breaks its list.
    const BKLFilter f = smallFilter({-3, 1, 4, -1, 5, 9, -2, 6, 5, 3, 5, 8, -9, 7, 9, 3, -2}, 5);
    for (FirExportFormat format :
         {FirExportFormat::Csv, FirExportFormat::CHeader, FirExportFormat::Coe}) {
        const std::string text = firExportText(f, "taps 17", format).text;
        ASSERT_FALSE(text.empty());
        // Empty lines are let through first, since back() must not be called on an empty string.
        for (const std::string& line : linesOf(text))
            EXPECT_TRUE(line.empty() || (line.back() != ' ' && line.back() != '\t'))
                << "[" << line << "]\n"
                << text;
    }
}

// The names a header declares: its guard, its length macro and its array.
struct HeaderNames {
    std::string guard, taps, array;
};
// Finds the names by the way their lines begin. One that is not found stays empty, so callers
// check for empty names before using them.
HeaderNames namesIn(const std::string& header) {
    HeaderNames names;
    for (const std::string& line : linesOf(header)) {
        if (line.starts_with("#ifndef ")) names.guard = line.substr(8);
        // The blank after "_TAPS" selects the length macro and passes over the guard's own define.
        // In "#define FIR_LP_TAPS 5" the name runs from position 8 to the next blank, giving
        // "FIR_LP_TAPS".
        if (line.starts_with("#define ") && line.find("_TAPS ") != std::string::npos)
            names.taps = line.substr(8, line.find(' ', 8) - 8);
        // "static const " is 13 characters long, so the blank searched for from there is the one
        // after the type, whether int8_t, int16_t or int32_t. The name runs from there to the "[".
        // An array of doubles does not match and leaves the name empty; the test of double headers
        // uses tokenAfter instead.
        if (line.starts_with("static const int")) {
            const std::size_t start = line.find(' ', 13) + 1;
            names.array = line.substr(start, line.find('[') - start);
        }
    }
    return names;
}

TEST(ExportText, NamesThatMapToOneIdentifierGetDistinctOnes) {
    const BKLFilter f = smallFilter({1, 2, 1}, 5);
    // A name C can spell as it stands keeps its identifier and its macros as they read.
    const HeaderNames plain = namesIn(firExportText(f, "lp_25", FirExportFormat::CHeader).text);
    EXPECT_EQ(plain.guard, "FIR_LP_25_H");
    EXPECT_EQ(plain.taps, "FIR_LP_25_TAPS");
    EXPECT_EQ(plain.array, "fir_lp_25");

    // Blanks, signs and capitals would otherwise meet in one identifier or one macro.
    const char* twins[] = {"a b", "a-b", "a_b", "a.b", "A_b", "a b ", "lp", "LP", "Lp"};
    // Each kind of name has its own set, because two names can differ as arrays and still meet as
    // macros: "lp" and "LP" are distinct in C, but both read FIR_LP in capitals.
    std::set<std::string> guards, taps, arrays;
    for (const char* name : twins) {
        const HeaderNames names = namesIn(firExportText(f, name, FirExportFormat::CHeader).text);
        EXPECT_FALSE(names.guard.empty() || names.taps.empty() || names.array.empty()) << name;
        guards.insert(names.guard);
        taps.insert(names.taps);
        arrays.insert(names.array);
    }
    // A set drops repeats, so reaching the number of design names proves that no two of them share
    // a guard. The next two lines do the same for macros and arrays.
    EXPECT_EQ(guards.size(), std::size(twins));
    EXPECT_EQ(taps.size(), std::size(twins));
    EXPECT_EQ(arrays.size(), std::size(twins));
    // The mark added to a mapped name is short.
    const HeaderNames spaced = namesIn(firExportText(f, "a b", FirExportFormat::CHeader).text);
    // The readable part stays in front, followed by exactly eight hexadecimal digits, so "a b" is
    // still recognisable as fir_a_b_ in the header.
    EXPECT_TRUE(std::regex_match(spaced.array, std::regex("fir_a_b_[0-9a-f]{8}"))) << spaced.array;
}

// A scale relates the integers to the double coefficients. The three records give nothing to
// derive it from: no double list at all, two doubles beside five integers, and five zeros.
TEST(ExportText, NoScaleIsMadeUpWithoutTheDoubleCoefficients) {
    BKLFilter f = smallFilter({-3, 12, 40, 12, -3}, widthIndexOfBits(12));
    BKLFilter shorter = f;
    shorter.setFilterCoefficients(Object::array({Object::real(0.1), Object::real(0.4)}));
    BKLFilter zero = f;
    zero.setFilterCoefficients(Object::array(Array(5, Object::real(0))));
    for (const BKLFilter& record : {f, shorter, zero}) {
        const std::string header = firExportText(record, "lp", FirExportFormat::CHeader).text;
        EXPECT_NE(header.find("#define FIR_LP_TAPS 5"), std::string::npos) << header;
        // The integer array is declared with an integer type, so in these headers a "static const
        // double" could only be a scale.
        EXPECT_EQ(header.find("static const double"), std::string::npos) << header;
    }
}

TEST(ExportText, TheNarrowestIntegerTypeThatHoldsWidthAndValues) {
    struct Case {
        int bits;
        std::vector<std::int64_t> taps;
        const char* type;
    };
    // Both the width and the values count. Nine bits ask for int16_t although 3 and -3 would fit
    // int8_t, and 32768 asks for int32_t although the design says 16 bits, since int16_t ends at
    // 32767.
    const Case cases[] = {{8, {-128, 127}, "int8_t"},
                          {9, {-3, 3}, "int16_t"},
                          {16, {-32768, 32767}, "int16_t"},
                          {16, {32768, 0}, "int32_t"},
                          {20, {1, 2}, "int32_t"}};
    for (const Case& c : cases) {
        const std::string header = firExportText(smallFilter(c.taps, widthIndexOfBits(c.bits)), "x",
                                                 FirExportFormat::CHeader)
                                       .text;
        EXPECT_NE(header.find(std::string("static const ") + c.type + " fir_x["), std::string::npos)
            << c.bits << " bits\n"
            << header;
    }
}

TEST(ExportText, RefusesDoubleDesignsAndListsThatAreNoIntegers) {
    // The width alone decides here: the list holds valid integers, yet the design is refused
    // because its width says double.
    EXPECT_EQ(
        firExportText(smallFilter({0, 0, 0}, kWidthDouble), "d", FirExportFormat::Csv).refusal,
        "Filter Coefficient Width must be an Integer Value (Not Floating Point)");
    BKLFilter halves = smallFilter({1, 2}, 5);
    // One element of 1.5 is enough to refuse the whole list; the valid 2 beside it is not exported
    // alone.
    halves.setIntegerCoefficients(Object::array({Object::real(1.5), Object::integer(2)}));
    BKLFilter words = smallFilter({1, 2}, 5);
    // A text that looks like a number is not taken as one.
    words.setIntegerCoefficients(Object::array({Object::string("1")}));
    for (const BKLFilter& f : {halves, words, smallFilter({}, 5)}) {
        const FirExportText t = firExportText(f, "x", FirExportFormat::Csv);
        EXPECT_TRUE(t.text.empty());
        EXPECT_EQ(t.refusal, "The filter design holds no integer coefficients.");
    }
    // A request the designer would refuse to open is no design to export: a length that is not a
    // number left the comments with an empty tap count.
    BKLFilter noLength = smallFilter({1, 2, 1}, 5);
    noLength.setDfFilterLengthN(Object::real(std::nan("")));
    BKLFilter noWindow = smallFilter({1, 2, 1}, 5);
    noWindow.setWindowType(Object::integer(42));
    // Three ways for the parameters to fail while the integer list is valid: a length that is not
    // a number, an unknown window type and an unknown width index. The refusal must come in the
    // plain CSV too, which prints none of these parameters.
    for (const BKLFilter& f : {noLength, noWindow, smallFilter({1}, 99)}) {
        for (const FirExportFormat format : {FirExportFormat::Csv, FirExportFormat::CHeader}) {
            const FirExportText t = firExportText(f, "x", format);
            EXPECT_TRUE(t.text.empty());
            EXPECT_EQ(t.refusal, "The filter design's parameters are missing or not finite numbers.");
        }
    }
    // Whole reals, as another writer may store them, are integers.
    BKLFilter reals = smallFilter({1, 2}, 5);
    // The real -4.0 is written as "-4", without a decimal point, so the reader of the file cannot
    // tell how it was stored.
    reals.setIntegerCoefficients(Object::array({Object::real(-4.0), Object::integer(2)}));
    EXPECT_EQ(firExportText(reals, "x", FirExportFormat::Csv).text, "-4,2");
}

// Runs a shell command line; its exit status.
int run(const std::string& line) {
    // system() returns a wait status, not the exit code, so it has to be unpacked. A command ended
    // by a signal gives -1, which no caller takes for success.
    const int status = std::system(line.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A token of a header that follows a prefix, up to the next blank, "[" or "=".
std::string tokenAfter(const std::string& header, const std::string& prefix) {
    // For "static const double fir_lp_scale = 0.5;" and the prefix "static const double " this
    // gives "fir_lp_scale"; for an array it stops at the "[". A prefix that does not occur gives
    // an empty text, which the callers check.
    const std::size_t at = header.find(prefix);
    if (at == std::string::npos) return {};
    const std::size_t start = at + prefix.size();
    return header.substr(start, header.find_first_of(" [=", start) - start);
}

TEST_F(Export, AHeaderCompilesAndHoldsTheSameIntegersItsLengthAndItsScale) {
    if (run("command -v cc > /dev/null 2>&1") != 0) GTEST_SKIP() << "no C compiler";
    // Design names are no C identifiers: spaces, signs, a leading digit, a keyword, and two names
    // that differ in a sign only, included side by side.
    // A high pass too, whose negative centre tap outweighs its largest.
    struct Design {
        const char* name;
        int taps;
        int bits;
        int type = kLowPass;
    };
    // The widths 8, 12, 16 and 20 bits bring all three integer types into one program.
    const Design designs[] = {{"lp 25-tap", 25, 16}, {"3rd", 31, 8},  {"int", 27, 20},
                              {"a b", 25, 12},       {"a-b", 29, 12}, {"hp", 25, 12, kHighPass}};
    std::ofstream program(dir.path() / "print.c");
    std::string expected;
    std::vector<std::string> arrays;
    std::set<std::string> guards;
    for (const Design& design : designs) {
        SCOPED_TRACE(design.name);
        saveDesign(design.name, design.taps, widthIndexOfBits(design.bits), design.type);
        const std::string file = std::string(design.name) + ".filt";
        // Headers are numbered rather than named after the design, so blanks and signs in a design
        // name stay out of the file names and the include lines.
        const fs::path header = dir.path() / (std::to_string(arrays.size()) + ".h");
        ASSERT_TRUE(model.openFilterFile(file, header, FirExportFormat::CHeader).written);
        const std::string text = readFile(header);
        // Each header is first checked by itself, which shows that it brings its own includes and
        // does not lean on one that happens to come earlier. With -Werror a mere warning fails the
        // test.
        ASSERT_EQ(
            run("cc -std=c99 -Wall -Wextra -Werror -fsyntax-only -x c '" + header.string() + "'"),
            0)
            << text;
        const HeaderNames names = namesIn(text);
        const std::string scale = tokenAfter(text, "static const double ");
        ASSERT_FALSE(names.array.empty() || names.taps.empty() || scale.empty()) << text;
        // Two equal guards would make the compiler skip the second header without a word, so they
        // are collected and counted after the loop.
        guards.insert(names.guard);
        arrays.push_back(names.array);
        program << "#include \"" << header.string() << "\"\n";
        // A macro is expanded where it is used, so these lines may name printf and PRINT before
        // either is declared; both are known by the time main uses them. Seventeen significant
        // digits are enough for the scale to read back as the same double.
        program << "#define PRINT_" << arrays.size() << " printf(\"%d %.17g\\n\", (int)"
                << names.taps << ", " << scale << "); PRINT(" << names.array << ")\n";
        ASSERT_TRUE(model.openFilterFile(file, dir.path() / "c.csv").written);
        // The word "scale" stands in place of the number, which is checked against a tolerance
        // later. The integers must match the CSV of the same design exactly.
        expected +=
            std::to_string(design.taps) + " scale\n" + readFile(dir.path() / "c.csv") + "\n";
    }
    EXPECT_EQ(guards.size(), std::size(designs));
    program
        << "#include <stdio.h>\n#define PRINT(a) for (unsigned i = 0; i < sizeof a / sizeof a[0]; "
           "++i) printf(i ? \",%ld\" : \"%ld\", (long)a[i]); printf(\"\\n\");\n"
           "int main(void) {\n";
    for (std::size_t i = 1; i <= arrays.size(); ++i) program << "    PRINT_" << i << "\n";
    program << "    return 0;\n}\n";
    // Closing writes out what is still buffered; without it the compiler could see a truncated
    // program.
    program.close();
    const std::string exe = (dir.path() / "print").string();
    // All headers meet in one translation unit here, so an array, macro or scale name used twice
    // would stop the build.
    ASSERT_EQ(run("cc -std=c99 -Wall -Wextra -Werror '" + (dir.path() / "print.c").string() +
                  "' -o '" + exe + "'"),
              0);
    ASSERT_EQ(run("'" + exe + "' > '" + exe + ".out'"), 0);

    // Each design printed its length, its scale and its integers; the scale is checked against
    // the double coefficients the design saved: h[n] = integer[n] * scale to within half a step.
    std::istringstream printed(readFile(exe + ".out"));
    std::string got;
    for (const Design& design : designs) {
        SCOPED_TRACE(design.name);
        int taps = 0;
        double scale = 0;
        std::string integers;
        // The integers are printed with commas and no blanks, so one extraction reads the whole
        // list as a single token.
        printed >> taps >> scale >> integers;
        got += std::to_string(taps) + " scale\n" + integers + "\n";
        const auto saved =
            readDesignFile<BKLFilter>(*library.designPath(DesignFolder::Filter, design.name));
        ASSERT_TRUE(saved);
        const Array& h = saved->filterCoefficients().arrayValue();
        const Array& q = saved->integerCoefficients().arrayValue();
        ASSERT_EQ(h.size(), q.size());
        double largest = 0;
        std::int64_t largestInteger = 0;
        for (std::size_t n = 0; n < h.size(); ++n) {
            // The scale is the value of one integer step. Rounding to the nearest integer is off
            // by at most half a step, and the factor 1 + 1e-9 leaves room for rounding in the
            // multiplication itself.
            EXPECT_NEAR(h[n].doubleValue(), q[n].doubleValue() * scale, 0.5 * scale * (1 + 1e-9))
                << n;
            largest = std::max(largest, std::fabs(h[n].doubleValue()));
            // Absolute values, because in the high pass the coefficient of largest size is
            // negative.
            largestInteger = std::max(largestInteger, std::abs(q[n].integerValue()));
        }
        // Ties the scale to the peak: the largest integer times the scale has to land within half
        // a step of the largest coefficient.
        EXPECT_NEAR(scale * static_cast<double>(largestInteger), largest, 0.5 * scale);
    }
    EXPECT_EQ(got, expected);
}

TEST_F(Export, RowsNameTheFileAndShowTypeLengthAndWidth) {
    saveDesign("lp", 25, widthIndexOfBits(16));
    // Carries the right extension but cannot be decoded. It must give no row, while
    // validFilterFileNames still lists it, hence 1 row and 2 names.
    std::ofstream(filterPath("broken")) << "no archive";
    const auto& rows = model.getFirExportFileArray();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text("filename"), "lp.filt");
    EXPECT_EQ(rows[0].text("filter"), "Low Pass");
    EXPECT_EQ(rows[0].text("length"), "25");
    EXPECT_EQ(rows[0].text("width"), "16-bit");
    // These columns must be absent, which is not the same as holding an empty text.
    for (const char* empty : {"fs", "window", "fcutoff", "units"})
        EXPECT_TRUE(rows[0].valueForKey(empty).isAbsent()) << empty;
    EXPECT_EQ(model.validFilterFileNames().size(), 2u);
}

TEST_F(Export, AFailedExportSaysWhyAndLeavesTheFileThereAsItWas) {
    saveDesign("lp", 25, widthIndexOfBits(16));
    saveDesign("double", 25, kWidthDouble);
    const fs::path kept = dir.path() / "kept.csv";
    std::ofstream(kept) << "earlier export";
    // A folder stands at the very path of the export. The file inside shows afterwards that it was
    // neither replaced nor emptied.
    const fs::path folderInTheWay = dir.path() / "folder.csv";
    fs::create_directory(folderInTheWay);
    std::ofstream(folderInTheWay / "inside") << "x";

    struct Case {
        const char* name;
        std::string file;
        fs::path out;
        std::string reason;
    };
    // The first two cases fail because of the design and aim at a file that exists, so they show
    // that a refusal leaves earlier content alone. The last two use a valid design and fail
    // because of the target.
    const Case cases[] = {
        {"gone", "gone.filt", kept,
         "the filter file \u201Cgone.filt\u201D is missing or cannot be read"},
        {"double", "double.filt", kept,
         "Filter Coefficient Width must be an Integer Value (Not Floating Point)"},
        {"noFolder", "lp.filt", dir.path() / "nowhere" / "x.csv", "the folder does not exist"},
        {"folderInTheWay", "lp.filt", folderInTheWay, "is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto outcome = model.openFilterFile(c.file, c.out);
        EXPECT_FALSE(outcome.written);
        EXPECT_EQ(outcome.reason, c.reason);
    }
    EXPECT_EQ(readFile(kept), "earlier export");
    EXPECT_EQ(readFile(folderInTheWay / "inside"), "x");

    if (::geteuid() != 0) {  // permissions bind every user but root
        const fs::path locked = dir.path() / "locked";
        fs::create_directory(locked);
        std::ofstream(locked / "lp.csv") << "earlier export";
        // Read and execute without write: files in the folder can still be opened and listed, but
        // none can be created, renamed or removed there.
        fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
        const auto outcome = model.openFilterFile("lp.filt", locked / "lp.csv");
        // Restored before the checks, so that the folder can be cleaned up at the end even when
        // one of them fails.
        fs::permissions(locked, fs::perms::owner_all);
        EXPECT_FALSE(outcome.written);
        EXPECT_EQ(outcome.reason, "the folder is read-only");
        EXPECT_EQ(readFile(locked / "lp.csv"), "earlier export");
    }
    // What is left in the folder is what was put there: no temporary file.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()),
              fs::exists(dir.path() / "locked") ? 4 : 3);
}

TEST(ExportPath, TheExtensionIsAppendedOnlyWhenTheNameLacksIt) {
    // Case is ignored when the extension is compared, so "lp.CSV" stays as it is. Another format's
    // extension counts as part of the name and gives "lp.csv.coe". A name that is nothing but
    // ".csv" counts as having it, although std::filesystem reports no extension for such a name.
    const std::tuple<const char*, FirExportFormat, const char*> cases[] = {
        {"/d/coeffs", FirExportFormat::Csv, "/d/coeffs.csv"},
        {"/d/lp.csv", FirExportFormat::Csv, "/d/lp.csv"},
        {"/d/lp.CSV", FirExportFormat::Csv, "/d/lp.CSV"},
        {"/d/lp.csv", FirExportFormat::Coe, "/d/lp.csv.coe"},
        {"/d/taps", FirExportFormat::CHeader, "/d/taps.h"},
        {"/d/taps.h", FirExportFormat::CHeader, "/d/taps.h"},
        {"/d/.csv", FirExportFormat::Csv, "/d/.csv"},
    };
    for (const auto& [path, format, expected] : cases)
        EXPECT_EQ(exportPathWithExtension(path, format).string(), expected) << path;
}

// The command's --format words and the formats they name.
const std::pair<const char*, FirExportFormat> kFormatWords[] = {
    {"csv", FirExportFormat::Csv},  {"c", FirExportFormat::CHeader},
    {"coe", FirExportFormat::Coe},  {"py", FirExportFormat::Python},
    {"m", FirExportFormat::Matlab}, {"json", FirExportFormat::Json},
};

TEST_F(Export, TheCommandWritesTheSameTexts) {
    saveDesign("lp", 25, widthIndexOfBits(16));
    const std::string filter = "'" + filterPath("lp").string() + "'";
    for (const auto& [word, format] : kFormatWords) {
        SCOPED_TRACE(word);
        const fs::path expected = dir.path() / "expected";
        // The model's file is the reference for both forms of the command: printed to standard
        // output and written with --out. It is written anew for each format.
        ASSERT_TRUE(model.openFilterFile("lp.filt", expected, format).written);
        const test::CliRun printed = test::runCli("export " + filter + " --format " + word);
        EXPECT_EQ(printed.status, 0);
        EXPECT_EQ(printed.out, readFile(expected));
        const fs::path out = dir.path() / (std::string("out.") + word);
        const test::CliRun written = test::runCli("export " + filter + " --format " + word +
                                                  " --out '" + out.string() + "'");
        EXPECT_EQ(written.status, 0);
        // With --out the coefficients go to the file, and standard output carries a report
        // instead.
        EXPECT_NE(written.out.find("\"exported\""), std::string::npos) << written.out;
        EXPECT_EQ(readFile(out), readFile(expected));
    }
    saveDesign("double", 25, kWidthDouble);
    const std::string doubleFilter = "'" + filterPath("double").string() + "'";
    // Without --double a design of double width has no integers to export, so the command fails
    // with 1.
    EXPECT_EQ(test::runCli("export " + doubleFilter).status, 1);
    // With --double both designs export their double coefficients in every format but coe.
    for (const auto& [name, file] : {std::pair{"lp", filter}, std::pair{"double", doubleFilter}}) {
        const auto record = readDesignFile<BKLFilter>(filterPath(name));
        ASSERT_TRUE(record);
        for (const auto& [word, format] : kFormatWords) {
            SCOPED_TRACE(std::string(name) + " --double --format " + word);
            const test::CliRun printed =
                test::runCli("export " + file + " --double --format " + word);
            // Coefficient files take integers only. The command reports this with status 2 and
            // prints nothing, so no partial text can reach a redirected file.
            if (format == FirExportFormat::Coe) {
                EXPECT_EQ(printed.status, 2);
                EXPECT_EQ(printed.out, "");
                continue;
            }
            EXPECT_EQ(printed.status, 0);
            // Made directly from the saved record under the same design name, because some formats
            // write the name into their text.
            const FirExportText text =
                firExportText(*record, name, format, FirExportNumbers::Doubles);
            ASSERT_EQ(text.refusal, "");
            EXPECT_EQ(printed.out, text.text);
        }
    }
    // The two kinds of failure have their own status: 1 when a design or an output folder does not
    // exist, 2 when the command line asks for something it cannot do, such as an unknown format.
    EXPECT_EQ(test::runCli("export '" + filterPath("none").string() + "'").status, 1);
    EXPECT_EQ(test::runCli("export " + filter + " --format xml").status, 2);
    EXPECT_EQ(
        test::runCli("export " + filter + " --out '" + (dir.path() / "no" / "x").string() + "'")
            .status,
        1);
}

// The output of a shell command line, or nullopt when it exits with another status than 0.
std::optional<std::string> outputOf(const std::string& line) {
    // Tells a command that failed from one that printed nothing: the first gives nullopt, the
    // second an empty text.
    FILE* pipe = popen(line.c_str(), "r");
    if (!pipe) return std::nullopt;
    std::string out;
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    // pclose waits for the command to end and returns its wait status, so the output is accepted
    // only once the command is known to have succeeded.
    const int status = pclose(pipe);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return out;
}

// A number token read as a whole by strtod (decimal or hexadecimal); nullopt for anything else.
std::optional<double> readNumber(const std::string& token) {
    if (token.empty()) return std::nullopt;
    char* end = nullptr;
    const double x = std::strtod(token.c_str(), &end);
    // strtod stops at the first character it cannot use, so the end pointer has to reach the end
    // of the token. "0x1p-1" gives 0.5, while "1.5x" gives nullopt instead of 1.5.
    if (end != token.c_str() + token.size()) return std::nullopt;
    return x;
}

// The numbers listed between the first `open` and the next `close` of a text, separated by
// commas, blanks, line breaks and MATLAB continuations ("..."); nullopt when a token is no number.
std::optional<std::vector<double>> numbersIn(const std::string& text, const std::string& open,
                                             char close) {
    // An empty opening text matches at position 0. Together with a closing null character, which
    // the text does not hold, this makes the whole text the list, as the CSV entry of kListPlaces
    // needs.
    const std::size_t start = text.find(open);
    if (start == std::string::npos) return std::nullopt;
    const std::size_t from = start + open.size();
    std::string list = text.substr(from, text.find(close, from) - from);
    // Has to happen before the split: three dots standing alone would otherwise be a token that is
    // no number and would reject the list.
    for (std::size_t at; (at = list.find("...")) != std::string::npos;) list.replace(at, 3, " ");
    std::replace_if(
        list.begin(), list.end(), [](char c) { return c == ',' || c == '\n'; }, ' ');
    std::vector<double> numbers;
    std::istringstream tokens(list);
    for (std::string token; tokens >> token;) {
        const auto x = readNumber(token);
        // A single unreadable token rejects the whole list, so stray text between the numbers
        // cannot go unnoticed. A list without tokens gives an empty vector, not nullopt.
        if (!x) return std::nullopt;
        numbers.push_back(*x);
    }
    return numbers;
}

// The number that follows `prefix` in a text, up to a ";", "," or line break.
std::optional<double> numberAfter(const std::string& text, const std::string& prefix) {
    const std::size_t at = text.find(prefix);
    if (at == std::string::npos) return std::nullopt;
    // For the prefix "\nscale = " and a line "scale = 0.25" the token is "0.25". The line break in
    // the prefix ties the match to the start of a line, so the word inside a comment is not picked
    // up.
    const std::size_t from = at + prefix.size();
    return readNumber(text.substr(from, text.find_first_of(";,\n", from) - from));
}

// Where each format lists its numbers, and where it gives the scale of the integers.
struct ListPlace {
    FirExportFormat format;
    const char* open;
    char close;
    const char* scale;  // prefix of the scale, "" for none
    bool doubles;       // whether it takes the double coefficients
};
// One row per format, so the tests that read every format back can share numbersIn and
// numberAfter. The JSON opening is just ": [" because the list has one key for integers and
// another for doubles. A new format needs a row here to be covered by those tests.
const ListPlace kListPlaces[] = {
    {FirExportFormat::Csv, "", '\0', "", true},
    {FirExportFormat::Coe, "coefdata=", ';', "", false},
    {FirExportFormat::CHeader, "] = {", '}', "_scale = ", true},
    {FirExportFormat::Python, "h = [", ']', "\nscale = ", true},
    {FirExportFormat::Matlab, "h = [", ']', "\nscale = ", true},
    {FirExportFormat::Json, ": [", ']', "\"scale\": ", true},
};

// Whether two lists hold the same doubles, bit for bit (so -0.0 is not 0.0).
bool sameBits(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](double x, double y) {
               // Comparing with == would take -0.0 for 0.0; comparing bits does not.
               return std::bit_cast<std::uint64_t>(x) == std::bit_cast<std::uint64_t>(y);
           });
}

std::vector<double> doublesOf(const Object& list) {
    // Works for lists of integers as well. Values of the widths used here convert to double
    // exactly, so the bitwise comparison remains valid for them.
    std::vector<double> values;
    for (const Object& element : list.arrayValue()) values.push_back(element.doubleValue());
    return values;
}

// Python's reading of an exported script: one line per element of h, "int 12" or "float 0.5"
// (repr, which reads back as the same double), then "scale ..." when the script sets it.
std::optional<std::string> pythonReading(const fs::path& script) {
    // The script runs in a dictionary of its own, which then shows what it defined. It is read as
    // bytes, so Python applies its own rules for the encoding of source text. An error in the
    // script ends Python with a status other than 0 and gives nullopt.
    return outputOf(
        "python3 -c 'import sys; ns = {}; src = open(sys.argv[1], \"rb\").read(); "
        "exec(compile(src, sys.argv[1], \"exec\"), ns); "
        "[print(type(x).__name__, repr(x)) for x in ns[\"h\"]]; "
        "\"scale\" in ns and print(\"scale\", repr(ns[\"scale\"]))' '" +
        script.string() + "'");
}

// The numbers of a reading ("int 12", "float 0.5", "scale ..."), and whether each element of h
// had the type asked for.
struct Reading {
    std::vector<double> h;
    std::optional<double> scale;
    bool typed = true;
};
Reading readingOf(const std::string& printed, const std::string& type) {
    Reading reading;
    std::istringstream lines(printed);
    for (std::string kind, number; lines >> kind >> number;) {
        // Text that is no number becomes a NaN instead of being dropped, so the list keeps its
        // length and the comparison fails at that element.
        const double x = readNumber(number).value_or(std::nan(""));
        if (kind == "scale") {
            reading.scale = x;
        } else {
            reading.h.push_back(x);
            // Once one element has the wrong type the result stays false. The scale is not
            // counted, since it is a real even beside integers.
            reading.typed = reading.typed && kind == type;
        }
    }
    return reading;
}

TEST_F(Export, EveryFormatReadsBackAsTheRecordsNumbersAndTheIntegersCarryTheirScale) {
    saveDesign("lp", 25, widthIndexOfBits(16));
    saveDesign("hp", 27, widthIndexOfBits(9), kHighPass);
    saveDesign("double", 25, kWidthDouble);
    struct Case {
        const char* name;
        FirExportNumbers numbers;
    };
    // "lp" appears twice because a design of integer width also stores its double coefficients and
    // can export either list.
    const Case cases[] = {{"lp", FirExportNumbers::Integers},
                          {"hp", FirExportNumbers::Integers},
                          {"lp", FirExportNumbers::Doubles},
                          {"double", FirExportNumbers::Doubles}};
    for (const Case& c : cases) {
        const auto record = readDesignFile<BKLFilter>(filterPath(c.name));
        ASSERT_TRUE(record);
        const bool integers = c.numbers == FirExportNumbers::Integers;
        const std::vector<double> expected =
            doublesOf(integers ? record->integerCoefficients() : record->filterCoefficients());
        // Always the double coefficients, whichever list is exported: they are what the integers
        // times the scale are measured against.
        const std::vector<double> h = doublesOf(record->filterCoefficients());
        ASSERT_EQ(expected.size(), h.size());
        for (const ListPlace& place : kListPlaces) {
            SCOPED_TRACE(std::string(c.name) + (integers ? " integers" : " doubles") + ", format " +
                         exportExtension(place.format));
            const FirExportText text = firExportText(*record, c.name, place.format, c.numbers);
            // The one refused pair is the coefficient file with doubles. It must give a reason and
            // no text.
            if (!integers && !place.doubles) {
                EXPECT_EQ(text.text, "");
                EXPECT_NE(text.refusal, "");
                continue;
            }
            ASSERT_EQ(text.refusal, "");
            const auto numbers = numbersIn(text.text, place.open, place.close);
            ASSERT_TRUE(numbers) << text.text;
            // Bitwise, so every printed number has to read back as exactly the stored one, for
            // integers as for doubles.
            EXPECT_TRUE(sameBits(*numbers, expected)) << text.text;
            const auto scale = numberAfter(text.text, place.scale);
            // An empty scale prefix marks a format that gives no scale. The first character is
            // tested because numberAfter with an empty prefix would read the start of the text
            // instead.
            if (!integers || !*place.scale) {
                EXPECT_TRUE(!*place.scale || !scale) << "no scale beside doubles\n" << text.text;
                continue;
            }
            // h[n] = integer[n] * scale to within half a step, the step of the design's width.
            ASSERT_TRUE(scale) << text.text;
            for (std::size_t n = 0; n < h.size(); ++n)
                EXPECT_NEAR(h[n], expected[n] * *scale, 0.5 * *scale * (1 + 1e-9)) << n;
        }
        // Python reads the script as the same list, of ints or of floats, and the same scale.
        if (run("command -v python3 > /dev/null 2>&1") != 0) continue;
        const fs::path script = dir.path() / "h.py";
        const std::string text =
            firExportText(*record, c.name, FirExportFormat::Python, c.numbers).text;
        std::ofstream(script) << text;
        const auto printed = pythonReading(script);
        ASSERT_TRUE(printed) << text;
        const Reading reading = readingOf(*printed, integers ? "int" : "float");
        EXPECT_TRUE(sameBits(reading.h, expected)) << *printed;
        EXPECT_TRUE(reading.typed) << *printed;
        // Compares two optionals: for integers both hold the same scale, for doubles both are
        // empty.
        EXPECT_EQ(reading.scale, numberAfter(text, "\nscale = ")) << *printed;
    }
}

TEST_F(Export, TheJsonObjectNamesTheDesignItsLengthAndItsWidth) {
    saveDesign("lp", 25, widthIndexOfBits(16));
    saveDesign("double", 25, kWidthDouble);
    const auto lp = readDesignFile<BKLFilter>(filterPath("lp"));
    const auto dbl = readDesignFile<BKLFilter>(filterPath("double"));
    ASSERT_TRUE(lp && dbl);
    struct Case {
        // A reference, so the two loaded records have to outlive the table of cases.
        const BKLFilter& record;
        FirExportNumbers numbers;
        const char* width;
        const char* list;
        const char* absent;
    };
    // The width describes the design and not the exported list: the 16-bit design still says 16
    // when its doubles are exported. A design of double width has no number of bits and gives the
    // word in quotes.
    const Case cases[] = {
        {*lp, FirExportNumbers::Integers, "\"width\": 16,", "\"coefficients\": [", "\"double\": ["},
        {*lp, FirExportNumbers::Doubles, "\"width\": 16,", "\"double\": [", "\"coefficients\""},
        {*dbl, FirExportNumbers::Doubles, "\"width\": \"double\",", "\"double\": [",
         "\"coefficients\""},
    };
    for (const Case& c : cases) {
        // The name comes from the argument, not from the record, so "lp" is expected for the
        // double design too.
        const std::string json =
            firExportText(c.record, "lp", FirExportFormat::Json, c.numbers).text;
        for (const char* part : {"{\n", "\"name\": \"lp\",", "\"taps\": 25,", c.width, c.list})
            EXPECT_NE(json.find(part), std::string::npos) << part << "\n" << json;
        // An export holds one list, so the key of the other must not appear.
        EXPECT_EQ(json.find(c.absent), std::string::npos) << json;
    }
}

// Doubles whose texts are easily got wrong: one bit above 1, a third, a subnormal, the largest,
// a whole number, a negative zero, tiny and huge exponents.
const double kAwkwardDoubles[] = {std::nextafter(1.0, 2.0),
                                  1.0 / 3.0,
                                  0.1,
                                  0.30000000000000004,
                                  -2.5e-7,
                                  5e-324,
                                  DBL_MIN,
                                  DBL_MAX,
                                  -1.0,
                                  -0.0,
                                  0.0,
                                  123456789.125,
                                  1e22,
                                  -7.0e-300};

BKLFilter awkwardFilter() {
    // The integers are zeros, one per double, and serve only to make the stored length agree with
    // the number of doubles set below.
    BKLFilter f =
        smallFilter(std::vector<std::int64_t>(std::size(kAwkwardDoubles), 0), kWidthDouble);
    Array list;
    for (double x : kAwkwardDoubles) list.push_back(Object::real(x));
    f.setFilterCoefficients(Object::array(list));
    return f;
}

TEST(ExportText, RealsAreShortestTextsThatReadBackAsTheSameDouble) {
    for (double x : kAwkwardDoubles) {
        const std::string text = shortestReal(x);
        SCOPED_TRACE(text);
        const auto back = readNumber(text);
        ASSERT_TRUE(back);
        // Comparing bits also checks the sign of -0.0, which == would miss.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(*back), std::bit_cast<std::uint64_t>(x));
        // Without a point or an exponent, -1.0 would be written "-1", which Python reads as an
        // int.
        EXPECT_NE(text.find_first_of(".e"), std::string::npos) << "reads as a real everywhere";
        // One significant digit fewer reads back as another double.
        std::string digits = text.substr(0, text.find('e'));
        // What remains are the significant digits: "-2.5e-7" is cut at the "e" and leaves "25".
        digits.erase(
            std::remove_if(digits.begin(), digits.end(), [](char c) { return c < '0' || c > '9'; }),
            digits.end());
        // Zeros at either end only place the decimal point: "0.1" leaves "01" and then "1". For
        // 0.0 nothing remains, and the check below is skipped, as it is for a single digit.
        digits.erase(0, digits.find_first_not_of('0'));
        digits.erase(digits.find_last_not_of('0') + 1);
        if (digits.size() > 1) {
            char shorter[400];
            // Shows that the text is as short as it can be. 0.30000000000000004 has 17 significant
            // digits; rounded to 16 it becomes 0.3, which is another double.
            std::snprintf(shorter, sizeof shorter, "%.*g", static_cast<int>(digits.size()) - 1, x);
            EXPECT_NE(std::strtod(shorter, nullptr), x) << shorter;
        }
    }
    // Every format lists the same awkward doubles back.
    const BKLFilter f = awkwardFilter();
    const std::vector<double> expected(std::begin(kAwkwardDoubles), std::end(kAwkwardDoubles));
    for (const ListPlace& place : kListPlaces) {
        if (!place.doubles) continue;
        const FirExportText text = firExportText(f, "d", place.format, FirExportNumbers::Doubles);
        const auto numbers = numbersIn(text.text, place.open, place.close);
        ASSERT_TRUE(numbers) << text.text;
        EXPECT_TRUE(sameBits(*numbers, expected)) << text.text;
    }
}

TEST(ExportText, PythonAndOctaveReadTheAwkwardDoublesBack) {
    test::TempDir dir;
    const BKLFilter f = awkwardFilter();
    const std::vector<double> expected(std::begin(kAwkwardDoubles), std::end(kAwkwardDoubles));
    // The test is skipped only when neither program is installed; one of them is enough for it to
    // count.
    bool ran = false;
    if (run("command -v python3 > /dev/null 2>&1") == 0) {
        ran = true;
        const fs::path script = dir.path() / "h.py";
        std::ofstream(script)
            << firExportText(f, "d", FirExportFormat::Python, FirExportNumbers::Doubles).text;
        const auto printed = pythonReading(script);
        ASSERT_TRUE(printed);
        const Reading reading = readingOf(*printed, "float");
        EXPECT_TRUE(sameBits(reading.h, expected)) << *printed;
        EXPECT_TRUE(reading.typed) << *printed;
        // These are doubles, so a scale would have nothing to apply to.
        EXPECT_FALSE(reading.scale);
    }
    if (run("command -v octave-cli > /dev/null 2>&1") == 0) {
        ran = true;
        // Octave prints the size of h, then each element in 17 digits, which read back exactly.
        const BKLFilter fixed = smallFilter({-3, 12, 40, 12, -3}, widthIndexOfBits(12));
        // Pointers avoid copying the records and let the address tell further down which list to
        // expect. The second record repeats the check with integers.
        for (const auto& [record, numbers] : {std::pair{&f, FirExportNumbers::Doubles},
                                              std::pair{&fixed, FirExportNumbers::Integers}}) {
            const fs::path script = dir.path() / "coefficients.m";
            std::ofstream(script)
                << firExportText(*record, "d", FirExportFormat::Matlab, numbers).text;
            // Octave runs the script itself, so its syntax is checked along with its numbers. The
            // size comes first because the printed elements alone would look the same for a row
            // and for a column.
            const auto printed =
                outputOf("octave-cli --no-gui --norc --quiet --eval \"source('" + script.string() +
                         "'); printf('%d %d\\n', size(h)); printf('%.17g\\n', h);\"");
            ASSERT_TRUE(printed);
            std::istringstream lines(*printed);
            std::size_t rows = 0, columns = 0;
            lines >> rows >> columns;
            std::vector<double> h;
            for (std::string number; lines >> number;)
                h.push_back(readNumber(number).value_or(NAN));
            const std::vector<double> want =
                record == &f ? expected : doublesOf(fixed.integerCoefficients());
            EXPECT_EQ(rows, 1u) << "a row vector\n" << *printed;
            EXPECT_EQ(columns, want.size());
            EXPECT_TRUE(sameBits(h, want)) << *printed;
        }
    }
    if (!ran) GTEST_SKIP() << "neither python3 nor octave-cli";
}

TEST_F(Export, ADoubleHeaderCompilesAndHoldsTheSameDoubles) {
    if (run("command -v cc > /dev/null 2>&1") != 0) GTEST_SKIP() << "no C compiler";
    saveDesign("lp 25-tap", 25, widthIndexOfBits(16));
    saveDesign("double", 31, kWidthDouble);
    struct Source {
        std::string name;
        BKLFilter record;
    };
    // The awkward doubles come straight from memory, the other two from saved designs. One of
    // those has an integer width, which must not keep it from giving an array of doubles.
    std::vector<Source> sources = {{"awkward", awkwardFilter()}};
    for (const char* name : {"lp 25-tap", "double"})
        sources.push_back({name, *readDesignFile<BKLFilter>(filterPath(name))});
    std::ofstream program(dir.path() / "print.c");
    program << "#include <stdio.h>\n";
    std::set<std::string> guards;
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const std::string text = firExportText(sources[i].record, sources[i].name,
                                               FirExportFormat::CHeader, FirExportNumbers::Doubles)
                                     .text;
        const fs::path header = dir.path() / (std::to_string(i) + ".h");
        std::ofstream(header) << text;
        ASSERT_EQ(
            run("cc -std=c99 -Wall -Wextra -Werror -fsyntax-only -x c '" + header.string() + "'"),
            0)
            << text;
        // Only the fixed-width integer types need that include.
        EXPECT_EQ(text.find("#include <stdint.h>"), std::string::npos) << text;
        // The first "static const double " in such a header declares the array, and the token ends
        // at its "[". namesIn cannot supply this name, as it looks for integer arrays.
        const std::string array = tokenAfter(text, "static const double ");
        const HeaderNames names = namesIn(text);
        ASSERT_FALSE(array.empty() || names.taps.empty()) << text;
        guards.insert(names.guard);
        // Each header gets a print function of its own, looping to its length macro, so the macro
        // is tested with the array. "%a" prints hexadecimal floating point, which is exact and
        // which strtod reads back. The word "end" separates the lists in the shared output.
        program << "#include \"" << header.string() << "\"\nstatic void print" << i
                << "(void) { for (int n = 0; n < " << names.taps << "; ++n) printf(\"%a\\n\", "
                << array << "[n]); printf(\"end\\n\"); }\n";
    }
    EXPECT_EQ(guards.size(), sources.size());
    program << "int main(void) {\n";
    for (std::size_t i = 0; i < sources.size(); ++i) program << "    print" << i << "();\n";
    program << "    return 0;\n}\n";
    program.close();
    const std::string exe = (dir.path() / "print").string();
    ASSERT_EQ(run("cc -std=c99 -Wall -Wextra -Werror '" + (dir.path() / "print.c").string() +
                  "' -o '" + exe + "'"),
              0);
    const auto printed = outputOf("'" + exe + "'");
    ASSERT_TRUE(printed);
    std::istringstream lines(*printed);
    for (const Source& source : sources) {
        SCOPED_TRACE(source.name);
        std::vector<double> h;
        // Takes the lines up to the next "end", leaving the stream at the start of the following
        // list. The sources must therefore be visited in the order in which main printed them.
        for (std::string line; std::getline(lines, line) && line != "end";)
            h.push_back(readNumber(line).value_or(NAN));
        EXPECT_TRUE(sameBits(h, doublesOf(source.record.filterCoefficients()))) << *printed;
    }
}

TEST(ExportText, DoublesAreRefusedWithoutAFiniteListAndInACoefficientFile) {
    const BKLFilter f = awkwardFilter();
    EXPECT_NE(firExportText(f, "d", FirExportFormat::Coe, FirExportNumbers::Doubles).refusal, "");
    BKLFilter none = smallFilter({1, 2}, 5);
    // Each copy fails in its own way: no double list at all, one infinite element beside a valid
    // one, a text instead of a number, and a list of no elements. All four give the same refusal.
    BKLFilter infinite = none, words = none, empty = none;
    infinite.setFilterCoefficients(Object::array({Object::real(0.5), Object::real(INFINITY)}));
    words.setFilterCoefficients(Object::array({Object::string("0.5")}));
    empty.setFilterCoefficients(Object::array({}));
    for (const BKLFilter& record : {none, infinite, words, empty}) {
        const FirExportText t =
            firExportText(record, "x", FirExportFormat::Json, FirExportNumbers::Doubles);
        EXPECT_TRUE(t.text.empty()) << t.text;
        EXPECT_EQ(t.refusal, "The filter design holds no double coefficients.");
    }
}

TEST(ExportText, AnyDesignNameLeavesTheJsonAndThePythonValid) {
    if (run("command -v python3 > /dev/null 2>&1") != 0) GTEST_SKIP() << "no python3";
    test::TempDir dir;
    const BKLFilter f = smallFilter({-3, 12, 40, 12, -3}, widthIndexOfBits(12));
    struct Case {
        std::string name, read;  // the design name, and the name JSON gives back (UTF-8)
    };
    // Valid UTF-8 comes back unchanged, quotes and line breaks included. Each byte that belongs to
    // no valid sequence becomes U+FFFD, the bytes EF BF BD: two for \xFF and the lone \xC3, and
    // three for an encoded surrogate, which UTF-8 does not allow.
    const Case cases[] = {
        {"lp", "lp"},
        {"quote\" back\\slash", "quote\" back\\slash"},
        {"tab\tnew\nline", "tab\tnew\nline"},
        {"\xC3\xA9t\xC3\xA9 \xE2\x89\xA5", "\xC3\xA9t\xC3\xA9 \xE2\x89\xA5"},
        {"bad \xFF\xC3 utf", "bad \xEF\xBF\xBD\xEF\xBF\xBD utf"},
        {"surrogate \xED\xA0\x80", "surrogate \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}};
    // Python's strict readers, run once over every case: json.loads of the bytes as UTF-8, and
    // compiling the script; each case prints the name JSON gave back, in hexadecimal, and the
    // length of the script's h.
    std::string files;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const fs::path json = dir.path() / (std::to_string(i) + ".json");
        const fs::path script = dir.path() / (std::to_string(i) + ".py");
        std::ofstream(json) << firExportText(f, cases[i].name, FirExportFormat::Json).text;
        std::ofstream(script) << firExportText(f, cases[i].name, FirExportFormat::Python).text;
        // The paths alternate, JSON then script; the Python code below pairs them up again with
        // steps of two.
        files += " '" + json.string() + "' '" + script.string() + "'";
    }
    const auto printed = outputOf(
        "python3 -c 'import json, sys\n"
        "for j, p in zip(sys.argv[1::2], sys.argv[2::2]):\n"
        "    name = json.loads(open(j, \"rb\").read().decode(\"utf-8\"))[\"name\"]\n"
        "    ns = {}\n"
        "    exec(compile(open(p, \"rb\").read(), p, \"exec\"), ns)\n"
        "    print(name.encode(\"utf-8\").hex(), len(ns[\"h\"]))'" +
        files);
    // An error in any case ends Python with a failure status, so having output at all means that
    // every file was accepted.
    ASSERT_TRUE(printed);
    std::istringstream lines(*printed);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.read);
        std::string hex, expected;
        std::size_t taps = 0;
        // The name travels as hexadecimal, so blanks and line breaks inside it cannot upset this
        // extraction.
        lines >> hex >> taps;
        for (unsigned char byte : c.read) {
            char two[3];
            std::snprintf(two, sizeof two, "%02x", byte);
            expected += two;
        }
        EXPECT_EQ(hex, expected);
        // Five coefficients still come out, so a name with quotes or line breaks has not broken
        // into the script's code or changed its list.
        EXPECT_EQ(taps, 5u);
    }
}

}  // namespace
