// The category name lists: adding, finding and freeing DTex records.
#include <strings.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "global/global.hpp"
#include "subs/assert.hpp"
#include "subs/dtex.hpp"
#include "subs/records.hpp"

namespace subs {

namespace {

// The line the assertion reports when a category list cannot grow by a record.
constexpr int kAssertLineDTexArray = 329;

} // namespace

void AddDTex(DTex **dt, std::int32_t *ndt, std::int32_t code, const char *name, std::int32_t aux1,
             std::int32_t aux2) {
    *dt = static_cast<DTex *>(Realloc(*dt, (static_cast<std::size_t>(*ndt) + 1) * sizeof(DTex)));
    if (*dt == nullptr) {
        AssertFail("subs", kAssertLineDTexArray, "*dt");
    }
    DTex &rec = (*dt)[*ndt];
    rec.code = code;
    // A longer name keeps its first 23 characters, so the field is always terminated.
    std::size_t i = 0;
    for (; i + 1 < sizeof rec.name && name[i] != '\0'; ++i) {
        rec.name[i] = name[i];
    }
    for (; i < sizeof rec.name; ++i) {
        rec.name[i] = '\0';
    }
    rec.aux1 = aux1;
    rec.aux2 = aux2;
    ++*ndt;
}

int IsInDTexN(const char *name, const DTex *dt, std::int32_t ndt, int n) {
    // A stored name is terminated within its field, so a bound beyond the field changes no
    // answer; keeping to it guards lists that a client filled by hand.
    const std::size_t bound =
        n <= 0 ? 0 : (static_cast<std::size_t>(n) < sizeof dt->name ? n : sizeof dt->name);
    for (std::int32_t i = 0; i < ndt; ++i) {
        if (strncasecmp(name, dt[i].name, bound) == 0) {
            return i;
        }
    }
    return -1;
}

int IsInDTex(const char *name, const DTex *dt, std::int32_t ndt) {
    return IsInDTexN(name, dt, ndt, 8);
}

namespace {

struct List {
    DTex **dt;
    std::int32_t *n;
};

const List kLists[] = {
    {&global::ctexture, &global::nctext}, {&global::clevel, &global::ncleve},
    {&global::csprite, &global::ncspri},  {&global::cflat, &global::ncflat},
    {&global::cpatch, &global::ncpatc},   {&global::cgraphic, &global::ncgrap},
    {&global::cmusic, &global::ncmusi},   {&global::csound, &global::ncsoun},
    {&global::clump, &global::nclump},
};

} // namespace

void FreeDTex() {
    for (const List &l : kLists) {
        std::free(*l.dt);
        *l.dt = nullptr;
        *l.n = 0;
    }
}

void InitDTex() {
    for (const List &l : kLists) {
        *l.dt = nullptr;
        *l.n = 0;
    }
}

} // namespace subs
