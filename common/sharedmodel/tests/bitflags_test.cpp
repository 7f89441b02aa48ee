// Packed bit fields: valid and refused fields, masking and neighbours left alone.

#include "sharedmodel/bitflags.h"

#include <gtest/gtest.h>

namespace {

struct GetCase {
    std::uint32_t word;
    unsigned shift, width;
    std::uint32_t expected;
};

TEST(BitFlags, GetFlag) {
    const GetCase cases[] = {
        {0xFFFFFFFFu, 31, 1, 0},            // bit 31 never belongs to a field
        {0xFFFFFFFFu, 0, 31, 0x7FFFFFFFu},  // the low 31 bits
        {0xFFFFFFFFu, 4, 0, 0},             // no bits
        {0xFFFFFFFFu, 1, 31, 0},            // would end at bit 31
        {0xFFFFFFFFu, 32, 1, 0},
        {0x00000030u, 4, 2, 3},
        {0x00001000u, 12, 1, 1},
    };
    for (const GetCase& c : cases) {
        CBitFlags flags(c.word);
        EXPECT_EQ(flags.getFlag(c.shift, c.width), c.expected)
            << "shift " << c.shift << " width " << c.width;
    }
}

struct SetCase {
    std::uint32_t before, value;
    unsigned shift, width;
    bool accepted;
    std::uint32_t after;
};

TEST(BitFlags, SetFlag) {
    const SetCase cases[] = {
        {0, 1, 31, 1, false, 0},
        {0x80000000u, 0, 30, 2, false, 0x80000000u},
        {0, 5, 0, 1, true, 1},                      // width 1: any non-zero stores 1
        {0xFFFFFFCFu, 5, 4, 2, true, 0xFFFFFFDFu},  // 5 masked to two bits; others kept
        {0xFFFFFFFFu, 0, 4, 2, true, 0xFFFFFFCFu},
        {0, 0x7FFFFFFFu, 0, 31, true, 0x7FFFFFFFu},
        {0, 1, 3, 0, false, 0},
    };
    for (const SetCase& c : cases) {
        CBitFlags flags(c.before);
        EXPECT_EQ(flags.setFlag(c.value, c.shift, c.width), c.accepted)
            << "shift " << c.shift << " width " << c.width;
        EXPECT_EQ(flags.getFlags(), c.after) << "shift " << c.shift << " width " << c.width;
    }
}

TEST(BitFlags, WholeWordAndCopies) {
    CBitFlags flags;
    EXPECT_EQ(flags.getFlags(), 0u);
    flags.setFlags(0x80000001u);
    CBitFlags copy(flags);
    EXPECT_EQ(copy.getFlags(), 0x80000001u);
    CBitFlags assigned;
    assigned = flags;
    EXPECT_TRUE(assigned == flags);
}

}  // namespace
