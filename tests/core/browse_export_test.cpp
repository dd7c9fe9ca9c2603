// The coefficient export: its rows, its three texts, its file and its refusals.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "browse/BKLFirExportModel.h"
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
    f.setDfThetaCutoffFreqNormalized(Object::real(25.0 / 150.0));
    f.setDfFilterLengthN(Object::real(static_cast<double>(taps.size())));
    Array list;
    for (std::int64_t t : taps) list.push_back(Object::integer(t));
    f.setIntegerCoefficients(Object::array(list));
    return f;
}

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
        ASSERT_TRUE(designer.saveFilterDesignWithFileName(name));
    }
    fs::path filterPath(const std::string& name) {
        return library.folder(DesignFolder::Filter) / (name + ".filt");
    }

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
    EXPECT_EQ(text.find_first_not_of("-0123456789,"), std::string::npos) << text;
    ASSERT_FALSE(text.empty());
    EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(text.back())));
    std::string expected;
    for (std::int32_t c : designer.integerCoefficients())
        expected += (expected.empty() ? "" : ",") + std::to_string(c);
    EXPECT_EQ(text, expected);
    EXPECT_NE(expected.find_first_not_of("0,"), std::string::npos) << "all zero";
    // Nothing else was left in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
}

TEST(ExportText, TheThreeFormatsOfAFiveTapDesign) {
    const BKLFilter f = smallFilter({-3, 12, 40, 12, -3}, widthIndexOfBits(12));
    EXPECT_EQ(firExportText(f, "lp", FirExportFormat::Csv).text, "-3,12,40,12,-3");
    EXPECT_EQ(firExportText(f, "lp", FirExportFormat::Csv).text.size(), 14u);

    const std::string coe = firExportText(f, "lp", FirExportFormat::Coe).text;
    EXPECT_NE(coe.find("\nradix=10;\ncoefdata=-3,12,40,12,-3;\n"), std::string::npos) << coe;
    EXPECT_EQ(coe.rfind("; ", 0), 0u) << "a comment line first";
    EXPECT_EQ(std::count(coe.begin(), coe.end(), '\n'), 3) << coe;

    const std::string header = firExportText(f, "lp", FirExportFormat::CHeader).text;
    for (const char* part :
         {"#include <stdint.h>", "#define FIR_LP_TAPS 5\n",
          "static const int16_t fir_lp[FIR_LP_TAPS] = {", "-3, 12, 40, 12, -3", "Low Pass",
          "Hamming window", "5 taps", "12-bit", "cutoff 25.00000 KHz"})
        EXPECT_NE(header.find(part), std::string::npos) << part << "\n" << header;
}

// The lines of a text, without their line breaks.
std::vector<std::string> linesOf(const std::string& text) {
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
HeaderNames namesIn(const std::string& header) {
    HeaderNames names;
    for (const std::string& line : linesOf(header)) {
        if (line.starts_with("#ifndef ")) names.guard = line.substr(8);
        if (line.starts_with("#define ") && line.find("_TAPS ") != std::string::npos)
            names.taps = line.substr(8, line.find(' ', 8) - 8);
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
    std::set<std::string> guards, taps, arrays;
    for (const char* name : twins) {
        const HeaderNames names = namesIn(firExportText(f, name, FirExportFormat::CHeader).text);
        EXPECT_FALSE(names.guard.empty() || names.taps.empty() || names.array.empty()) << name;
        guards.insert(names.guard);
        taps.insert(names.taps);
        arrays.insert(names.array);
    }
    EXPECT_EQ(guards.size(), std::size(twins));
    EXPECT_EQ(taps.size(), std::size(twins));
    EXPECT_EQ(arrays.size(), std::size(twins));
    // The mark added to a mapped name is short.
    const HeaderNames spaced = namesIn(firExportText(f, "a b", FirExportFormat::CHeader).text);
    EXPECT_TRUE(std::regex_match(spaced.array, std::regex("fir_a_b_[0-9a-f]{8}"))) << spaced.array;
}

TEST(ExportText, NoScaleIsMadeUpWithoutTheDoubleCoefficients) {
    BKLFilter f = smallFilter({-3, 12, 40, 12, -3}, widthIndexOfBits(12));
    BKLFilter shorter = f;
    shorter.setFilterCoefficients(Object::array({Object::real(0.1), Object::real(0.4)}));
    BKLFilter zero = f;
    zero.setFilterCoefficients(Object::array(Array(5, Object::real(0))));
    for (const BKLFilter& record : {f, shorter, zero}) {
        const std::string header = firExportText(record, "lp", FirExportFormat::CHeader).text;
        EXPECT_NE(header.find("#define FIR_LP_TAPS 5"), std::string::npos) << header;
        EXPECT_EQ(header.find("static const double"), std::string::npos) << header;
    }
}

TEST(ExportText, TheNarrowestIntegerTypeThatHoldsWidthAndValues) {
    struct Case {
        int bits;
        std::vector<std::int64_t> taps;
        const char* type;
    };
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
    EXPECT_EQ(
        firExportText(smallFilter({0, 0, 0}, kWidthDouble), "d", FirExportFormat::Csv).refusal,
        "Filter Coefficient Width must be an Integer Value (Not Floating Point)");
    BKLFilter halves = smallFilter({1, 2}, 5);
    halves.setIntegerCoefficients(Object::array({Object::real(1.5), Object::integer(2)}));
    BKLFilter words = smallFilter({1, 2}, 5);
    words.setIntegerCoefficients(Object::array({Object::string("1")}));
    for (const BKLFilter& f : {halves, words, smallFilter({}, 5), smallFilter({1}, 99)}) {
        const FirExportText t = firExportText(f, "x", FirExportFormat::Csv);
        EXPECT_TRUE(t.text.empty());
        EXPECT_EQ(t.refusal, "The filter design holds no integer coefficients.");
    }
    // Whole reals, as another writer may store them, are integers.
    BKLFilter reals = smallFilter({1, 2}, 5);
    reals.setIntegerCoefficients(Object::array({Object::real(-4.0), Object::integer(2)}));
    EXPECT_EQ(firExportText(reals, "x", FirExportFormat::Csv).text, "-4,2");
}

// Runs a shell command line; its exit status.
int run(const std::string& line) {
    const int status = std::system(line.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A token of a header that follows a prefix, up to the next blank, "[" or "=".
std::string tokenAfter(const std::string& header, const std::string& prefix) {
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
        const fs::path header = dir.path() / (std::to_string(arrays.size()) + ".h");
        ASSERT_TRUE(model.openFilterFile(file, header, FirExportFormat::CHeader).written);
        const std::string text = readFile(header);
        ASSERT_EQ(
            run("cc -std=c99 -Wall -Wextra -Werror -fsyntax-only -x c '" + header.string() + "'"),
            0)
            << text;
        const HeaderNames names = namesIn(text);
        const std::string scale = tokenAfter(text, "static const double ");
        ASSERT_FALSE(names.array.empty() || names.taps.empty() || scale.empty()) << text;
        guards.insert(names.guard);
        arrays.push_back(names.array);
        program << "#include \"" << header.string() << "\"\n";
        program << "#define PRINT_" << arrays.size() << " printf(\"%d %.17g\\n\", (int)"
                << names.taps << ", " << scale << "); PRINT(" << names.array << ")\n";
        ASSERT_TRUE(model.openFilterFile(file, dir.path() / "c.csv").written);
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
    program.close();
    const std::string exe = (dir.path() / "print").string();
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
            EXPECT_NEAR(h[n].doubleValue(), q[n].doubleValue() * scale, 0.5 * scale * (1 + 1e-9))
                << n;
            largest = std::max(largest, std::fabs(h[n].doubleValue()));
            largestInteger = std::max(largestInteger, std::abs(q[n].integerValue()));
        }
        EXPECT_NEAR(scale * static_cast<double>(largestInteger), largest, 0.5 * scale);
    }
    EXPECT_EQ(got, expected);
}

TEST_F(Export, RowsNameTheFileAndShowTypeLengthAndWidth) {
    saveDesign("lp", 25, widthIndexOfBits(16));
    std::ofstream(filterPath("broken")) << "no archive";
    const auto& rows = model.getFirExportFileArray();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text("filename"), "lp.filt");
    EXPECT_EQ(rows[0].text("filter"), "Low Pass");
    EXPECT_EQ(rows[0].text("length"), "25");
    EXPECT_EQ(rows[0].text("width"), "16-bit");
    for (const char* empty : {"fs", "window", "fcutoff", "units"})
        EXPECT_TRUE(rows[0].valueForKey(empty).isAbsent()) << empty;
    EXPECT_EQ(model.validFilterFileNames().size(), 2u);
}

TEST_F(Export, AFailedExportSaysWhyAndLeavesTheFileThereAsItWas) {
    saveDesign("lp", 25, widthIndexOfBits(16));
    saveDesign("double", 25, kWidthDouble);
    const fs::path kept = dir.path() / "kept.csv";
    std::ofstream(kept) << "earlier export";
    const fs::path folderInTheWay = dir.path() / "folder.csv";
    fs::create_directory(folderInTheWay);
    std::ofstream(folderInTheWay / "inside") << "x";

    struct Case {
        const char* name;
        std::string file;
        fs::path out;
        std::string reason;
    };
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
        fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
        const auto outcome = model.openFilterFile("lp.filt", locked / "lp.csv");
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

TEST_F(Export, TheCommandWritesTheSameTexts) {
    saveDesign("lp", 25, widthIndexOfBits(16));
    const std::string filter = "'" + filterPath("lp").string() + "'";
    for (const auto& [word, format] :
         {std::pair{"csv", FirExportFormat::Csv}, std::pair{"c", FirExportFormat::CHeader},
          std::pair{"coe", FirExportFormat::Coe}}) {
        SCOPED_TRACE(word);
        const fs::path expected = dir.path() / "expected";
        ASSERT_TRUE(model.openFilterFile("lp.filt", expected, format).written);
        const test::CliRun printed = test::runCli("export " + filter + " --format " + word);
        EXPECT_EQ(printed.status, 0);
        EXPECT_EQ(printed.out, readFile(expected));
        const fs::path out = dir.path() / (std::string("out.") + word);
        const test::CliRun written = test::runCli("export " + filter + " --format " + word +
                                                  " --out '" + out.string() + "'");
        EXPECT_EQ(written.status, 0);
        EXPECT_NE(written.out.find("\"exported\""), std::string::npos) << written.out;
        EXPECT_EQ(readFile(out), readFile(expected));
    }
    saveDesign("double", 25, kWidthDouble);
    EXPECT_EQ(test::runCli("export '" + filterPath("double").string() + "'").status, 1);
    EXPECT_EQ(test::runCli("export '" + filterPath("none").string() + "'").status, 1);
    EXPECT_EQ(test::runCli("export " + filter + " --format xml").status, 2);
    EXPECT_EQ(
        test::runCli("export " + filter + " --out '" + (dir.path() / "no" / "x").string() + "'")
            .status,
        1);
}

}  // namespace
