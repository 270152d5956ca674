// Shared utilities of the toolkit, for clients: every header of the subs namespace in one, the
// two of survey/ (which sit above wdir) among them. The toolkit's own code includes the header of
// each part it uses.
#pragma once

#include "subs/assert.hpp"
#include "subs/cmdline.hpp"
#include "subs/console.hpp"
#include "subs/dosnames.hpp"
#include "subs/dtex.hpp"
#include "subs/dynarray.hpp"
#include "subs/iwads.hpp"
#include "subs/levels.hpp"
#include "subs/names.hpp"
#include "subs/options.hpp"
#include "subs/optiontable.hpp"
#include "subs/pictures.hpp"
#include "subs/platform.hpp"
#include "subs/records.hpp"
#include "subs/replacing.hpp"
#include "subs/strings.hpp"
#include "subs/terminal.hpp"
#include "survey/files.hpp"
#include "survey/ranges.hpp"
