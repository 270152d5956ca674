// Tests of the little-endian fields and 8-byte names: byte order, sign, and the name's padding.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "subs/bytes.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The reads work while compiling, as the built-in fonts need.
constexpr std::array<std::uint8_t, 6> kField = {0x34, 0x12, 0xFE, 0xFF, 0xFF, 0x7F};
static_assert(subs::LoadU16(kField, 0) == 0x1234);
static_assert(subs::Load16(kField, 2) == -2);
static_assert(subs::Load32(kField, 2) == 0x7FFFFFFE);

TEST(Bytes, FieldsAreLittleEndianAtTheirOffsetAndTouchNothingElse) {
    struct Case {
        std::int64_t value;
        int width;
        Bytes stored;
    };
    const Case cases[] = {
        {0x1234, 2, {0x34, 0x12}},
        {-1, 2, {0xFF, 0xFF}},
        {-32768, 2, {0x00, 0x80}},
        {32767, 2, {0xFF, 0x7F}},
        {0x12345678, 4, {0x78, 0x56, 0x34, 0x12}},
        {-2, 4, {0xFE, 0xFF, 0xFF, 0xFF}},
        {INT32_MIN, 4, {0x00, 0x00, 0x00, 0x80}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        Bytes b(c.width + 4, 0xAA);
        if (c.width == 2) {
            subs::Store16(b, 2, static_cast<std::uint16_t>(c.value));
            EXPECT_EQ(subs::Load16(b, 2), c.value);
            EXPECT_EQ(subs::LoadU16(b, 2), static_cast<std::uint16_t>(c.value));
        } else {
            subs::Store32(b, 2, static_cast<std::uint32_t>(c.value));
            EXPECT_EQ(subs::Load32(b, 2), c.value);
            EXPECT_EQ(subs::LoadU32(b, 2), static_cast<std::uint32_t>(c.value));
        }
        Bytes want(b.size(), 0xAA);
        std::copy(c.stored.begin(), c.stored.end(), want.begin() + 2);
        EXPECT_EQ(b, want);
    }
    // Unsigned reads keep the top bit as value.
    const Bytes high = {0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(subs::LoadU16(high, 0), 0xFFFFu);
    EXPECT_EQ(subs::LoadU32(high, 0), 0xFFFFFFFFu);
}

TEST(Bytes, NamesArePaddedWithNulAndReadUpToTheFirstNul) {
    struct Case {
        std::string name, read;
        Bytes field;
    };
    const Case cases[] = {
        {"", "", {0, 0, 0, 0, 0, 0, 0, 0}},
        {"MAP01", "MAP01", {'M', 'A', 'P', '0', '1', 0, 0, 0}},
        {"sidedefs", "sidedefs", {'s', 'i', 'd', 'e', 'd', 'e', 'f', 's'}},  // as given, 8 wide
        {"TEXTURE12", "TEXTURE1", {'T', 'E', 'X', 'T', 'U', 'R', 'E', '1'}}, // cut at 8
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Bytes b(12, 0xAA);
        subs::StoreName(b, 2, c.name);
        EXPECT_EQ(Bytes(b.begin() + 2, b.begin() + 10), c.field);
        EXPECT_EQ(b[1], 0xAA);
        EXPECT_EQ(b[10], 0xAA);
        EXPECT_EQ(subs::LoadName(b, 2), c.read);
    }
    // An 8-character field has no terminator: the read stops at 8, not at the next byte.
    const Bytes full = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I'};
    EXPECT_EQ(subs::LoadName(full, 0), "ABCDEFGH");
    // Bytes after the first NUL are not part of the name.
    const Bytes junk = {'A', 'B', 0, 'X', 'Y', 0, 0, 0};
    EXPECT_EQ(subs::LoadName(junk, 0), "AB");
}

TEST(Bytes, AppendsBuildARecordFrontToBack) {
    Bytes b = {0x01};
    subs::Append16(b, static_cast<std::uint16_t>(-3));
    subs::Append32(b, 0x01020304);
    subs::AppendName(b, "N3");
    const Bytes want = {0x01, 0xFD, 0xFF, 0x04, 0x03, 0x02, 0x01, 'N', '3', 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(b, want);
}

} // namespace
