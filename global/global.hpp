// Shared data of the toolkit: settings with their initial values, per-WAD state and built-in
// tables. Data only; clients assign a setting before calling what reads it.
#pragma once

#include <cstdint>
#include <cstdio>

#include "subs/subs.hpp"
#include "wdir/wdir.hpp"

namespace global {

// ---- Settings ------------------------------------------------------------------------------

extern std::int32_t SingleMarker; // ConvertMarker shortens two-letter markers when non-zero
extern std::int32_t DoubleMarker; // ConvertMarker lengthens one-letter markers when non-zero

// ---- Per-WAD state -------------------------------------------------------------------------

// The patch WAD set; the board tool keeps its board WAD here.
extern wdir::WadHeader phdr;
extern wdir::WadDir pdir;
extern std::FILE *pst;

// ---- Range tables --------------------------------------------------------------------------

// ---- Built-in tables -----------------------------------------------------------------------

} // namespace global
