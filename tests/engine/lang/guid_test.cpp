/*
 * Checks Guid as text, as bytes, and as a value that can be compared and hashed. Most tests share
 * one sample, which is written in every text form, read back, and compared with a fixed byte
 * layout and a hash worked out by hand. Text that cannot be read must raise a FormatException from
 * Parse, or make TryParse return false and empty its result.
 */
#include "engine/lang/guid.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/lang/errors.h"

namespace GuidTests {

using Engine::Guid;

// The digits rise through the first three fields and fall through the last eight bytes, so a
// swapped field or byte changes the text.
const Guid kSample(0x01234567, 0x89ab, 0xcdef, 0xfe, 0xdc, 0xba, 0x98, 0x76, 0x54, 0x32, 0x10);

TEST(Guid, Text) {
    struct Case {
        const char* format;
        const char* text;
    };
    const Case cases[] = {
        {"", "01234567-89ab-cdef-fedc-ba9876543210"},
        {"D", "01234567-89ab-cdef-fedc-ba9876543210"},
        {"d", "01234567-89ab-cdef-fedc-ba9876543210"},
        {"N", "0123456789abcdeffedcba9876543210"},
        {"n", "0123456789abcdeffedcba9876543210"},
        {"B", "{01234567-89ab-cdef-fedc-ba9876543210}"},
        {"P", "(01234567-89ab-cdef-fedc-ba9876543210)"},
        {"X", "{0x01234567,0x89ab,0xcdef,{0xfe,0xdc,0xba,0x98,0x76,0x54,0x32,0x10}}"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kSample.ToString(c.format), c.text) << c.format;
    }
    // Without a format the text is the same as with "D".
    EXPECT_EQ(kSample.ToString(), "01234567-89ab-cdef-fedc-ba9876543210");
    EXPECT_EQ(Guid::Empty.ToString(), "00000000-0000-0000-0000-000000000000");
    EXPECT_EQ(kSample.ToString("x"), kSample.ToString("X"));
    // A format is a single known letter, so a doubled "DD" or a mixed "dN" is refused even though
    // its letters are valid.
    for (const char* format : {"DD", "G", "0", "dN"}) {
        EXPECT_THROW(kSample.ToString(format), Engine::FormatException) << format;
    }
}

TEST(Guid, ParseTakesEveryFormInEitherCase) {
    // Space around the text is ignored. The "X" form also takes spaces between its parts, a 0X
    // prefix, and fields without their leading zero, such as 0x1234567.
    const char* texts[] = {
        "01234567-89ab-cdef-fedc-ba9876543210",
        "01234567-89AB-CDEF-FEDC-BA9876543210",
        "0123456789abcdeffedcba9876543210",
        "{01234567-89ab-cdef-fedc-ba9876543210}",
        "(01234567-89ab-cdef-fedc-ba9876543210)",
        "  01234567-89ab-cdef-fedc-ba9876543210\t",
        "{0x01234567,0x89ab,0xcdef,{0xfe,0xdc,0xba,0x98,0x76,0x54,0x32,0x10}}",
        "{ 0x1234567, 0x89AB, 0XCDEF, { 0xfe, 0xdc, 0xba, 0x98, 0x76, 0x54, 0x32, 0x10 } }",
    };
    for (const char* text : texts) {
        EXPECT_EQ(Guid::Parse(text), kSample) << text;
        Guid parsed;
        EXPECT_TRUE(Guid::TryParse(text, parsed)) << text;
        EXPECT_EQ(parsed, kSample) << text;
    }
    for (const char* format : {"D", "N", "B", "P", "X"}) {
        EXPECT_EQ(Guid::ParseExact(kSample.ToString(format), format), kSample) << format;
    }
}

TEST(Guid, BadTextIsAFormatError) {
    // Several of these miss by one detail. "0123456-789ab-..." has all 32 digits but its first
    // dash is one place early, and 0x012345678 has nine digits where the field holds eight.
    const char* texts[] = {
        "",
        "0123456789abcdeffedcba987654321",    // 31 digits
        "0123456789abcdeffedcba98765432100",  // 33 digits
        "01234567-89ab-cdef-fedc-ba987654321g",
        "01234567+89ab-cdef-fedc-ba9876543210",
        "0123456-789ab-cdef-fedc-ba9876543210",
        "{01234567-89ab-cdef-fedc-ba9876543210)",
        "[01234567-89ab-cdef-fedc-ba9876543210]",
        "{0x01234567,0x89ab,0xcdef,{0xfe,0xdc,0xba,0x98,0x76,0x54,0x32}}",
        "{0x012345678,0x89ab,0xcdef,{0xfe,0xdc,0xba,0x98,0x76,0x54,0x32,0x10}}",
        "{0x01234567,0x89ab,0xcdef,{0xfe,0xdc,0xba,0x98,0x76,0x54,0x32,0x10}}x",
        "{01234567-89ab-cdef-fedc-ba9876543210}{}",
    };
    for (const char* text : texts) {
        EXPECT_THROW(Guid::Parse(text), Engine::FormatException) << text;
        // Starting from the sample shows that a failed TryParse overwrites the result with Empty
        // and does not leave the old value.
        Guid parsed = kSample;
        EXPECT_FALSE(Guid::TryParse(text, parsed)) << text;
        EXPECT_EQ(parsed, Guid::Empty);
    }
    // The text is a valid guid in another form, which ParseExact must not accept. An unknown
    // format letter raises the same type of error.
    EXPECT_THROW(Guid::ParseExact(kSample.ToString("N"), "D"), Engine::FormatException);
    EXPECT_THROW(Guid::ParseExact(kSample.ToString("D"), "Q"), Engine::FormatException);
    Guid parsed;
    // The two forms differ only in their brackets, and that is enough to fail.
    EXPECT_FALSE(Guid::TryParseExact(kSample.ToString("B"), "P", parsed));
}

TEST(Guid, NewGuidIsVersionFourAndDistinct) {
    std::set<std::string> seen;
    for (int32_t i = 0; i < 64; ++i) {
        const Guid guid = Guid::NewGuid();
        const std::string text = guid.ToString();
        // Eight digits, a dash, four digits and a dash come first, so index 14 starts the third
        // group; four more digits and a dash put the fourth group at 19.
        EXPECT_EQ(text[14], '4') << text;                                          // version nibble
        EXPECT_NE(std::string("89ab").find(text[19]), std::string::npos) << text;  // variant 10xx
        const auto bytes = guid.ToByteArray();
        // The third field is stored low byte first, so its high byte with the version sits at
        // index 7, not 6.
        EXPECT_EQ(bytes[7] >> 4, 4);
        EXPECT_EQ(bytes[8] >> 6, 2);
        seen.insert(text);
    }
    EXPECT_EQ(seen.size(), 64u);
    EXPECT_NE(Guid::NewGuid(), Guid::Empty);
}

TEST(Guid, ByteFormStoresTheFirstThreeFieldsLittleEndian) {
    // The first field 0x01234567 is stored as 67 45 23 01, and the two 16-bit fields are reversed
    // in the same way. The last eight bytes keep the order in which they are written.
    const std::array<uint8_t, 16> bytes = {0x67, 0x45, 0x23, 0x01, 0xab, 0x89, 0xef, 0xcd,
                                           0xfe, 0xdc, 0xba, 0x98, 0x76, 0x54, 0x32, 0x10};
    EXPECT_EQ(kSample.ToByteArray(), bytes);
    EXPECT_EQ(Guid(bytes), kSample);
}

TEST(Guid, EqualityOrderingAndHash) {
    const Guid low(0x00000001, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    // Read as a signed number this field would be negative and sort before low.
    const Guid high(0x80000000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);  // a compares as unsigned
    EXPECT_LT(low, high);
    EXPECT_LT(Guid(0, 0x7fff, 0, 0, 0, 0, 0, 0, 0, 0, 0), Guid(0, 0x8000, 0, 0, 0, 0, 0, 0, 0, 0, 0));
    // An earlier byte outweighs a later one, so a 1 in the last place sorts before a 1 in the
    // place ahead of it.
    EXPECT_LT(Guid(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1), Guid(0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0));
    EXPECT_EQ(low.CompareTo(high), -1);
    EXPECT_EQ(high.CompareTo(low), 1);
    EXPECT_EQ(kSample.CompareTo(Guid::Parse(kSample.ToString())), 0);
    EXPECT_TRUE(kSample.Equals(Guid::Parse(kSample.ToString("N"))));
    EXPECT_FALSE(kSample.Equals(Guid::Empty));
    // a ^ ((b << 16) | c) ^ ((f << 24) | k)
    const uint32_t expected = 0x01234567u ^ 0x89abcdefu ^ 0xba000010u;
    EXPECT_EQ(kSample.GetHashCode(), static_cast<int32_t>(expected));
    EXPECT_EQ(Guid::Empty.GetHashCode(), 0);
}

}  // namespace GuidTests
