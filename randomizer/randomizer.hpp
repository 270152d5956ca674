// The board tool: loads one map of a board WAD, finds its 8 by 8 squares, deals the hidden
// Cyberdemons, writes the deal into the map records and puts the five lumps back in place.
#pragma once

// The module's headers, one per source file; the module's own files include the ones they use.
#include "randomizer/board.hpp"
#include "randomizer/board_format.hpp"
#include "randomizer/checks.hpp"
#include "randomizer/deal.hpp"
#include "randomizer/dealcheck.hpp"
#include "randomizer/extents.hpp"
#include "randomizer/play.hpp"
#include "randomizer/problem.hpp"
#include "randomizer/records.hpp"
#include "randomizer/run.hpp"
#include "randomizer/signature.hpp"
#include "randomizer/wadfile.hpp"
