#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "filter/BKLFilter.h"
#include "platform/DesignLibrary.h"
#include "platform/Object.h"
#include "project/BKLProject.h"
#include "project/BKLProjectWindow.h"
#include "project/ProjectInputs.h"
#include "signal/BKLSignal.h"

namespace tavrin {

// Runs one of the two block-diagram systems on saved designs: checks a parameter dictionary,
// reads the named signals and filter from the library, checks that their rates fit together,
// computes the system input and output in time and frequency and hands both arrays to its window.
// It keeps the parameters of the last request, which a project file stores.
class BKLProjectModel {
public:
    // Samples per signal, header entries in front of each array, and the two array lengths.
    static constexpr std::size_t kRecordLength = 16384;
    static constexpr std::size_t kHeaderLength = 16;
    static constexpr std::size_t kTimeArrayLength = kHeaderLength + 2 * kRecordLength;
    static constexpr std::size_t kFreqArrayLength = kHeaderLength + kRecordLength;

    BKLProjectModel() = default;
    explicit BKLProjectModel(BKLProjectWindow* window) : winProject_(window) {}

    void setWindow(BKLProjectWindow* window) { winProject_ = window; }
    // The library the designs are read from; none means no design can be read or found.
    void setLibrary(const DesignLibrary* library) { library_ = library; }

    // Copies the nine values into the fields; runs the project when the dictionary holds exactly
    // nine entries and they pass checkAllParameters. A refused dictionary shows no note.
    void designProjectWithParameters(const Dictionary& parameters);
    // The names are not empty, the kind is 1 or 2, each sign code 0 .. 2, L and M 1 .. 12 and
    // the multirate filter choice 0 or 1.
    bool checkAllParameters() const;
    // One run on the stored parameters: reads the named designs (not the filter when the
    // automatic one is chosen) and runs designProjectWithRecords on them.
    void designProject();
    // One run on the stored parameters and the given records, as read from the named designs;
    // nothing when the parameters fail checkAllParameters, else refused with a note naming the
    // design when a record is none or unusable (wrong sample count, tap count, kinds, non-finite
    // values, a signal rate not above 0), with the error note of the project kind when the rates
    // do not fit together, or with a note naming the designs when the run overflows (every array
    // of a valid run is finite). The filter is not used with the automatic filter.
    void designProjectWithRecords(const std::optional<BKLSignal>& signalOne,
                                  const std::optional<BKLSignal>& signalTwo,
                                  const std::optional<BKLFilter>& filterOne);
    // designProjectWithRecords on designs already read into run inputs (signalInput,
    // filterInput), so that repeated runs on loaded designs skip reading their records; none
    // stands for a record that is none or unusable.
    void designProjectWithInputs(const std::optional<SignalInput>& signalOne,
                                 const std::optional<SignalInput>& signalTwo,
                                 const std::optional<FilterInput>& filterOne);

    // The last record of name + ".signal" (".filt") in the library; none when the name is refused
    // or the file is missing, unreadable or holds no such record.
    std::optional<BKLSignal> getSignalRecordWithFileName(const std::string& name) const;
    std::optional<BKLFilter> getFilterRecordWithFileName(const std::string& name) const;

    // Writes the parameters of the last successful run as a project file at path (a full path);
    // false when the last run did not pass its rate check, the path is empty or the write failed.
    // A failed write also shows "ERROR - The project "name" cannot be saved: " and why.
    bool saveProjectWithFilePath(const std::filesystem::path& path);
    // Why the last save answered false, a phrase for an alert ("the disk is full"); empty after
    // a save that succeeded.
    const std::string& saveFailure() const { return saveFailure_; }
    // Reads the project file at path and sends its nine parameters to the window; false when it
    // is unreadable, lacks a value or names a filter or signal design the library does not hold.
    bool openProjectWithFilePath(const std::filesystem::path& path);

    bool validResultsFlag() const { return validResultsFlag_; }
    // The arrays of the last successful run (empty before the first).
    const std::vector<double>& timeDomainArray() const { return timeDomainArray_; }
    const std::vector<double>& freqDomainArray() const { return freqDomainArray_; }
    // The parameters of the last request, refused or not.
    int blockDiagramNumber() const { return blockDiagramNumber_; }
    int multirateFilterType() const { return multirateFilterType_; }
    int signalOneSign() const { return signalOneSign_; }
    int signalTwoSign() const { return signalTwoSign_; }
    int multirateL() const { return multirateL_; }
    int multirateM() const { return multirateM_; }
    const std::string& filterName() const { return filterName_; }
    const std::string& signalOneName() const { return signalOneName_; }
    const std::string& signalTwoName() const { return signalTwoName_; }
    // The nine parameters of the last project file opened.
    const Dictionary& projectRestorationDictionary() const { return projectRestorationDictionary_; }

private:
    void note(const std::string& text);
    // Whether the run filters with the automatic low-pass filter rather than a saved design.
    bool filterIsAutomatic() const;
    // The refusal of a run whose input (or, with userFilter, whose output through the saved
    // filter) holds a value too large for a double, naming the designs in use.
    std::string overflowNote(bool userFilter) const;
    // The current parameters as a project record.
    BKLProject projectRecord() const;
    // The run's input from the signal design of that name, read as getSignalRecordWithFileName
    // reads it, its samples straight into doubles (see readSignalInput).
    std::optional<SignalInput> signalInputWithFileName(const std::string& name) const;
    // Whether the library's listing of the folder holds a design of that name, found by looking
    // at that one file rather than at every file of the folder.
    bool libraryLists(DesignFolder folder, const std::string& name) const;

    std::vector<double> timeDomainArray_;
    std::vector<double> freqDomainArray_;
    // The arrays a run computes into, swapped with the results when it succeeds: the two blocks
    // pass back and forth, so a run neither allocates nor faults in fresh pages.
    std::vector<double> nextTimeArray_;
    std::vector<double> nextFreqArray_;
    bool validResultsFlag_ = false;
    int blockDiagramNumber_ = 0;
    int multirateFilterType_ = 0;
    int signalOneSign_ = 0;
    int signalTwoSign_ = 0;
    int multirateL_ = 0;
    int multirateM_ = 0;
    std::string filterName_;
    std::string signalOneName_;
    std::string signalTwoName_;
    // The parameters of the last run that passed its rate check, as a project file stores them.
    BKLProject designedProject_;
    Dictionary projectRestorationDictionary_;
    BKLProjectWindow* winProject_ = nullptr;
    const DesignLibrary* library_ = nullptr;
    std::string saveFailure_;
};

}  // namespace tavrin
