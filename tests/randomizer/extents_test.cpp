// The index of which directory entries share bytes, against a plain comparison of every pair.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include "randomizer/randomizer.hpp"
#include "wdir/records.hpp"

namespace {

bool Overlap(const wdir::DirEntry &a, const wdir::DirEntry &b) {
    const std::int64_t from = std::max<std::int64_t>(a.offset, b.offset);
    const std::int64_t to = std::min<std::int64_t>(std::int64_t{a.offset} + a.length,
                                                   std::int64_t{b.offset} + b.length);
    return a.length > 0 && b.length > 0 && from < to;
}

TEST(ByteExtents, FindsAnOverlapExactlyWhenOneExists) {
    std::mt19937 random(7);
    for (int round = 0; round < 400; ++round) {
        SCOPED_TRACE(round);
        // Few offsets in a small span, so that ties, nesting, touching ends and empty entries
        // all occur; a negative offset as a damaged file may claim.
        std::vector<wdir::DirEntry> entries(1 + random() % 12);
        for (wdir::DirEntry &e : entries) {
            e.offset = static_cast<std::int32_t>(random() % 24) - 2;
            e.length = static_cast<std::int32_t>(random() % 7) - (random() % 5 == 0 ? 1 : 0);
        }
        wdir::WadDir dir{};
        dir.nentries = static_cast<int>(entries.size());
        dir.dirp = entries.data();
        const randomizer::ByteExtents extents = randomizer::IndexExtents(dir);
        for (int i = 0; i < dir.nentries; ++i) {
            bool any = false;
            for (int j = 0; j < dir.nentries; ++j) {
                any = any || (j != i && Overlap(entries[i], entries[j]));
            }
            const int other = randomizer::SharedWith(extents, i);
            EXPECT_EQ(other >= 0, any) << "entry " << i;
            if (other >= 0) {
                EXPECT_NE(other, i);
                EXPECT_TRUE(Overlap(entries[i], entries[static_cast<std::size_t>(other)]))
                    << "entries " << i << " and " << other;
            }
        }
        EXPECT_EQ(randomizer::SharedWith(extents, -1), -1);
        EXPECT_EQ(randomizer::SharedWith(extents, dir.nentries), -1);
    }
}

} // namespace
