/*
 * Writes records with archiveRootObject into a temporary folder and reads them back with
 * unarchiveObjectWithFile and unarchiveLastRecordWithFile, comparing whole records. Listing the
 * folder afterwards shows what a write leaves beside its target, and raw bytes are compared where
 * an old file must survive. Failures are provoked through the file system: a size limit, a missing
 * folder, a directory under the target's name, a FIFO. The last two tests read files of different
 * sizes in turn and on two threads, so that data carried from one read into another shows as a
 * mismatch.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/BinaryPlist.h"
#include "platform/KeyedArchive.h"
#include "platform/KeyedCoder.h"
#include "support/TempDir.h"

using namespace tavrin;
namespace fs = std::filesystem;

namespace {

// A fresh folder per test.
class ArchiveFile : public ::testing::Test {
protected:
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
        // Directory iteration has no fixed order, and the tests compare the whole list.
        std::sort(names.begin(), names.end());
        return names;
    }

    test::TempDir temp;
    // Refers into temp, so temp must stay declared first: members are initialised in declaration
    // order.
    const fs::path& dir = temp.path();
};

// The samples are a ramp from -1 in steps of 0.001 (sample 1000 is 0), so a lost, shifted or
// repeated sample makes the records differ.
Record signalRecord(double fs, std::size_t samples) {
    Array x;
    for (std::size_t i = 0; i < samples; ++i) x.push_back(Object::real(0.001 * double(i) - 1.0));
    return Record{"BKLSignal",
                  {{"samplingFreq", Object::real(fs)},
                   {"freqUnits", Object::integer(0)},
                   {"sampledSignalArray", Object::array(std::move(x))}}};
}

std::string contents(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

TEST_F(ArchiveFile, WrittenRecordsReadBackAndAReplacedFileHoldsTheNewOnes) {
    const fs::path path = dir / "Cos1MHz.signal";
    const Record first = signalRecord(300.0, 100);
    ASSERT_TRUE(archiveRootObject({first}, path));
    EXPECT_EQ(unarchiveObjectWithFile(path, kDesignRecordClasses), std::vector<Record>{first});

    const Record second = signalRecord(48.0, 16384);
    // Two different records, so that answering the first instead of the last would fail below.
    ASSERT_TRUE(archiveRootObject({first, second}, path));
    EXPECT_EQ(unarchiveLastRecordWithFile(path, kDesignRecordClasses), second);
    EXPECT_EQ(entries(), std::vector<std::string>{"Cos1MHz.signal"}) << "no temporary file left";

    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // The mask can only be read by setting it, so it is put back at once. A mask of 022 makes the
    // expected mode 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask) << "ordinary permissions, not the temporary's";
}

TEST_F(ArchiveFile, AnEmptyListIsReadButHoldsNoDesign) {
    const fs::path path = dir / "empty.filt";
    ASSERT_TRUE(archiveRootObject({}, path));
    EXPECT_EQ(unarchiveObjectWithFile(path, kDesignRecordClasses), std::vector<Record>{});
    // The same file tells the two readers apart: the list is valid and empty, but it has no last
    // record to answer.
    EXPECT_EQ(unarchiveLastRecordWithFile(path, kDesignRecordClasses), std::nullopt);
}

TEST_F(ArchiveFile, AFailedWriteAnswersFalseAndLeavesTheOldFileAlone) {
    const fs::path path = dir / "keep.signal";
    const Record old = signalRecord(300.0, 10);
    ASSERT_TRUE(archiveRootObject({old}, path));
    const std::string before = contents(path);

    // The kernel refuses every byte past 4 KB, so the 16384-sample archive cannot be written.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // A write past the limit raises SIGXFSZ, which by default ends the process; ignored, it makes
    // the write fail with an error instead.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit drops. The hard limit stays as it was, so the process may raise the soft
    // one again.
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // Kept in a variable and checked only after the limit and the signal handler are restored, as
    // both hold for the whole process.
    const bool written = archiveRootObject({signalRecord(48.0, 16384)}, path);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    EXPECT_FALSE(written);
    EXPECT_EQ(contents(path), before);
    EXPECT_EQ(entries(), std::vector<std::string>{"keep.signal"}) << "temporary removed";
    EXPECT_EQ(unarchiveLastRecordWithFile(path, kDesignRecordClasses), old);
}

TEST_F(ArchiveFile, WritesThatCannotHappenAnswerFalse) {
    const Record r = signalRecord(1.0, 3);
    EXPECT_FALSE(archiveRootObject({r}, dir / "missing-folder" / "a.signal"));
    fs::create_directory(dir / "taken.signal");
    EXPECT_FALSE(archiveRootObject({r}, dir / "taken.signal"));
    EXPECT_TRUE(fs::is_directory(dir / "taken.signal"));
    Record unencodable = r;
    // An array element without a value cannot be encoded, so this write fails because of its
    // content and not its path.
    unencodable.fields["sampledSignalArray"] = Object::array({Object()});
    EXPECT_FALSE(archiveRootObject({unencodable}, dir / "nil.signal"));
    // Neither a partial target nor a temporary file remains from the three refused writes.
    EXPECT_EQ(entries(), std::vector<std::string>{"taken.signal"});
}

TEST_F(ArchiveFile, FilesThatAreNotReadableArchivesAnswerNothing) {
    EXPECT_EQ(unarchiveObjectWithFile(dir / "absent.filt", kDesignRecordClasses), std::nullopt);
    EXPECT_EQ(unarchiveObjectWithFile(dir, kDesignRecordClasses), std::nullopt) << "a folder";

    // A plain open of a FIFO for reading blocks until a writer appears. None does here, so a
    // reader that waited would hang the test.
    const fs::path fifo = dir / "fifo.filt";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(unarchiveObjectWithFile(fifo, kDesignRecordClasses), std::nullopt)
        << "without waiting";
}

TEST_F(ArchiveFile, FilesOfEverySizeReadInTurnOnOneThreadEachReadWhole) {
    // A file past the kept buffer's size between smaller ones, and a smaller after a larger:
    // each read answers that file's records, nothing of the one before.
    const Record large{
        "BKLProject",
        {{"filterName", Object::string(std::string(kArchiveMaxDecodedTextBytes, 'x'))}}};
    const Record small = signalRecord(48.0, 3);
    const Record medium = signalRecord(300.0, 16384);
    ASSERT_TRUE(archiveRootObject({large}, dir / "large"));
    ASSERT_TRUE(archiveRootObject({small}, dir / "small"));
    ASSERT_TRUE(archiveRootObject({medium}, dir / "medium"));
    ASSERT_GT(fs::file_size(dir / "large"), std::size_t{1} << 20);
    // The order has both growing and shrinking steps: small follows medium and large, large
    // follows small twice, and medium comes last after large.
    const std::pair<const char*, const Record*> reads[] = {
        {"medium", &medium}, {"small", &small}, {"large", &large},
        {"small", &small},   {"large", &large}, {"medium", &medium}};
    for (const auto& [name, record] : reads)
        EXPECT_EQ(unarchiveObjectWithFile(dir / name, kDesignRecordClasses),
                  std::vector<Record>{*record})
            << name;
}

TEST_F(ArchiveFile, FilesReadOnTwoThreadsAtOnceEachReadWhole) {
    // The inspectors read on a worker thread while the GUI thread reads other files.
    const Record signal = signalRecord(300.0, 16384);
    const Record other = signalRecord(48.0, 2000);
    ASSERT_TRUE(archiveRootObject({signal}, dir / "a.signal"));
    ASSERT_TRUE(archiveRootObject({other}, dir / "b.signal"));
    // Each thread counts into its own integer, and the worker's is read only after join, so the
    // counters need no lock.
    auto readMany = [&](const fs::path& path, const Record& expected, int& mismatches) {
        for (int i = 0; i < 40; ++i)
            if (unarchiveLastRecordWithFile(path, kDesignRecordClasses) != expected) ++mismatches;
    };
    int workerMismatches = 0, mainMismatches = 0;
    std::thread worker(readMany, dir / "a.signal", std::cref(signal), std::ref(workerMismatches));
    readMany(dir / "b.signal", other, mainMismatches);
    worker.join();
    EXPECT_EQ(workerMismatches, 0);
    EXPECT_EQ(mainMismatches, 0);
}
