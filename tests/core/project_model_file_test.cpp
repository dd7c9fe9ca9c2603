/*
 * Tests how the project model saves a project to a file and opens it again, against a temporary
 * library holding the designs one, two and h. Opening checks the record and the designs it names,
 * then hands the parameters to the window; the arrays appear only after a separate call to
 * designProjectWithParameters. Saving depends on the state left by earlier runs, so the order of
 * runs, saves and opens within a test matters. Some tests write project records directly, to reach
 * files that a save would not produce.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/KeyedArchive.h"
#include "project/BKLProject.h"
#include "support/ProjectModelFixture.h"

using namespace tavrin;
using namespace tavrin::test;

namespace fs = std::filesystem;

namespace {

// The automatic filter is chosen here, so a run does not read the design h, though opening such a
// project still needs the filter it names to exist.
ProjectRequest multirate() {
    ProjectRequest r;
    r.kind = 2;
    r.sign1 = 1;
    r.L = 3;
    r.M = 2;
    r.filterChoice = 1;
    return r;
}

// ASSERT macros need a function returning void. A failure here ends only this helper; the calling
// test carries on and is reported as failed.
void writeDesigns(const ProjectLibrary& lib) {
    SignalSpec one, two;
    for (std::size_t i = 0; i < one.samples.size(); ++i) {
        // The signals differ, and multirate() subtracts signal one, so a save or open that swapped
        // the two names would change the arrays compared later.
        one.samples[i] = static_cast<double>(i % 17) - 4.0;
        two.samples[i] = static_cast<double>(i % 5);
    }
    ASSERT_TRUE(lib.writeSignal("one", one));
    ASSERT_TRUE(lib.writeSignal("two", two));
    ASSERT_TRUE(lib.writeFilter("h", FilterSpec()));
}

// Builds the record from the request without going through the model, so tests can leave out a
// field, change its type or store a value that a run refuses.
BKLProject projectRecord(const ProjectRequest& r) {
    BKLProject p;
    p.setBlockDiagramNumber(Object::integer(r.kind));
    p.setSignalOneSign(Object::integer(r.sign1));
    p.setSignalTwoSign(Object::integer(r.sign2));
    p.setMultirateL(Object::integer(r.L));
    p.setMultirateM(Object::integer(r.M));
    p.setMultirateFilterType(Object::integer(r.filterChoice));
    p.setFilterName(Object::string(r.filter));
    p.setSignalOneName(Object::string(r.one));
    p.setSignalTwoName(Object::string(r.two));
    return p;
}

}  // namespace

TEST(ProjectModelFile, SavedProjectReopensWithTheSameParametersAndArrays) {
    ProjectLibrary lib;
    writeDesigns(lib);
    lib.model.designProjectWithParameters(multirate().parameters());
    ASSERT_TRUE(lib.model.validResultsFlag());
    const fs::path file = lib.path(DesignFolder::ProjectTwo, "saved");
    ASSERT_TRUE(lib.model.saveProjectWithFilePath(file));

    // Reads the raw record to check the stored types as well as the values, since opening refuses
    // a string for L or a number for the filter name.
    const auto stored = readDesignFile<BKLProject>(file);
    ASSERT_TRUE(stored.has_value());
    EXPECT_TRUE(stored->multirateL().isInteger());
    EXPECT_TRUE(stored->filterName().isString());

    // A second model with its own window shares only the library with the first, so whatever it
    // restores must have come from the file.
    ProjectWindowRecorder window;
    BKLProjectModel reopened(&window);
    reopened.setLibrary(&lib.library);
    ASSERT_TRUE(reopened.openProjectWithFilePath(file));
    ASSERT_EQ(window.restored.size(), 1u);
    EXPECT_EQ(window.restored[0], multirate().parameters());
    EXPECT_EQ(reopened.projectRestorationDictionary(), multirate().parameters());
    EXPECT_TRUE(window.times.empty()) << "opening alone does not run";

    // The arrays are compared exactly, without a tolerance: the same parameters and designs must
    // give the same doubles.
    reopened.designProjectWithParameters(window.restored[0]);
    EXPECT_EQ(reopened.timeDomainArray(), lib.model.timeDomainArray());
    EXPECT_EQ(reopened.freqDomainArray(), lib.model.freqDomainArray());
}

TEST(ProjectModelFile, SaveNeedsARunThatPassedAndAWritablePath) {
    ProjectLibrary lib;
    writeDesigns(lib);
    const fs::path file = lib.path(DesignFolder::ProjectOne, "p");
    EXPECT_FALSE(lib.model.saveProjectWithFilePath(file)) << "no run yet";

    lib.model.designProjectWithParameters(ProjectRequest().parameters());
    ASSERT_TRUE(lib.model.validResultsFlag());
    // A good run is in place, so these two refusals are due to the path alone. A missing folder is
    // reported and is not created by the save.
    EXPECT_FALSE(lib.model.saveProjectWithFilePath(""));
    EXPECT_FALSE(lib.model.saveProjectWithFilePath(lib.dir.path() / "no such folder" / "p.tavrin"));
    EXPECT_FALSE(fs::exists(lib.dir.path() / "no such folder"));
    EXPECT_EQ(lib.model.saveFailure(), "the folder does not exist");
    EXPECT_EQ(lib.window.lastNote(),
              "ERROR - The project \"p\" cannot be saved: the folder does not exist");

    ProjectRequest refused;
    // Sign code 2 leaves a signal out, so this request uses neither. Its failed rate check also
    // withdraws the earlier good results from saving, and the last line confirms that neither
    // attempt at this path left a file.
    refused.sign1 = refused.sign2 = 2;
    lib.model.designProjectWithParameters(refused.parameters());
    EXPECT_FALSE(lib.model.saveProjectWithFilePath(file)) << "the last run failed its rate check";
    EXPECT_FALSE(fs::exists(file));
}

TEST(ProjectModelFile, SaveStoresTheRunThatMadeTheResultsNotALaterRefusedRequest) {
    ProjectLibrary lib;
    writeDesigns(lib);
    lib.model.designProjectWithParameters(multirate().parameters());
    ASSERT_TRUE(lib.model.validResultsFlag());
    // A factor of 13 is refused before the run, unlike the failed rate check in the test above, so
    // the earlier results stay valid and can still be saved. The save must then take the
    // parameters that made them, not the model's current fields, which already hold 13 and an
    // empty name.
    ProjectRequest refused = multirate();
    refused.L = 13;
    refused.one = "";
    lib.model.designProjectWithParameters(refused.parameters());
    EXPECT_EQ(lib.model.multirateL(), 13) << "the fields take the refused request";
    const fs::path file = lib.path(DesignFolder::ProjectTwo, "p");
    ASSERT_TRUE(lib.model.saveProjectWithFilePath(file));
    ASSERT_TRUE(lib.model.openProjectWithFilePath(file));
    EXPECT_EQ(lib.window.restored.at(0), multirate().parameters());
}

TEST(ProjectModelFile, ADeletedDesignMakesTheProjectUnopenableUntilItIsBack) {
    ProjectLibrary lib;
    writeDesigns(lib);
    const fs::path file = lib.path(DesignFolder::ProjectOne, "p");
    ASSERT_TRUE(writeDesignFile(projectRecord(ProjectRequest()), file));
    // The project file itself stays intact; only a design it names is gone. The refusal must reach
    // the window as no restoration at all, not as a partial one.
    ASSERT_TRUE(fs::remove(lib.path(DesignFolder::Signal, "two")));
    EXPECT_FALSE(lib.model.openProjectWithFilePath(file));
    EXPECT_TRUE(lib.window.restored.empty());

    // Opening looks the design up again each time, so the same file opens once a signal of that
    // name exists, even though its samples differ from the deleted ones.
    ASSERT_TRUE(lib.writeSignal("two", SignalSpec()));
    EXPECT_TRUE(lib.model.openProjectWithFilePath(file));
    EXPECT_EQ(lib.window.restored.size(), 1u);
}

TEST(ProjectModelFile, OpenReadsTheLastRecordAndAcceptsOneSignalUsedTwice) {
    ProjectLibrary lib;
    writeDesigns(lib);
    // The first record below still names two, so opening succeeds only if that record is passed
    // over and its designs are not looked for.
    ASSERT_TRUE(fs::remove(lib.path(DesignFolder::Signal, "two")));
    ProjectRequest first, last;
    first.L = 5;
    last.two = "one";
    last.sign2 = 1;
    const fs::path file = lib.path(DesignFolder::ProjectOne, "two records");
    // The order in the list decides: the record written last is the one restored, so L = 5 from
    // the first must not show up.
    ASSERT_TRUE(archiveRootObject(
        {projectRecord(first).encodeWithCoder(), projectRecord(last).encodeWithCoder()}, file));
    ASSERT_TRUE(lib.model.openProjectWithFilePath(file));
    ASSERT_EQ(lib.window.restored.size(), 1u);
    EXPECT_EQ(lib.window.restored[0], last.parameters());
}

TEST(ProjectModelFile, OpenRefusesWhatCannotBeRestored) {
    struct Case {
        const char* what;
        // Puts a file at the path and returns whether that worked. The missing file case writes
        // nothing and returns true, so that the test goes on to the open.
        std::function<bool(const fs::path&)> write;
    };
    // Starts from a record that would open and empties one field, so that field is the only reason
    // for the refusal.
    auto without = [](const char* key) {
        return [key](const fs::path& p) {
            BKLProject r = projectRecord(ProjectRequest());
            r.setField(key, Object());
            return writeDesignFile(r, p);
        };
    };
    // Replaces one field in the same way, mostly to give it the wrong type, a value that is not
    // finite, or a name that matches no design exactly.
    auto with = [](const char* key, Object value) {
        return [key, value](const fs::path& p) {
            BKLProject r = projectRecord(ProjectRequest());
            r.setField(key, value);
            return writeDesignFile(r, p);
        };
    };
    // A run with the automatic filter would not need this design, but opening checks the name
    // whichever filter is chosen.
    ProjectRequest automaticNamingNoFilter = multirate();
    automaticNamingNoFilter.filter = "gone";
    const Case cases[] = {
        {"missing file", [](const fs::path&) { return true; }},
        {"not an archive",
         [](const fs::path& p) { return static_cast<bool>(std::ofstream(p) << "bplist00"); }},
        {"an empty list", [](const fs::path& p) { return archiveRootObject({}, p); }},
        {"a signal record",
         [](const fs::path& p) { return writeDesignFile(signalRecord(SignalSpec()), p); }},
        {"no multirate M", without("multirateM")},
        {"no signal one name", without("signalOneName")},
        {"a string for L", with("multirateL", Object::string("3"))},
        {"a NaN kind", with("blockDiagramNumber", Object::real(std::nan("")))},
        {"an infinite sign code", with("signalTwoSign", Object::real(-HUGE_VAL))},
        {"a number for the filter name", with("filterName", Object::integer(1))},
        {"a signal name differing in case", with("signalOneName", Object::string("One"))},
        {"the name with its extension", with("signalTwoName", Object::string("two.signal"))},
        {"an automatic project naming a missing filter",
         [&](const fs::path& p) {
             return writeDesignFile(projectRecord(automaticNamingNoFilter), p);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a new library, so the missing file case cannot find a file left by the
        // case before it.
        ProjectLibrary lib;
        writeDesigns(lib);
        const fs::path file = lib.path(DesignFolder::ProjectOne, "p");
        ASSERT_TRUE(c.write(file));
        EXPECT_FALSE(lib.model.openProjectWithFilePath(file));
        EXPECT_TRUE(lib.window.restored.empty());
    }
    ProjectLibrary lib;
    EXPECT_FALSE(lib.model.openProjectWithFilePath(""));
}

TEST(ProjectModelFile, OutOfRangeValuesOpenAndTheRunRefusesThemSilently) {
    ProjectLibrary lib;
    writeDesigns(lib);
    ProjectRequest odd;
    // Opening checks that a number is finite but not that it lies in range, so 5 passes. The run
    // then refuses it without a note, which leaves the valid flag false, as no earlier run
    // succeeded.
    odd.sign1 = 5;
    const fs::path file = lib.path(DesignFolder::ProjectOne, "odd");
    ASSERT_TRUE(writeDesignFile(projectRecord(odd), file));
    ASSERT_TRUE(lib.model.openProjectWithFilePath(file));
    lib.model.designProjectWithParameters(lib.window.restored.at(0));
    EXPECT_FALSE(lib.model.validResultsFlag());
    EXPECT_TRUE(lib.window.notes.empty());
}
