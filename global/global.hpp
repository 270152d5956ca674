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

// ---- Category lists ------------------------------------------------------------------------

// The nine category name lists of the toolkit, each a block owned by the list and its count;
// null and 0 while empty. Filled with subs::AddDTex, emptied with subs::FreeDTex.
extern subs::DTex *ctexture;
extern std::int32_t nctext;
extern subs::DTex *clevel;
extern std::int32_t ncleve;
extern subs::DTex *csprite;
extern std::int32_t ncspri;
extern subs::DTex *cflat;
extern std::int32_t ncflat;
extern subs::DTex *cpatch;
extern std::int32_t ncpatc;
extern subs::DTex *cgraphic;
extern std::int32_t ncgrap;
extern subs::DTex *cmusic;
extern std::int32_t ncmusi;
extern subs::DTex *csound;
extern std::int32_t ncsoun;
extern subs::DTex *clump;
extern std::int32_t nclump;

// ---- Built-in tables -----------------------------------------------------------------------

} // namespace global
