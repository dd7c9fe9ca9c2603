// The coefficient export: its rows, its three texts, its file and its refusals.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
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

    // Designs and saves a Hamming low pass of the given taps and width index.
    void saveDesign(const std::string& name, int taps, int width) {
        designer.designFilterWithParameters({{keys::kFpUnits, Object::integer(kFilterUnitsNorm)},
                                             {keys::kFpFilterType, Object::integer(kLowPass)},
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
    EXPECT_NE(coe.find("\nradix=10;\ncoefficient_vector=-3,12,40,12,-3;\n"), std::string::npos)
        << coe;
    EXPECT_EQ(coe.rfind("; ", 0), 0u) << "a comment line first";

    const std::string header = firExportText(f, "lp", FirExportFormat::CHeader).text;
    for (const char* part :
         {"#include <stdint.h>", "static const int16_t fir_lp[5] = {", "-3, 12, 40, 12, -3",
          "Low Pass", "Hamming window", "5 taps", "12-bit", "cutoff 25.00000 KHz"})
        EXPECT_NE(header.find(part), std::string::npos) << part << "\n" << header;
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

TEST_F(Export, AHeaderCompilesAndHoldsTheSameIntegers) {
    // Design names are no C identifiers: spaces, signs, a leading digit, a keyword.
    const std::pair<const char*, const char*> designs[] = {
        {"lp 25-tap", "fir_lp_25_tap"}, {"3rd", "fir_3rd"}, {"int", "fir_int"}};
    saveDesign(designs[0].first, 25, widthIndexOfBits(16));
    saveDesign(designs[1].first, 31, widthIndexOfBits(8));
    saveDesign(designs[2].first, 27, widthIndexOfBits(20));
    std::ofstream program(dir.path() / "print.c");
    std::string expected;
    for (const auto& [name, array] : designs) {
        const fs::path header = dir.path() / (std::string(array) + ".h");
        ASSERT_TRUE(
            model.openFilterFile(std::string(name) + ".filt", header, FirExportFormat::CHeader)
                .written);
        ASSERT_EQ(
            run("cc -std=c99 -c -x c '" + header.string() + "' -o '" + header.string() + ".o'"), 0)
            << readFile(header);
        program << "#include \"" << header.string() << "\"\n";
        ASSERT_TRUE(
            model.openFilterFile(std::string(name) + ".filt", dir.path() / "c.csv").written);
        expected += readFile(dir.path() / "c.csv") + "\n";
    }
    program
        << "#include <stdio.h>\n#define PRINT(a) for (unsigned i = 0; i < sizeof a / sizeof a[0]; "
           "++i) printf(i ? \",%ld\" : \"%ld\", (long)a[i]); printf(\"\\n\");\n"
           "int main(void) {\n";
    for (const auto& design : designs) program << "    PRINT(" << design.second << ")\n";
    program << "    return 0;\n}\n";
    program.close();
    const std::string exe = (dir.path() / "print").string();
    ASSERT_EQ(run("cc -std=c99 -Wall -Wextra -Werror '" + (dir.path() / "print.c").string() +
                  "' -o '" + exe + "'"),
              0);
    ASSERT_EQ(run("'" + exe + "' > '" + exe + ".out'"), 0);
    EXPECT_EQ(readFile(exe + ".out"), expected);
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
