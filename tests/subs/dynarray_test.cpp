// Tests of the growable arrays: copies, order, exact growth, and exhausted memory.
#include <gtest/gtest.h>

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "subs/assert.hpp"
#include "subs/dynarray.hpp"

namespace {

// The list is a pointer and a count that start as null and 0 and are changed together by each
// call. Changing the source text after the first add, and adding equal text twice, shows that
// every entry owns its storage.
TEST(DynStr, KeepsPrivateCopiesInOrder) {
    char **a = nullptr;
    std::int32_t n = 0;
    char text[] = "alpha";
    subs::AddDynStr(&a, &n, text);
    ASSERT_EQ(n, 1);
    ASSERT_NE(a, nullptr);
    std::strcpy(text, "omega"); // the caller's text is its own again at once
    subs::AddDynStr(&a, &n, text);
    subs::AddDynStr(&a, &n, text);
    subs::AddDynStr(&a, &n, "");
    ASSERT_EQ(n, 4);
    EXPECT_STREQ(a[0], "alpha");
    EXPECT_STREQ(a[1], "omega");
    EXPECT_STREQ(a[2], "omega");
    EXPECT_NE(a[1], a[2]);
    EXPECT_NE(a[1], text);
    EXPECT_STREQ(a[3], "");
    subs::FreeDynStr(&a, &n);
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(n, 0);
    subs::FreeDynStr(&a, &n); // twice is harmless
    EXPECT_EQ(a, nullptr);
    // Freeing returns the pair to its starting state, so it can be filled again without other
    // preparation.
    subs::AddDynStr(&a, &n, "again");
    ASSERT_EQ(n, 1);
    EXPECT_STREQ(a[0], "again");
    subs::FreeDynStr(&a, &n);
}

TEST(DynInt, StoresAnyValue) {
    std::int32_t *a = nullptr;
    std::int32_t n = 0;
    subs::FreeDynInt(&a, &n); // empty pair stays empty
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(n, 0);
    // Zero and the extreme values are ordinary elements, so no value can serve as an end mark and
    // only the count tells the length.
    for (std::int32_t v : {5, 0, -7, INT32_MIN, INT32_MAX}) {
        subs::AddDynInt(&a, &n, v);
    }
    ASSERT_EQ(n, 5);
    const std::int32_t want[] = {5, 0, -7, INT32_MIN, INT32_MAX};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(a[i], want[i]);
    }
    subs::FreeDynInt(&a, &n);
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(n, 0);
    subs::AddDynInt(&a, &n, 9);
    EXPECT_EQ(a[0], 9);
    subs::FreeDynInt(&a, &n);
}

// Every growth goes through subs::Realloc, so its calls can be counted and one of them refused.
int callsBeforeFailing = 0;
// The counter is tested before it is lowered. Starting at 1, the first call succeeds and leaves 0,
// the second is refused and leaves -1, and later calls succeed again. A refused call leaves the
// old block alone, as realloc does.
void *FailLater(void *p, std::size_t size) {
    if (callsBeforeFailing-- == 0) {
        return nullptr;
    }
    return std::realloc(p, size);
}

std::size_t lastSize = 0;
// Notes the size in bytes of the latest request, then does the real work so that the array stays
// usable.
void *RecordSize(void *p, std::size_t size) {
    lastSize = size;
    return std::realloc(p, size);
}

TEST(DynInt, GrowsToExactlyCountElements) {
    subs::Realloc = &RecordSize;
    std::int32_t *ints = nullptr;
    std::int32_t n = 0;
    for (std::size_t i = 1; i <= 3; ++i) {
        subs::AddDynInt(&ints, &n, 1);
        // With 4-byte elements the requests must be 4, 8 and 12 bytes, which rules out spare
        // capacity.
        EXPECT_EQ(lastSize, i * sizeof(std::int32_t));
    }
    // The hook is global to the process, so it is put back before later tests can allocate through
    // RecordSize.
    subs::Realloc = &std::realloc;
    subs::FreeDynInt(&ints, &n);
}

// Adding a string makes two requests, first for the pointer array and then for the copy of the
// text. Allowing 0 calls fails the first and allowing 1 fails the second, each with its own
// message. Adding an integer makes one request, so it has one row.
TEST(DynArrayDeathTest, ExhaustedMemoryIsFatal) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        int okCalls;
        bool ints;
        const char *message;
    } cases[] = {
        {0, false, "^Assertion failed at subs line 408: \\*dynstrp\n$"},
        {1, false, "^Assertion failed at subs line 413: \\(\\*dynstrp\\)\\[\\*ndynstr\\]\n$"},
        {0, true, "^Assertion failed at subs line 439: \\*dynintp\n$"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EXIT(
            {
                callsBeforeFailing = c.okCalls;
                subs::Realloc = &FailLater;
                char **s = nullptr;
                std::int32_t *v = nullptr;
                std::int32_t n = 0;
                if (c.ints) {
                    subs::AddDynInt(&v, &n, 1);
                } else {
                    subs::AddDynStr(&s, &n, "text");
                }
            },
            testing::KilledBySignal(SIGABRT), c.message);
    }
}

// A plain abort would still kill the process by signal after the handler returns. Expecting exit
// status 1 with the same message pins down that a returning handler leads to an ordinary exit
// instead.
TEST(DynArrayDeathTest, AHandlerThatReturnsEndsWithStatusOne) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::signal(SIGABRT, [](int) {});
            callsBeforeFailing = 0;
            subs::Realloc = &FailLater;
            std::int32_t *v = nullptr;
            std::int32_t n = 0;
            subs::AddDynInt(&v, &n, 1);
        },
        testing::ExitedWithCode(1), "^Assertion failed at subs line 439: \\*dynintp\n$");
}

} // namespace
