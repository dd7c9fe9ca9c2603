/*
 * Drives the filter designer model through design, save and open, on real files in a temporary
 * library. A request goes in as a dictionary, the save writes a .filt file and posts a
 * notification, and the open hands a dictionary of the same nine keys back to the recording
 * window. The tests read the file itself as well as the restored dictionary, because the two may
 * hold different numbers for one setting. A save needs a valid design first, and the library's
 * folder must exist.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "filter/BKLFilter.h"
#include "filter/BKLFilterDesignerModel.h"
#include "filter/filter_keys.h"
#include "platform/KeyedArchive.h"
#include "platform/NotificationCenter.h"
#include "signal/BKLSignal.h"
#include "support/FilterWindowRecorder.h"
#include "support/TempDir.h"

using namespace tavrin;
namespace fs = std::filesystem;

namespace {

// The defaults make a valid normalised design of 25 taps, so a test names just what it changes.
// Designated initialisers must follow the declaration order, so moving a field here can stop the
// calls below from compiling.
struct Request {
    int units = 0, type = 0, width = 0, window = 2;
    double fs = 0, cutoff = 0.3, centre = 0, length = 25, beta = 0;
};

Dictionary parameters(const Request& r) {
    return {{keys::kFpUnits, Object::integer(r.units)},
            {keys::kFpFilterType, Object::integer(r.type)},
            {keys::kFpFilterWidth, Object::integer(r.width)},
            {keys::kFpWindowType, Object::integer(r.window)},
            {keys::kFpSamplingFreq, Object::real(r.fs)},
            {keys::kFpCutoffFreq, Object::real(r.cutoff)},
            {keys::kFpCenterFreq, Object::real(r.centre)},
            {keys::kFpFilterLength, Object::real(r.length)},
            {keys::kFpBetaUpsilon, Object::real(r.beta)}};
}

// Members are built in declaration order: the library needs the path of dir and the model keeps
// working with the window and the library, so both are declared before it. The observer captures
// this while the notification centre is shared, so the destructor has to remove it before the
// fixture goes away.
class FilterFile : public ::testing::Test {
protected:
    FilterFile() : library(dir.path() / "Tavrin"), model(&window) {
        library.create();
        model.setLibrary(&library);
        token = NotificationCenter::defaultCenter().addObserver(kNotifyNewFiltFile, [this] { ++posted; });
    }
    ~FilterFile() override { NotificationCenter::defaultCenter().removeObserver(token); }

    // Reads from disk, so it shows what was written and not what the model still holds. A failed
    // read is recorded without ending the test, and a default filter stands in for the result.
    BKLFilter saved(const std::string& name) {
        auto f = readDesignFile<BKLFilter>(library.folder(DesignFolder::Filter) / (name + ".filt"));
        EXPECT_TRUE(f.has_value());
        return f.value_or(BKLFilter());
    }

    test::TempDir dir;
    DesignLibrary library;
    test::FilterWindowRecorder window;
    BKLFilterDesignerModel model;
    NotificationCenter::Token token = 0;
    int posted = 0;
};

}  // namespace

TEST_F(FilterFile, HighPassStoresThePrototypeCutoffAndOpenRestoresTheUsers) {
    model.designFilterWithParameters(parameters({.type = 2}));
    ASSERT_TRUE(model.saveFilterDesignWithFileName("hp"));
    EXPECT_EQ(posted, 1);
    BKLFilter f = saved("hp");
    // A high pass is designed from a low pass at the mirrored cutoff, 1 - 0.3 = 0.7, and the file
    // keeps that number, not the 0.3 asked for.
    EXPECT_DOUBLE_EQ(f.dfThetaCutoffFreqNormalized().doubleValue(), 0.7);
    EXPECT_TRUE(f.filterName().isAbsent());
    EXPECT_TRUE(f.filterType().isInteger());
    EXPECT_EQ(f.dfGimeldbHigh().doubleValue(), -1.0);
    for (const auto* key : {"integerCoefficients", "filterCoefficients", "filterPrecisionCoefficients"})
        EXPECT_EQ(f.field(key).arrayValue().size(), 25u) << key;
    EXPECT_TRUE(f.integerCoefficients().arrayValue()[0].isInteger());
    EXPECT_TRUE(f.filterCoefficients().arrayValue()[0].isReal());

    ASSERT_TRUE(model.openFilterDesignWithFileName("hp"));
    ASSERT_EQ(window.restored.size(), 1u);
    const Dictionary& r = window.restored.back();
    EXPECT_EQ(r.size(), 9u);
    // In doubles 1 - 0.7 is not exactly 0.3, hence a tolerance where the entered value comes back.
    EXPECT_NEAR(r.at(keys::kFpCutoffFreq).doubleValue(), 0.3, 1e-15);
    EXPECT_TRUE(r.at(keys::kFpFilterType) == Object::integer(2));
}

TEST_F(FilterFile, KhzDesignStoresNormalisedCutoffAndRestoresTheEnteredOne) {
    model.designFilterWithParameters(parameters({.units = 1, .fs = 48, .cutoff = 6}));
    ASSERT_TRUE(model.saveFilterDesignWithFileName("khz"));
    // Half the sampling frequency is 24, so 6 / 24 = 0.25 is stored, while the open gives back 6
    // and 48.
    EXPECT_DOUBLE_EQ(saved("khz").dfThetaCutoffFreqNormalized().doubleValue(), 0.25);
    ASSERT_TRUE(model.openFilterDesignWithFileName("khz"));
    EXPECT_DOUBLE_EQ(window.restored.back().at(keys::kFpCutoffFreq).doubleValue(), 6.0);
    EXPECT_DOUBLE_EQ(window.restored.back().at(keys::kFpSamplingFreq).doubleValue(), 48.0);
}

TEST_F(FilterFile, SaveStoresTheRequestThatProducedTheResultsNotALaterRefusedOne) {
    model.designFilterWithParameters(parameters({.cutoff = 0.3}));
    // Refused because 0.995 lies above the limit of 0.99. Its length of 51 differs from the first
    // request's 25, so a mix of the new request with the old coefficients would show.
    model.designFilterWithParameters(parameters({.cutoff = 0.995, .length = 51}));
    ASSERT_TRUE(model.saveFilterDesignWithFileName("lp"));
    BKLFilter f = saved("lp");
    EXPECT_DOUBLE_EQ(f.dfThetaCutoffFreqNormalized().doubleValue(), 0.3);
    EXPECT_DOUBLE_EQ(f.dfFilterLengthN().doubleValue(), 25.0);
    EXPECT_EQ(f.filterCoefficients().arrayValue().size(), 25u);
}

TEST_F(FilterFile, RefusedSavesWriteNothingAndPostNothing) {
    EXPECT_FALSE(model.saveFilterDesignWithFileName("early"));
    EXPECT_EQ(model.saveFailure(), "there is no valid filter design yet");
    // With a valid design in place, the refusals that follow can come from the name or the folder
    // alone.
    model.designFilterWithParameters(parameters({}));
    for (const char* bad : {"", ".", "..", "a/b"}) EXPECT_FALSE(model.saveFilterDesignWithFileName(bad)) << bad;
    fs::remove_all(library.folder(DesignFolder::Filter));
    EXPECT_FALSE(model.saveFilterDesignWithFileName("nofolder"));
    EXPECT_EQ(posted, 0);
    EXPECT_FALSE(fs::exists(library.folder(DesignFolder::Filter)));
    // The note and the alert say why the write failed.
    EXPECT_EQ(model.saveFailure(), "the folder does not exist");
    EXPECT_EQ(window.lastNote(),
              "ERROR - The filter design \"nofolder\" cannot be saved: the folder does not exist");
    library.create();
    // The extension .filt adds 5 bytes: 251 + 5 = 256 is one more than the 255 bytes common file
    // systems allow for a name, and 250 + 5 = 255 just fits. The success then clears the stored
    // reason.
    EXPECT_FALSE(model.saveFilterDesignWithFileName(std::string(251, 'n')));
    EXPECT_EQ(model.saveFailure(), "the name is too long for the folder (at most 250 bytes)");
    EXPECT_TRUE(model.saveFilterDesignWithFileName(std::string(250, 'n')));
    EXPECT_EQ(model.saveFailure(), "");
}

TEST_F(FilterFile, SavingUnderAnExistingNameReplacesTheFile) {
    model.designFilterWithParameters(parameters({.length = 25}));
    ASSERT_TRUE(model.saveFilterDesignWithFileName("same"));
    model.designFilterWithParameters(parameters({.length = 51}));
    ASSERT_TRUE(model.saveFilterDesignWithFileName("same"));
    EXPECT_EQ(saved("same").dfFilterLengthN().doubleValue(), 51.0);
    EXPECT_EQ(library.list(DesignFolder::Filter).size(), 1u);
}

TEST_F(FilterFile, OpenReadsOnlyTheKeysItUsesSoAStrangeResultDoesNotKeepADesignShut) {
    model.designFilterWithParameters(parameters({.type = 2}));
    ASSERT_TRUE(model.saveFilterDesignWithFileName("hp"));
    // A result field and a coefficient list holding records of another class.
    Record odd = saved("hp").encodeWithCoder();
    const auto signal = std::make_shared<const Record>(BKLSignal().encodeWithCoder());
    odd.fields["dfDynamicRange"] = Object::record(signal);
    odd.fields["filterPrecisionCoefficients"] = Object::record(signal);
    ASSERT_TRUE(archiveRootObject({odd}, library.folder(DesignFolder::Filter) / "odd.filt"));
    ASSERT_TRUE(model.openFilterDesignWithFileName("odd"));
    // The design hp was saved but not opened, so this single entry belongs to odd.
    ASSERT_EQ(window.restored.size(), 1u);
    EXPECT_NEAR(window.restored.back().at(keys::kFpCutoffFreq).doubleValue(), 0.3, 1e-15);
    // A field the open needs, so held, is refused as before.
    odd.fields["dfFilterLengthN"] = Object::record(signal);
    // Overwrites the same file, with the two earlier substitutions still in it, so the length is
    // the one new cause for a refusal.
    ASSERT_TRUE(archiveRootObject({odd}, library.folder(DesignFolder::Filter) / "odd.filt"));
    EXPECT_FALSE(model.openFilterDesignWithFileName("odd"));
}

TEST_F(FilterFile, OpenRefusesMissingUnreadableAndIllKindedFiles) {
    EXPECT_FALSE(model.openFilterDesignWithFileName("missing"));
    EXPECT_FALSE(model.openFilterDesignWithFileName("../escape"));
    // This file is written in the normal way and can be read; it is the contents, with the units
    // held as a string, that must be refused.
    BKLFilter f;
    f.setUnitsType(Object::string("KHz"));
    f.setFilterType(Object::integer(0));
    ASSERT_TRUE(writeDesignFile(f, library.folder(DesignFolder::Filter) / "bad.filt"));
    EXPECT_FALSE(model.openFilterDesignWithFileName("bad"));
    EXPECT_TRUE(window.restored.empty());
}
