/*
 * Runs the command line program's project command as a user would and checks its exit status and
 * printed text. A small scanner picks number arrays out of the JSON, so the checks can look at
 * sizes and single entries. The statuses tested are 0 for a run that passed, 1 for a run or
 * project file that was refused, and 2 for a command line that makes no acceptable request.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "support/CliRun.h"
#include "support/TempDir.h"

using namespace tavrin::test;

namespace {

// The numbers of the JSON array under key; empty when the key is missing.
std::vector<double> numbersUnder(const std::string& json, const std::string& key) {
    std::vector<double> numbers;
    // The match needs the key, colon and bracket with no spaces between them, as in compact JSON.
    const auto start = json.find("\"" + key + "\":[");
    if (start == std::string::npos) return numbers;
    const char* p = json.c_str() + json.find('[', start) + 1;
    while (*p != ']') {
        char* end = nullptr;
        numbers.push_back(std::strtod(p, &end));
        // strtod leaves end at p when it finds no number, as at the end of the text. Returning
        // here keeps the loop from standing still, and the empty result fails the size checks.
        if (end == p) return {};
        p = *end == ',' ? end + 1 : end;
    }
    return numbers;
}

std::string quotedPath(const std::filesystem::path& p) {
    return "'" + p.string() + "'";
}

}  // namespace

TEST(ProjectCommand, RunsBothSampleProjectsFromAFreshlySeededLibrary) {
    struct Case {
        const char* file;
        double outputRate;
    };
    for (const Case& c : {Case{"projectOne/Cos10M3andCos35.tavrin", 300.0},
                          Case{"projectTwo/multirateUser300to450.tavrin", 450.0}}) {
        SCOPED_TRACE(c.file);
        TempDir dir;
        // This folder does not exist yet and the project path lies inside it, so the command has
        // to fill the library before it opens the project. The space in the name tests the
        // quoting.
        const auto root = dir.path() / "fresh library";
        const CliRun run = runCli("project --arrays --library " + quotedPath(root) + " " +
                                  quotedPath(root / c.file));
        EXPECT_EQ(run.status, 0) << run.out;
        EXPECT_NE(run.out.find("\"note\":\"\",\"valid\":true"), std::string::npos) << run.out;
        const std::vector<double> header = numbersUnder(run.out, "timeHeader");
        ASSERT_EQ(header.size(), 16u);
        EXPECT_EQ(header[0], 300.0);
        EXPECT_EQ(header[8], c.outputRate);
        EXPECT_EQ(numbersUnder(run.out, "freqHeader").size(), 16u);
        EXPECT_EQ(numbersUnder(run.out, "timeDomainArray").size(), 32784u);
        EXPECT_EQ(numbersUnder(run.out, "freqDomainArray").size(), 16400u);
    }
}

TEST(ProjectCommand, OptionsRefusalsAndUsage) {
    TempDir dir;
    const std::string library = "--library " + quotedPath(dir.path());
    const std::string designs =
        library + " --filter lp300fc25 --signal-one Cos10M3Fs300 --signal-two Cos35Fs300";

    CliRun run = runCli("project " + designs + " --kind 2 --L 3 --M 2 --auto-filter 1");
    EXPECT_EQ(run.status, 0) << run.out;
    // Entry 8 is the output rate: 300 * 3 / 2 = 450. The arrays themselves stay out of the output
    // because --arrays was not given.
    EXPECT_EQ(numbersUnder(run.out, "timeHeader").at(8), 450.0);
    EXPECT_EQ(run.out.find("timeDomainArray"), std::string::npos);

    run = runCli("project " + designs + " --kind 2 --L 3");
    EXPECT_EQ(run.status, 1) << "a filter at 300 does not serve 3 * 300";
    EXPECT_NE(run.out.find("H[m] requires rate of L*fs"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("timeHeader"), std::string::npos);


    const auto broken = dir.path() / "broken.tavrin";
    std::ofstream(broken) << "not a project";
    run = runCli("project " + library + " " + quotedPath(broken));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("This Project File Contains Erroneous Information and Cannot be Opened"),
              std::string::npos);

    // In turn: a project file combined with a design option, neither a file nor designs, a
    // fractional sign code, and a factor of 13.
    for (const std::string& words :
         {"project " + library + " " + quotedPath(broken) + " --L 2", "project " + library,
          "project " + designs + " --sign-one 0.5", "project " + designs + " --L 13"}) {
        EXPECT_EQ(runCli(words).status, 2) << words;
    }
}
