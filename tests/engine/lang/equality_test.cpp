/*
 * Checks the engine's hash and equality functions, whose rule depends on the type: numbers, text,
 * enums, optionals, references and types with methods of their own. The small types at the top
 * offer different mixes of those methods, so the tests can show which one is used. Many hashes are
 * compared with exact numbers, so a changed rule shows up at once. Values that compare equal must
 * also hash alike, which is why zeros and NaNs appear in both the hash and the equality tests.
 */
#include "engine/lang/equality.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>

namespace EqualityTests {

enum class Small : int16_t { A = -1, B = 5 };
// Both 32-bit halves are non-zero, so a hash that dropped one of them would not give 1 ^ 2 = 3.
enum Wide : int64_t { WideValue = 0x0000000100000002LL };

// Has GetHashCode and Equals but no base class and no operator==, so the methods themselves have
// to be found. The factor 10 tells its hash apart from that of the bare tag.
struct Tagged {
    int tag;
    int32_t GetHashCode() const { return tag * 10; }
    bool Equals(const Tagged& other) const { return tag == other.tag; }
};
// Offers only operator==, which Equals has to fall back on.
struct Plain {
    int a;
    bool operator==(const Plain&) const = default;
};
// Overrides both virtual methods, so two objects with the same id are equal and hash alike.
class Record : public Engine::SharedObject {
public:
    explicit Record(int id) : id_(id) {}
    bool Equals(const Engine::SharedObject& other) const override {
        // The pointer form of dynamic_cast gives null for an object of another type, so such a
        // comparison is false instead of raising.
        auto* record = dynamic_cast<const Record*>(&other);
        return record && record->id_ == id_;
    }
    int32_t GetHashCode() const override { return id_; }

private:
    int id_;
};
class Node : public Engine::SharedObject {};
// Has neither methods nor an operator, so behind a pointer only its identity can be compared.
struct Opaque {
    int value;
};

const float kFloatNaN = std::numeric_limits<float>::quiet_NaN();
const double kDoubleNaN = std::numeric_limits<double>::quiet_NaN();

TEST(Equality, HashesOfNumbersFollowTheBoxedRules) {
    EXPECT_EQ(Engine::GetHashCode(int32_t{-7}), -7);
    EXPECT_EQ(Engine::GetHashCode(int32_t{123456}), 123456);
    EXPECT_EQ(Engine::GetHashCode(uint32_t{0xFFFFFFFFu}), -1);
    // The 64-bit hash is the low half xor the high half: 2 ^ 1 = 3. For -1 both halves are all
    // ones and cancel to 0; for -2 they differ in the last bit, which gives 1.
    EXPECT_EQ(Engine::GetHashCode(int64_t{0x0000000100000002LL}), 3);
    EXPECT_EQ(Engine::GetHashCode(int64_t{-1}), 0);
    EXPECT_EQ(Engine::GetHashCode(int64_t{-2}), 1);
    EXPECT_EQ(Engine::GetHashCode(uint64_t{0xFFFFFFFF00000000ull}), -1);
    EXPECT_EQ(Engine::GetHashCode(static_cast<long long>(5)), 5);
    // The signed byte is combined with itself shifted by 8: -1 ^ -256 = 255. The unsigned byte
    // below hashes to its plain value.
    EXPECT_EQ(Engine::GetHashCode(int8_t{-1}), 255);
    EXPECT_EQ(Engine::GetHashCode(int8_t{3}), 3 ^ (3 << 8));
    EXPECT_EQ(Engine::GetHashCode(uint8_t{200}), 200);
    // The signed 16-bit value fills both halves: 5 gives 0x00050005 and -1 gives all ones. The
    // unsigned type hashes to its plain value.
    EXPECT_EQ(Engine::GetHashCode(int16_t{-1}), -1);
    EXPECT_EQ(Engine::GetHashCode(int16_t{5}), 5 | (5 << 16));
    EXPECT_EQ(Engine::GetHashCode(uint16_t{65535}), 65535);
}

TEST(Equality, HashesOfFloatsBoolsCharsAndStrings) {
    // A float hashes to its bit pattern, except that both zeros give 0 and NaNs of either sign
    // give one fixed value, because Equals treats them as equal.
    EXPECT_EQ(Engine::GetHashCode(1.0f), 0x3F800000);
    EXPECT_EQ(Engine::GetHashCode(0.0f), 0);
    EXPECT_EQ(Engine::GetHashCode(-0.0f), 0);
    EXPECT_EQ(Engine::GetHashCode(kFloatNaN), 0x7F800000);
    EXPECT_EQ(Engine::GetHashCode(-kFloatNaN), 0x7F800000);
    // The high half of the bits is 0x3FF00000 and the low half is 0, so their xor is the high
    // half.
    EXPECT_EQ(Engine::GetHashCode(1.0), 0x3FF00000);
    EXPECT_EQ(Engine::GetHashCode(-0.0), 0);
    EXPECT_EQ(Engine::GetHashCode(0.5), 0x3FE00000);
    // All NaNs are equal, so they hash alike whatever their sign or payload.
    EXPECT_EQ(Engine::GetHashCode(kDoubleNaN), Engine::GetHashCode(-kDoubleNaN));
    EXPECT_EQ(Engine::GetHashCode(true), 1);
    EXPECT_EQ(Engine::GetHashCode(false), 0);
    EXPECT_EQ(Engine::GetHashCode(u'A'), 0x00410041);
    // A string, a view and a literal with the same text must hash alike, or a string key could not
    // be found through the other forms.
    EXPECT_EQ(Engine::GetHashCode(std::string("player_42")), -1740986646);
    EXPECT_EQ(Engine::GetHashCode(std::string_view("player_42")), -1740986646);
    EXPECT_EQ(Engine::GetHashCode("player_42"), -1740986646);
}

TEST(Equality, StringHashMatchesTheSharedRuleOnEveryPath) {
    // The inline ASCII path must agree with the full decoder at every length and hand
    // over on non-ASCII bytes and NULs wherever they fall.
    std::string ascii;
    for (int length = 0; length <= 40; ++length) {
        EXPECT_EQ(Engine::GetHashCode(ascii), Engine::Hashing::String(ascii)) << length;
        // Appended after the check, so the empty string is tested first and the last length is 40.
        ascii.push_back(static_cast<char>('a' + length % 26));
    }
    // Texts with an embedded or final NUL give their length, because the constructor would
    // otherwise stop at the first NUL. One literal is split since a hex escape takes in all hex
    // digits that follow, and a to f are such digits.
    const std::string others[] = {
        "\xC3\xA9",
        "caf\xC3\xA9",
        "12345678\xC3\xA9",
        "\xF0\x9F\x98\x80"
        "abcdefgh",
        std::string("ab\0cd", 5),
        std::string("abcdefgh\0", 9),
        std::string("abcdefghijk\0z", 13),
        "\xFF\xFE",
    };
    for (const auto& text : others) {
        EXPECT_EQ(Engine::GetHashCode(text), Engine::Hashing::String(text));
    }
}

TEST(Equality, HashesOfEnumsOptionalsAndOwnHashes) {
    // An enum hashes as its underlying type, so A follows the signed 16-bit rule for -1.
    EXPECT_EQ(Engine::GetHashCode(Small::A), Engine::GetHashCode(int16_t{-1}));
    EXPECT_EQ(Engine::GetHashCode(Small::B), 5 | (5 << 16));
    EXPECT_EQ(Engine::GetHashCode(WideValue), 3);
    EXPECT_EQ(Engine::GetHashCode(std::optional<int>()), 0);
    EXPECT_EQ(Engine::GetHashCode(std::optional<int>(9)), 9);
    EXPECT_EQ(Engine::GetHashCode(Tagged{4}), 40);
}

TEST(Equality, HashesOfReferences) {
    EXPECT_EQ(Engine::GetHashCode(std::shared_ptr<Node>()), 0);
    auto node = std::make_shared<Node>();
    EXPECT_EQ(Engine::GetHashCode(node), node->GetHashCode());
    // The same object seen through a pointer to its base must keep its hash.
    EXPECT_EQ(Engine::GetHashCode(std::shared_ptr<Engine::SharedObject>(node)), node->GetHashCode());
    auto record = std::make_shared<Record>(77);
    EXPECT_EQ(Engine::GetHashCode(record), 77);
    EXPECT_EQ(Engine::GetHashCode(std::make_shared<Tagged>(Tagged{2})), 20);
    auto opaque = std::make_shared<Opaque>();
    // No fixed number can be expected for an object without a hash of its own, so only
    // repeatability is checked.
    EXPECT_EQ(Engine::GetHashCode(opaque), Engine::GetHashCode(opaque));
}

TEST(Equality, FloatingPointEqualsTreatsNaNAsEqual) {
    // Under == a NaN differs from itself, and a NaN key could then not be found again.
    EXPECT_TRUE(Engine::Equals(kFloatNaN, kFloatNaN));
    EXPECT_TRUE(Engine::Equals(kDoubleNaN, -kDoubleNaN));
    EXPECT_TRUE(Engine::Equals(0.0f, -0.0f));
    EXPECT_TRUE(Engine::Equals(0.0, -0.0));
    EXPECT_FALSE(Engine::Equals(kFloatNaN, 0.0f));
    // The two numbers are neighbouring doubles, so this shows that no tolerance is applied.
    EXPECT_FALSE(Engine::Equals(1.0, std::nextafter(1.0, 2.0)));
}

TEST(Equality, CStringsCompareByContent) {
    // Two separate strings, so their character pointers differ and comparing addresses would fail
    // the first check.
    const std::string a = "text";
    const std::string b = "text";
    const char* none = nullptr;
    EXPECT_TRUE(Engine::Equals(a.c_str(), b.c_str()));
    EXPECT_FALSE(Engine::Equals(a.c_str(), none));
    EXPECT_TRUE(Engine::Equals(none, none));
    EXPECT_EQ(Engine::GetHashCode(a.c_str()), Engine::GetHashCode(a));
    EXPECT_EQ(Engine::GetHashCode(none), 0);
}

TEST(Equality, ValuesUseTheirOwnEquality) {
    EXPECT_TRUE(Engine::Equals(std::string("a"), std::string("a")));
    EXPECT_FALSE(Engine::Equals(std::string("a"), std::string("A")));
    EXPECT_TRUE(Engine::Equals(Small::B, Small::B));
    EXPECT_FALSE(Engine::Equals(Small::A, Small::B));
    EXPECT_TRUE(Engine::Equals(Tagged{1}, Tagged{1}));
    EXPECT_TRUE(Engine::Equals(Plain{2}, Plain{2}));
    EXPECT_FALSE(Engine::Equals(Plain{2}, Plain{3}));
    EXPECT_TRUE(Engine::Equals(std::optional<int>(), std::optional<int>()));
    // An empty optional and one holding 0 both hash to 0 but are not equal.
    EXPECT_FALSE(Engine::Equals(std::optional<int>(0), std::optional<int>()));
    // The contents are compared by the engine's rule; the == of std::optional would call two NaNs
    // different.
    EXPECT_TRUE(Engine::Equals(std::optional<double>(kDoubleNaN), std::optional<double>(kDoubleNaN)));
}

TEST(Equality, MissingReferencesAndObjects) {
    std::shared_ptr<Node> none;
    auto a = std::make_shared<Node>();
    auto b = std::make_shared<Node>();
    EXPECT_TRUE(Engine::Equals(none, std::shared_ptr<Node>()));
    EXPECT_FALSE(Engine::Equals(none, a));
    EXPECT_FALSE(Engine::Equals(a, none));
    EXPECT_TRUE(Engine::Equals(a, a));
    EXPECT_FALSE(Engine::Equals(a, b));
    // An object with an equality of its own is asked.
    EXPECT_TRUE(Engine::Equals(std::make_shared<Record>(1), std::make_shared<Record>(1)));
    EXPECT_FALSE(Engine::Equals(std::make_shared<Record>(1), std::make_shared<Record>(2)));
    // Both sides are typed as the base class, so the id can only be compared through the virtual
    // Equals.
    std::shared_ptr<Engine::SharedObject> asRoot = std::make_shared<Record>(1);
    EXPECT_TRUE(Engine::Equals(asRoot, std::shared_ptr<Engine::SharedObject>(std::make_shared<Record>(1))));
    // Plain objects without one compare by identity.
    EXPECT_FALSE(Engine::Equals(std::make_shared<Opaque>(), std::make_shared<Opaque>()));
}

TEST(Equality, DefaultComparersAreTransparentForStrings) {
    Engine::DefaultHasher<std::string> hasher;
    Engine::DefaultEquality<std::string> equal;
    // Lookups by view depend on this: a different hash for the same text would miss the stored
    // string.
    EXPECT_EQ(hasher(std::string("key")), hasher(std::string_view("key")));
    EXPECT_TRUE(equal(std::string("key"), std::string_view("key")));
    EXPECT_EQ(Engine::DefaultHasher<int>()(12), 12);
}

}  // namespace EqualityTests
