#pragma once

#include <filesystem>
#include <string>

#include "hdl/hdl_design.h"

namespace tavrin {

enum class HdlLanguage { Verilog, Vhdl };

// Writes a design's HDL folder at dir: the module and testbench sources, stimulus_<name>.hex and
// expected_<name>.hex for every stimulus, and a README saying how to simulate it. Everything is
// written into a new folder beside dir and renamed onto it at the end, so nothing half-written
// is left. Answers the empty text, or why nothing was written: dir exists and is not an empty
// folder (unless force, which replaces it), or a write failed.
std::string writeHdlPackage(const HdlDesign& design, HdlLanguage language,
                            const std::filesystem::path& dir, bool force);

}  // namespace tavrin
