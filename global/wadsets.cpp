// The per-WAD state sets (base, patch, third) and the range tables of the base and patch WADs.
#include "global/global.hpp"

namespace global {

char bwadname[kFileNameSize] = {};
wdir::WadHeader bhdr{};
wdir::WadDir bdir{};
std::FILE *bst = nullptr;
std::uint8_t bwt[kWadRecordSize] = {};

char pwadname[kFileNameSize] = {};
wdir::WadHeader phdr{};
wdir::WadDir pdir{};
std::FILE *pst = nullptr;
std::uint8_t pwt[kWadRecordSize] = {};

char owadname[kFileNameSize] = {};
wdir::WadHeader ohdr{};
wdir::WadDir odir{};
std::FILE *ost = nullptr;
std::uint8_t owt[kWadRecordSize] = {};

// Zero-filled, as the program starts: InitRanges makes them empty.
subs::LumpRange blevRng[subs::kLevelRecords] = {};
subs::LumpRange plevRng[subs::kLevelRecords] = {};
subs::LumpRange bsprRng[subs::kSectionRecords] = {};
subs::LumpRange psprRng[subs::kSectionRecords] = {};
subs::LumpRange bpatRng[subs::kSectionRecords] = {};
subs::LumpRange ppatRng[subs::kSectionRecords] = {};
subs::LumpRange bflaRng[subs::kSectionRecords] = {};
subs::LumpRange pflaRng[subs::kSectionRecords] = {};
int nblr = 0, nplr = 0, nbsr = 0, npsr = 0, nbpr = 0, nppr = 0, nbfr = 0, npfr = 0;

} // namespace global
