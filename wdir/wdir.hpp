// The WAD directory library, for clients: every header of the wdir module in one. The
// toolkit's own code includes the header of each part it uses.
#pragma once

#include "wdir/classify.hpp"
#include "wdir/dirblocks.hpp"
#include "wdir/directory.hpp"
#include "wdir/lookup.hpp"
#include "wdir/magic.hpp"
#include "wdir/owned_dir.hpp"
#include "wdir/records.hpp"
#include "wdir/wadfile.hpp"
#include "wdir/writer.hpp"
