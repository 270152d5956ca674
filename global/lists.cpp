// The nine category name lists of the toolkit and their counts, empty at start.
#include "global/global.hpp"

namespace global {

subs::DTex *ctexture = nullptr;
std::int32_t nctext = 0;
subs::DTex *clevel = nullptr;
std::int32_t ncleve = 0;
subs::DTex *csprite = nullptr;
std::int32_t ncspri = 0;
subs::DTex *cflat = nullptr;
std::int32_t ncflat = 0;
subs::DTex *cpatch = nullptr;
std::int32_t ncpatc = 0;
subs::DTex *cgraphic = nullptr;
std::int32_t ncgrap = 0;
subs::DTex *cmusic = nullptr;
std::int32_t ncmusi = 0;
subs::DTex *csound = nullptr;
std::int32_t ncsoun = 0;
subs::DTex *clump = nullptr;
std::int32_t nclump = 0;

} // namespace global
