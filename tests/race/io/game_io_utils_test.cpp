/*
 * Checks the bytes that vectors and rotations are stored as, and the reader and writer beneath
 * them. Values go through a writer into a byte buffer and come back through a reader. Looking at
 * the raw bytes as well catches a mistake that writing and reading share, which a round trip alone
 * would hide. The cases that run out of room check that the failed call throws and leaves the
 * position where it was.
 */
#include "race/io/game_io_utils.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/lang/errors.h"
#include "race/io/binary_reader.h"
#include "race/io/binary_writer.h"

namespace GameIoUtilsTests {

using Corvel::Brolt::BinaryReader;
using Corvel::Brolt::BinaryWriter;
using Corvel::Brolt::GameIOUtils;

TEST(GameIOUtils, VectorWritesLittleEndianFloatsAndReadsThemBack) {
    std::vector<uint8_t> bytes;
    BinaryWriter writer(bytes);
    GameIOUtils::Write(writer, Engine::Vector3(1.0f, 2.0f, 3.0f));
    // 1.0f has the bits 0x3F800000 and is stored lowest byte first, as 00 00 80 3F. Three floats
    // of four bytes give the 12 bytes that the reader has passed at the end.
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x40, 0x40}));

    BinaryReader reader(bytes);
    const Engine::Vector3 read = GameIOUtils::ReadVector3(reader);
    EXPECT_EQ(read.x, 1.0f);
    EXPECT_EQ(read.y, 2.0f);
    EXPECT_EQ(read.z, 3.0f);
    EXPECT_EQ(reader.position(), 12u);
}

TEST(GameIOUtils, RotationWritesXYZWInOrder) {
    std::vector<uint8_t> bytes;
    BinaryWriter writer(bytes);
    GameIOUtils::Write(writer, Engine::Quaternion{0.0f, 0.0f, 0.0f, 1.0f});
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x00, 0x80, 0x3F}));

    // Distinct components show the order; a rotation is read as stored, not normalised.
    bytes.clear();
    GameIOUtils::Write(writer, Engine::Quaternion{1.0f, 2.0f, 3.0f, 4.0f});
    BinaryReader reader(bytes);
    const Engine::Quaternion read = GameIOUtils::ReadQuaternion(reader);
    EXPECT_EQ(read.x, 1.0f);
    EXPECT_EQ(read.y, 2.0f);
    EXPECT_EQ(read.z, 3.0f);
    EXPECT_EQ(read.w, 4.0f);
}

TEST(GameIOUtils, SpecialFloatsRoundTripBitForBit) {
    const uint32_t bits[] = {
        0x7FC00001u,  // quiet NaN with a payload
        0x7F800001u,  // signalling NaN
        0xFFC12345u,  // negative NaN with a payload
        0x7F800000u,  // +infinity
        0xFF800000u,  // -infinity
        0x80000000u,  // -0
        0x00000001u,  // smallest subnormal
    };
    for (const uint32_t first : bits) {
        SCOPED_TRACE(first);
        std::vector<uint8_t> bytes;
        BinaryWriter writer(bytes);
        GameIOUtils::Write(writer, Engine::Vector3(std::bit_cast<float>(first), -0.0f, std::bit_cast<float>(first)));
        EXPECT_EQ(bytes[0], first & 0xFFu);
        // For 0xFFC12345 the first byte is 0x45 and the fourth is 0xFF.
        EXPECT_EQ(bytes[3], first >> 24);
        BinaryReader reader(bytes);
        const Engine::Vector3 read = GameIOUtils::ReadVector3(reader);
        // The values are compared as bits because a NaN does not equal itself, and -0 equals +0
        // when compared as floats.
        EXPECT_EQ(std::bit_cast<uint32_t>(read.x), first);
        EXPECT_EQ(std::bit_cast<uint32_t>(read.y), 0x80000000u);
        EXPECT_EQ(std::bit_cast<uint32_t>(read.z), first);
    }
}

TEST(GameIOUtils, ShortInputThrowsEndOfStreamAndConsumesNothing) {
    const std::vector<uint8_t> eleven(11, 0);
    BinaryReader reader(eleven);
    // Eleven bytes would hold two whole floats, so a position of 0 afterwards shows that x and y
    // were not consumed before the throw.
    EXPECT_THROW(GameIOUtils::ReadVector3(reader), Engine::EndOfStreamException);
    EXPECT_EQ(reader.position(), 0u);
    const std::vector<uint8_t> fifteen(15, 0);
    BinaryReader rotations(fifteen);
    EXPECT_THROW(GameIOUtils::ReadQuaternion(rotations), Engine::EndOfStreamException);
    EXPECT_EQ(rotations.position(), 0u);
    // The remaining bytes are still there to read.
    EXPECT_EQ(rotations.ReadSingle(), 0.0f);
    EXPECT_EQ(rotations.position(), 4u);
}

TEST(BinaryIO, NumbersAreLittleEndianAndAFixedSpanStopsAtItsEnd) {
    uint8_t target[6] = {};
    BinaryWriter writer{std::span<uint8_t>(target)};
    writer.Write(int32_t{-2});
    // Four of the six bytes are used, and another int32 does not fit in the two left. Nothing of
    // it is written, so the single byte that follows lands at index 4 and index 5 stays 0.
    EXPECT_THROW(writer.Write(int32_t{7}), Engine::EndOfStreamException);
    EXPECT_EQ(writer.position(), 4u);
    writer.Write(uint8_t{0xAB});
    EXPECT_EQ((std::vector<uint8_t>(target, target + 6)), (std::vector<uint8_t>{0xFE, 0xFF, 0xFF, 0xFF, 0xAB, 0x00}));

    std::vector<uint8_t> bytes;
    BinaryWriter growing(bytes);
    growing.Write(int64_t{0x0102030405060708});
    growing.Write(-0.0);
    BinaryReader reader(bytes);
    EXPECT_EQ(bytes.front(), 0x08);
    EXPECT_EQ(reader.ReadInt64(), int64_t{0x0102030405060708});
    EXPECT_EQ(std::bit_cast<uint64_t>(reader.ReadDouble()), 0x8000000000000000u);
    EXPECT_THROW(reader.ReadByte(), Engine::EndOfStreamException);
    // The int64 and the double take 8 bytes each, and the failed ReadByte does not move past 16.
    EXPECT_EQ(reader.position(), 16u);
}

}  // namespace GameIoUtilsTests
