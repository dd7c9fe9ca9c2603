#pragma once

#include <filesystem>
#include <optional>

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

// When a real transform of a power-of-two size was planned without wisdom since the load (or the
// last save), writes the file's wisdom with that of these transforms over the wisdom file,
// atomically. Answers false when a write was due and failed.
bool saveFftWisdom();

}  // namespace tavrin
