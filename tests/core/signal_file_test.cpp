/*
 * Saves, reopens and reads back signal designs through the designer model, using a library in a
 * temporary directory. The fixture joins the model to that library and to a recording window, and
 * counts the notifications that saves post. Tests either follow a design through save and open, or
 * write files directly to give the model records it must refuse or choose between. A refused open
 * must hand nothing to the window.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/KeyedArchive.h"
#include "platform/NotificationCenter.h"
#include "signal/BKLSignal.h"
#include "signal/BKLSignalDesignerModel.h"
#include "signal/signal_keys.h"
#include "support/TempDir.h"

using namespace tavrin;

namespace {

// Keeps the notes and what the model hands its window on open.
class RestoreRecorder : public BKLSignalDesignerWindow {
public:
    void displayNoteField(const std::string& text, std::optional<double>, bool) override {
        notes.push_back(text);
    }
    void plotTimeWithArray(std::span<const double>) override {}
    void plotFreqWithArray(std::span<const double>) override {}
    void restoreSignalParameters(const Dictionary& p) override { restored.push_back(p); }
    // Grows only when the model hands parameters over, so an empty list shows that no open got
    // that far.
    std::vector<Dictionary> restored;
    std::vector<std::string> notes;
};

// A noisy cosine: function 0 with A, fₐ, Φ, σ, μ.
Dictionary cosine(double fs, double fa, double sigma) {
    // The value kinds matter as well as the numbers: the units are integers and the rest reals,
    // and the reopening test compares the whole dictionary.
    return {{keys::kSpFreqUnits, Object::integer(1)}, {keys::kSpVoltUnits, Object::integer(0)},
            {keys::kSpFreqSamp, Object::real(fs)},    {keys::kSpYStep, Object::real(0.0)},
            {keys::kSpParm1, Object::real(2.0)},      {keys::kSpParm2, Object::real(fa)},
            {keys::kSpParm3, Object::real(0.25)},     {keys::kSpParm4, Object::real(sigma)},
            {keys::kSpParm5, Object::real(0.0)},      {keys::kSpParm6, Object::real(0.0)}};
}

std::vector<double> reals(const Object& list) {
    std::vector<double> out;
    for (const Object& o : list.arrayValue()) out.push_back(o.doubleValue());
    return out;
}

class SignalFile : public ::testing::Test {
protected:
    SignalFile() : library(dir.path()), model(&window) {
        library.create();
        model.setLibrary(&library);
        token = NotificationCenter::defaultCenter().addObserver(kNotifyNewSigFile,
                                                                [this] { ++posted; });
    }
    // The observer captures this fixture, so it has to be removed before the fixture goes away;
    // otherwise a save in a later test would call into a destroyed object.
    ~SignalFile() override { NotificationCenter::defaultCenter().removeObserver(token); }

    BKLSignal saved(const std::string& name) {
        // The path is dereferenced without a check, so the name must be one that designPath
        // accepts. A failed read is reported, and an empty signal is returned so the test can go
        // on.
        auto s = readDesignFile<BKLSignal>(*library.designPath(DesignFolder::Signal, name));
        EXPECT_TRUE(s.has_value());
        return s.value_or(BKLSignal());
    }

    // The order of these members matters: the library is built from the directory path and the
    // model from the window's address, so dir and window must be constructed first and destroyed
    // last.
    test::TempDir dir;
    DesignLibrary library;
    RestoreRecorder window;
    BKLSignalDesignerModel model;
    NotificationCenter::Token token = 0;
    int posted = 0;
};

}  // namespace

TEST_F(SignalFile, SavesStoreTheSamplesOfTheDesignAndItsExtremes) {
    // A sigma of 0.5 makes the samples random. Two saves can then only agree with each other and
    // with the model if they store the designed samples and do not draw new noise.
    model.designSignalWithParameters(cosine(300, 10, 0.5));
    ASSERT_TRUE(model.saveSignalDesignWithFileName("one"));
    ASSERT_TRUE(model.saveSignalDesignWithFileName("two"));
    EXPECT_EQ(posted, 2);
    BKLSignal one = saved("one"), two = saved("two");
    std::vector<double> samples = reals(one.sampledSignalArray());
    ASSERT_EQ(samples.size(), 16384u);
    EXPECT_EQ(samples, reals(two.sampledSignalArray()));
    std::span<const double> designed = model.sampledSignal();
    // The form with both end iterators also fails when the lengths differ.
    EXPECT_TRUE(std::equal(samples.begin(), samples.end(), designed.begin(), designed.end()));
    EXPECT_EQ(one.maxAmplitude().doubleValue(), *std::max_element(samples.begin(), samples.end()));
    EXPECT_EQ(one.minAmplitude().doubleValue(), *std::min_element(samples.begin(), samples.end()));
    EXPECT_EQ(one.maxFreq().doubleValue(), 10.0);
    EXPECT_TRUE(one.yStepIndex().isReal());
    EXPECT_TRUE(one.freqUnits().isInteger());
}

TEST_F(SignalFile, ReopeningRestoresTheTenParametersExactly) {
    Dictionary request = cosine(300, 10, 0.5);
    // Replaces the 0.0 that cosine() sets, so a y step that is lost on the way cannot pass
    // unnoticed.
    request[keys::kSpYStep] = Object::real(3.0);
    model.designSignalWithParameters(request);
    ASSERT_TRUE(model.saveSignalDesignWithFileName("sine"));
    ASSERT_TRUE(model.openSignalDesignWithFileName("sine"));
    ASSERT_EQ(window.restored.size(), 1u);
    EXPECT_EQ(window.restored.back(), request);
}

TEST_F(SignalFile, SaveAfterARefusedRequestStoresTheParametersOfTheSamples) {
    model.designSignalWithParameters(cosine(300, 10, 0.0));
    model.designSignalWithParameters(cosine(300, 200, 0.0));  // fₐ above fs/2: refused
    // The refused request leaves the earlier samples in place, so the file must carry their 10 and
    // not the 200 asked for last.
    ASSERT_TRUE(model.saveSignalDesignWithFileName("kept"));
    EXPECT_EQ(saved("kept").parm2().doubleValue(), 10.0);
    EXPECT_EQ(saved("kept").maxFreq().doubleValue(), 10.0);
}

TEST_F(SignalFile, RefusedSavesAndOpensChangeNothing) {
    // Nothing has been designed yet, so there are no samples to save.
    EXPECT_FALSE(model.saveSignalDesignWithFileName("early"));
    model.designSignalWithParameters(cosine(300, 10, 0.0));
    for (const char* bad : {"", "..", "a/b"})
        EXPECT_FALSE(model.saveSignalDesignWithFileName(bad)) << bad;
    // The text belongs to the last name tried, "a/b", and the window's note repeats it after the
    // name.
    EXPECT_EQ(model.saveFailure(), "a design name is not empty, \".\" or \"..\" and holds no \"/\"");
    EXPECT_EQ(window.notes.back(),
              "ERROR - The signal design \"a/b\" cannot be saved: " + model.saveFailure());
    EXPECT_EQ(posted, 0);
    EXPECT_FALSE(model.openSignalDesignWithFileName("missing"));

    // Only the sampling frequency is set. The file can be written and read back as a signal, so
    // the refusal comes from the model when it finds fields missing.
    BKLSignal partial;
    partial.setSamplingFreq(Object::real(300));
    ASSERT_TRUE(writeDesignFile(partial, *library.designPath(DesignFolder::Signal, "partial")));
    EXPECT_FALSE(model.openSignalDesignWithFileName("partial"));

    BKLSignal wrongKinds = saved("partial");
    // Here the fields are present but one has the wrong kind: a string stands where the frequency
    // units should be a number.
    for (const std::string& key : wrongKinds.keys()) wrongKinds.setField(key, Object::real(0.0));
    wrongKinds.setFreqUnits(Object::string("KHz"));
    ASSERT_TRUE(writeDesignFile(wrongKinds, *library.designPath(DesignFolder::Signal, "kinds")));
    EXPECT_FALSE(model.openSignalDesignWithFileName("kinds"));
    EXPECT_TRUE(window.restored.empty());
}

TEST_F(SignalFile, AFileOfTwoRecordsOpensTheSecond) {
    BKLSignal first, second;
    for (BKLSignal* s : {&first, &second}) {
        // Fills every field so that neither record is refused as incomplete; the sample array then
        // gets an empty list in place of a number.
        for (const std::string& key : s->keys()) s->setField(key, Object::real(0.0));
        s->setSampledSignalArray(Object::array({}));
    }
    second.setSamplingFreq(Object::real(450.0));
    // The records are archived as one list in this order. The first keeps a sampling frequency of
    // 0, so reading 450 back proves that the second was taken.
    ASSERT_TRUE(archiveRootObject({first.encodeWithCoder(), second.encodeWithCoder()},
                                  *library.designPath(DesignFolder::Signal, "pair")));
    ASSERT_TRUE(model.openSignalDesignWithFileName("pair"));
    EXPECT_EQ(window.restored.back().at(keys::kSpFreqSamp).doubleValue(), 450.0);
}
