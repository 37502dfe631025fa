/*
 * Checks the Pomelo codec at its two layers. A package is one type byte, a three-byte big-endian
 * body length and the body; a message is a flag byte, then an id, a route or a route code as its
 * type asks, then the body. Expected bytes are spelled out through Bytes, so an encoder and
 * decoder that were wrong in the same way would still fail. The reader tests feed PackageReader
 * through Append and take packages with Next until it returns false, which means either that more
 * bytes are needed or that the stream is broken; error() tells which.
 */
#include "engine/net/pomelo_codec.h"

#include <gtest/gtest.h>

#include <string>

namespace PomeloCodecTests {

using namespace Engine::Net::Pomelo;

// Narrows each value to one byte, so 0x80 and above work whatever the sign of char, and zero bytes
// are kept, where building from a plain literal would stop at the first one.
std::string Bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) out += static_cast<char>(v);
    return out;
}

TEST(PomeloCodec, PackagesCarryTypeAndBigEndianLength) {
    for (PackageType type : {PackageType::Handshake, PackageType::HandshakeAck, PackageType::Heartbeat,
                             PackageType::Data, PackageType::Kick}) {
        const auto package = EncodePackage(type, "{}");
        ASSERT_TRUE(package);
        EXPECT_EQ(*package, Bytes({static_cast<int>(type), 0, 0, 2}) + "{}");
        PackageReader reader;
        reader.Append(*package);
        PackageType read;
        std::string body;
        ASSERT_TRUE(reader.Next(read, body));
        EXPECT_EQ(read, type);
        EXPECT_EQ(body, "{}");
        EXPECT_FALSE(reader.Next(read, body));
    }
    // 0x12345 has three different length bytes, 01 23 45, so a swapped order would show.
    EXPECT_EQ(EncodePackage(PackageType::Data, std::string(0x12345, 'x'))->substr(0, 4), Bytes({4, 0x01, 0x23, 0x45}));
    EXPECT_FALSE(EncodePackage(PackageType::Data, std::string(kMaxPackageBody + 1, 'x')));
}

TEST(PomeloCodec, MessagesRoundTripEveryTypeIdAndRouteForm) {
    struct Case {
        MessageType type;
        uint32_t id;
        std::string route;
        std::optional<uint16_t> code;
        std::string expectedHead;  // flag, id bytes, route bytes
    };
    // Flags are the type times two, plus one for a route code. Ids are base 128, low group first,
    // with 0x80 marking that more follow: 300 is 2 * 128 + 44, so 0xAC 0x02. The cases sit on both
    // sides of the steps from one to two and from two to three bytes, and 0x7FFFFFFF needs five.
    // Route codes are big-endian, and 255 is the longest route a single length byte can tell.
    const Case cases[] = {
        {MessageType::Request, 1, "a.b.c", std::nullopt, Bytes({0x00, 0x01, 5}) + "a.b.c"},
        {MessageType::Request, 127, "r", std::nullopt, Bytes({0x00, 0x7F, 1}) + "r"},
        {MessageType::Request, 128, "r", std::nullopt, Bytes({0x00, 0x80, 0x01, 1}) + "r"},
        {MessageType::Request, 16383, "r", std::nullopt, Bytes({0x00, 0xFF, 0x7F, 1}) + "r"},
        {MessageType::Request, 16384, "r", std::nullopt, Bytes({0x00, 0x80, 0x80, 0x01, 1}) + "r"},
        {MessageType::Request, 0x7FFFFFFF, "r", std::nullopt, Bytes({0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x07, 1}) + "r"},
        {MessageType::Request, 300, "", std::nullopt, Bytes({0x00, 0xAC, 0x02, 0})},
        {MessageType::Request, 5, "long.route", 0x0102, Bytes({0x01, 0x05, 0x01, 0x02})},
        {MessageType::Notify, 0, "n.o.t", std::nullopt, Bytes({0x02, 5}) + "n.o.t"},
        {MessageType::Response, 9, "", std::nullopt, Bytes({0x04, 0x09})},
        {MessageType::Push, 0, "onChat", std::nullopt, Bytes({0x06, 6}) + "onChat"},
        {MessageType::Push, 0, "", 0x00FF, Bytes({0x07, 0x00, 0xFF})},
        {MessageType::Request, 2, std::string(255, 'r'), std::nullopt,
         Bytes({0x00, 0x02, 255}) + std::string(255, 'r')},
    };
    for (const Case& c : cases) {
        std::string encoded;
        ASSERT_EQ(EncodeMessage(c.type, c.id, c.route, c.code, "{\"k\":\"ü\"}", encoded), EncodeError::None) << c.id;
        EXPECT_EQ(encoded, c.expectedHead + "{\"k\":\"ü\"}") << c.id;
        Message decoded;
        ASSERT_EQ(DecodeMessage(encoded, decoded), DecodeError::None) << c.id;
        EXPECT_EQ(decoded.type, c.type);
        EXPECT_EQ(decoded.id, HasId(c.type) ? c.id : 0u);
        EXPECT_EQ(decoded.compressed, c.code.has_value());
        // With a code the route text does not travel, so only the code can be compared.
        if (c.code) {
            EXPECT_EQ(decoded.routeCode, *c.code);
        } else if (HasRoute(c.type)) {
            EXPECT_EQ(decoded.route, c.route);
        }
        EXPECT_EQ(decoded.body, "{\"k\":\"ü\"}");
    }
}

TEST(PomeloCodec, RefusesWhatThePeerCannotRead) {
    std::string out;
    // 256 no longer fits the one length byte of a route.
    EXPECT_EQ(EncodeMessage(MessageType::Request, 1, std::string(256, 'r'), std::nullopt, "{}", out),
              EncodeError::RouteTooLong);
    EXPECT_EQ(EncodeMessage(MessageType::Request, 0, "r", std::nullopt, "{}", out), EncodeError::BadId);
    EXPECT_EQ(EncodeMessage(MessageType::Request, 0x80000000u, "r", std::nullopt, "{}", out), EncodeError::BadId);

    struct Case {
        std::string bytes;
        DecodeError error;
    };
    // 0x16 is a push (0x06) with bit 0x10 set, which is reported as Gzip although the route after
    // it is whole. The overlong id is BadId rather than Truncated, since its bytes are all there.
    const Case cases[] = {
        {"", DecodeError::Truncated},
        {Bytes({0x04}), DecodeError::Truncated},            // response without its id
        {Bytes({0x04, 0x80}), DecodeError::Truncated},      // id cut in the middle
        {Bytes({0x06}), DecodeError::Truncated},            // push without its route length
        {Bytes({0x06, 5}) + "ab", DecodeError::Truncated},  // route shorter than announced
        {Bytes({0x07, 0x01}), DecodeError::Truncated},      // half a route code
        {Bytes({0x08}), DecodeError::UnknownType},
        {Bytes({0x16, 1}) + "r", DecodeError::Gzip},
        {Bytes({0x04, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01}), DecodeError::BadId},
        {Bytes({0x04, 0x80, 0x80, 0x80, 0x80, 0x08}), DecodeError::BadId},  // 2^31
        {Bytes({0x04, 0x00}), DecodeError::BadId},                          // 0 is no reply id
    };
    for (const Case& c : cases) {
        Message decoded;
        EXPECT_EQ(DecodeMessage(c.bytes, decoded), c.error) << c.bytes.size();
    }
}

TEST(PomeloCodec, ReaderJoinsSplitHeadersAndSplitsJoinedPackages) {
    const std::string stream = *EncodePackage(PackageType::Data, "first") + *EncodePackage(PackageType::Heartbeat, "") +
                               *EncodePackage(PackageType::Kick, "{\"reason\":\"bye\"}");
    // Every split of the stream into two reads gives the same three packages.
    for (size_t cut = 0; cut <= stream.size(); ++cut) {
        PackageReader reader;
        std::vector<std::pair<PackageType, std::string>> read;
        PackageType type;
        std::string body;
        // The stream is 9 + 4 + 20 bytes. With cut 11 the first loop returns "first" and the
        // reader must keep two bytes of the heartbeat's header for the second.
        reader.Append(std::string_view(stream).substr(0, cut));
        while (reader.Next(type, body)) read.emplace_back(type, body);
        reader.Append(std::string_view(stream).substr(cut));
        while (reader.Next(type, body)) read.emplace_back(type, body);
        ASSERT_EQ(read.size(), 3u) << cut;
        EXPECT_EQ(read[0], std::make_pair(PackageType::Data, std::string("first")));
        EXPECT_EQ(read[1], std::make_pair(PackageType::Heartbeat, std::string()));
        EXPECT_EQ(read[2].second, "{\"reason\":\"bye\"}");
        EXPECT_EQ(reader.pending(), 0u);
    }
}

TEST(PomeloCodec, ReaderStopsOnUnknownTypesAndOversizedLengths) {
    PackageReader tooLarge(1024);
    // 4 * 256 + 1 is one over the limit of 1024, and no body follows, so the header alone must be
    // enough to refuse.
    tooLarge.Append(Bytes({4, 0, 4, 1}));  // 1025 announced
    PackageType type;
    std::string body;
    EXPECT_FALSE(tooLarge.Next(type, body));
    EXPECT_EQ(tooLarge.error(), PackageReader::Error::TooLarge);
    EXPECT_LE(body.capacity(), 64u);  // nothing reserved for the claimed length

    PackageReader unknown;
    unknown.Append(Bytes({9, 0, 0, 0}));
    EXPECT_FALSE(unknown.Next(type, body));
    EXPECT_EQ(unknown.error(), PackageReader::Error::UnknownType);
    // Appending a sound package does not revive the reader: after a bad header the start of the
    // next package is not known.
    unknown.Append(*EncodePackage(PackageType::Data, "x"));
    EXPECT_FALSE(unknown.Next(type, body));  // stays stopped
}

}  // namespace PomeloCodecTests
