#pragma once

#include <filesystem>
#include <optional>
#include <thread>

// FFTW's wisdom kept per machine between runs, so that a process does not plan its transforms
// again: planning a 4096-point transform costs about 2 ms, reading its wisdom a tenth of that.
namespace tavrin {

// The wisdom file: $XDG_CACHE_HOME/tavrin/fftw-wisdom, or ~/.cache/tavrin/fftw-wisdom when
// XDG_CACHE_HOME is unset, empty or relative; none when neither gives an absolute folder.
std::optional<std::filesystem::path> fftWisdomPath();

// Reads the wisdom file, if there is one, before any transform is planned, and arranges for
// saveFftWisdom() when the process exits. A file that is damaged, or was made on another machine
// or by another FFTW, is ignored (and replaced at exit). Answers whether wisdom was read.
// Call once, at the start of a program.
bool loadFftWisdom();

// Unless the wisdom read is measured already, measures the plans of the application's transforms
// (FFTW_MEASURE) in a thread of its own and writes them over the wisdom file; the transforms made
// in the meantime go on at once with the plans they have, or none while the planner is busy,
// and take the measured plans once they are there. The thread answered (none when there is
// nothing to measure) stops after the transform it is measuring when it is destroyed. Call after
// loadFftWisdom().
std::jthread measureFftWisdomInBackground();

// When a real transform of a power-of-two size was planned without wisdom since the load (or the
// last save), writes the file's wisdom with that of these transforms over the wisdom file,
// atomically. Answers false when a write was due and failed.
bool saveFftWisdom();

}  // namespace tavrin
