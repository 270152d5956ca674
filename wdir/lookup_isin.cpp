#include <strings.h>

#include "wdir/wdir.hpp"

namespace wdir {

int IsIn(const char *name, const WadDir *dir) {
    // The bound of 8 keeps the comparison inside a full, unterminated name field.
    for (int i = 0; i < dir->nentries; ++i) {
        if (strncasecmp(name, dir->dirp[i].name, 8) == 0) {
            return i;
        }
    }
    return -1;
}

} // namespace wdir
