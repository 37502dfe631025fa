/*
 * Pins down how Any stores, compares, hashes, prints and casts values of many kinds. The types in
 * Game each stand for one storage or equality case, and the tests put them into an Any and read
 * them back through As, Is, TryGet, GetIf and GetIfShared. Tables cover the broad rules; separate
 * tests cover sharing, moves, inline storage and allocation. Two pieces of process-wide state
 * matter: type identities, which come into being when a type is first named, and the enum text
 * source, which its test puts back.
 */
#include "engine/lang/any.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/lang/allocation_count.h"

namespace Game {

enum class Color : int32_t { Red = 1, Green = 2 };
// Shares int32_t and the value 1 with Color, so a test can tell equality by enum type from
// equality by number.
enum class Tier : int32_t { One = 1 };
// Its one-byte underlying type makes casts to int and to Color fail, unlike those between Color
// and Tier.
enum class Flag : uint8_t { Up = 1 };

// Exactly 16 bytes and trivially copyable, the largest value these tests expect to be stored
// inline. It has named methods instead of operators, so Any has to find Equals, GetHashCode and
// ToString by name.
struct Vec4 {
    float x, y, z, w;
    bool Equals(const Vec4& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
    // Leaves out z and w, which is allowed: equal values still hash alike, and unequal ones may
    // collide.
    int32_t GetHashCode() const { return static_cast<int32_t>(x) ^ (static_cast<int32_t>(y) << 2); }
    // Echoes the format, so a test can see that Any passes it through.
    std::string ToString(std::string_view format) const { return "Vec4(" + std::string(format) + ")"; }
};
// Three doubles take 24 bytes, too many for inline storage although the type is trivially
// copyable.
struct Big {
    double a, b, c;
    bool operator==(const Big&) const = default;
};
// The vector makes it non-trivial to copy, so it needs a box whatever its size.
struct Named {
    std::vector<int> items;
    bool operator==(const Named&) const = default;
};
// Has no equality of its own, so Any compares its bytes. Two int32_t members leave no padding that
// could differ between equal values.
struct Bare {
    int32_t a;
    int32_t b;
};

class Shape : public Engine::SharedObject {};
class ICountable {
public:
    virtual ~ICountable() = default;
    virtual int Count() const = 0;
};
// ICountable does not derive from SharedObject, so getting from a held Shape to ICountable needs a
// cast across to a second base.
class Box : public Shape, public ICountable {
public:
    int Count() const override { return 3; }
};
class Other : public Engine::SharedObject {};
class Id : public Engine::SharedObject {
public:
    explicit Id(int id) : id_(id) {}
    bool Equals(const Engine::SharedObject& other) const override {
        // An object of another class gives null here and so compares unequal instead of raising.
        auto* id = dynamic_cast<const Id*>(&other);
        return id && id->id_ == id_;
    }
    int32_t GetHashCode() const override { return id_; }
    std::string ToString() const override { return "Id" + std::to_string(id_); }

private:
    int id_;
};
// Not a SharedObject, so a shared_ptr to it is held as AnyKind::Pointer, with its exact type only.
struct Job {
    int step = 0;
};

}  // namespace Game

namespace AnyTests {

using Engine::Any;
using Engine::AnyKind;
using namespace Game;

const double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(Any, KindsTypesHashesAndText) {
    struct Case {
        const char* label;
        Any value;
        AnyKind kind;
        const Engine::TypeIdentity* type;
        int32_t hash;
        std::string text;
    };
    // The hashes are fixed numbers, so a change of algorithm fails here. A char repeats its code
    // in both halves: 0x41 gives 0x00410041. The int8 -1 hashes as its byte, 255. A 64-bit value
    // folds its halves: 0x0000000100000002 gives 1 ^ 2 = 3, and 0.5, whose bits are
    // 0x3FE0000000000000, gives 0x3FE00000. Negative zero hashes to 0 because it equals zero.
    // Vec4{1, 2, 3, 4} gives 1 ^ 8 = 9.
    const Case cases[] = {
        {"null", Any(), AnyKind::Null, nullptr, 0, ""},
        {"true", true, AnyKind::Bool, Engine::TypeOf<bool>(), 1, "True"},
        {"false", false, AnyKind::Bool, Engine::TypeOf<bool>(), 0, "False"},
        {"char", u'A', AnyKind::Char, Engine::TypeOf<char16_t>(), 0x00410041, "A"},
        {"char non-ascii", u'\u00E9', AnyKind::Char, Engine::TypeOf<char16_t>(), 0x00E900E9, "\xC3\xA9"},
        {"int8", int8_t{-1}, AnyKind::Int8, Engine::TypeOf<int8_t>(), 255, "-1"},
        {"uint8", uint8_t{200}, AnyKind::UInt8, Engine::TypeOf<uint8_t>(), 200, "200"},
        {"int16", int16_t{5}, AnyKind::Int16, Engine::TypeOf<int16_t>(), 5 | (5 << 16), "5"},
        {"uint16", uint16_t{7}, AnyKind::UInt16, Engine::TypeOf<uint16_t>(), 7, "7"},
        {"int", -42, AnyKind::Int32, Engine::TypeOf<int32_t>(), -42, "-42"},
        {"uint", 4000000000u, AnyKind::UInt32, Engine::TypeOf<uint32_t>(), static_cast<int32_t>(4000000000u),
         "4000000000"},
        {"long", int64_t{0x0000000100000002LL}, AnyKind::Int64, Engine::TypeOf<int64_t>(), 3, "4294967298"},
        {"long long", 5LL, AnyKind::Int64, Engine::TypeOf<int64_t>(), 5, "5"},
        {"ulong", uint64_t{1}, AnyKind::UInt64, Engine::TypeOf<uint64_t>(), 1, "1"},
        {"float", 1.5f, AnyKind::Float, Engine::TypeOf<float>(), 0x3FC00000, "1.5"},
        {"float -0", -0.0f, AnyKind::Float, Engine::TypeOf<float>(), 0, "0"},
        {"double", 0.5, AnyKind::Double, Engine::TypeOf<double>(), 0x3FE00000, "0.5"},
        {"string", "player_42", AnyKind::String, Engine::TypeOf<std::string>(), -1740986646, "player_42"},
        {"string view", std::string_view("ab"), AnyKind::String, Engine::TypeOf<std::string>(), 1093630535, "ab"},
        {"enum", Color::Green, AnyKind::Enum, Engine::TypeOf<Color>(), 2, "2"},
        {"value", Vec4{1, 2, 3, 4}, AnyKind::Value, Engine::TypeOf<Vec4>(), 1 ^ (2 << 2), "Vec4(F2)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.value.Kind(), c.kind);
        EXPECT_EQ(c.value.Type(), c.type);
        EXPECT_EQ(c.value.GetHashCode(), c.hash);
        // The value row alone gets a format, since Vec4 prints it back; the rest are checked with
        // their default text.
        EXPECT_EQ(c.value.ToString(c.kind == AnyKind::Value ? "F2" : ""), c.text);
        EXPECT_EQ(c.value.IsNull(), c.kind == AnyKind::Null);
    }
}

TEST(Any, EqualityNeedsTheSameTypeAndValue) {
    auto shape = std::make_shared<Shape>();
    struct Case {
        const char* label;
        Any a;
        Any b;
        bool equal;
    };
    // Numbers of different types are never equal here, even with the same value: int 1 differs
    // from long 1, uint 1 and float 1. Unlike the == operator on doubles, NaN equals NaN, whatever
    // its sign, so it can be found again as a key. A shared_ptr without an object becomes null and
    // equals an empty Any.
    const Case cases[] = {
        {"null null", Any(), Any(nullptr), true},
        {"null zero", Any(), 0, false},
        {"int int", 1, 1, true},
        {"int other int", 1, 2, false},
        {"int long", 1, int64_t{1}, false},
        {"int uint", 1, 1u, false},
        {"int float", 1, 1.0f, false},
        {"float double", 1.0f, 1.0, false},
        {"long long long", 7LL, int64_t{7}, true},
        {"bool int", true, 1, false},
        {"char ushort", u'A', uint16_t{65}, false},
        {"byte sbyte", uint8_t{1}, int8_t{1}, false},
        {"nan nan", kNaN, -kNaN, true},
        {"zeros", 0.0, -0.0, true},
        {"string string", "abc", std::string("abc"), true},
        {"string case", "abc", "ABC", false},
        {"string int", "1", 1, false},
        {"enum enum", Color::Red, Color::Red, true},
        {"enum other value", Color::Red, Color::Green, false},
        {"enum underlying", Color::Red, 1, false},
        {"enum same value other enum", Color::Red, Tier::One, false},
        {"value value", Vec4{1, 2, 3, 4}, Vec4{1, 2, 3, 4}, true},
        {"value differs", Vec4{1, 2, 3, 4}, Vec4{1, 2, 3, 5}, false},
        {"boxed value", Big{1, 2, 3}, Big{1, 2, 3}, true},
        {"boxed value differs", Big{1, 2, 3}, Big{1, 2, 4}, false},
        {"non-trivial value", Named{{1, 2}}, Named{{1, 2}}, true},
        {"bytes of a value without equality", Bare{1, 2}, Bare{1, 2}, true},
        {"same object", shape, std::shared_ptr<Engine::SharedObject>(shape), true},
        {"other object", shape, std::make_shared<Shape>(), false},
        {"object with own equality", std::make_shared<Id>(4), std::make_shared<Id>(4), true},
        {"object with own equality differs", std::make_shared<Id>(4), std::make_shared<Id>(5), false},
        {"object null", shape, Any(), false},
        {"empty pointer is null", std::shared_ptr<Shape>(), Any(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Equality must be symmetric, so each pair is asked both ways and through the operator.
        EXPECT_EQ(c.a.Equals(c.b), c.equal);
        EXPECT_EQ(c.b.Equals(c.a), c.equal);
        EXPECT_EQ(c.a == c.b, c.equal);
        if (c.equal) {
            // Equal values must hash alike. The converse is not checked, since different values
            // may share a hash.
            EXPECT_EQ(c.a.GetHashCode(), c.b.GetHashCode());
        }
    }
}

TEST(Any, InvalidCastsRaise) {
    const Any anInt = 1;
    const Any aLong = int64_t{1};
    const Any aString = "1";
    const Any aColor = Color::Red;
    const Any aFlag = Flag::Up;
    const Any aShape = std::make_shared<Shape>();
    const Any aVec = Vec4{};
    // A cast asks for the stored type and does not convert: an int holding 1 cannot be read as
    // long, double or bool. Enums may be read as their own underlying type but not as a wider one,
    // so Color does not give int64_t and the one-byte Flag does not give int.
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"int as long", [&] { (void)anInt.As<int64_t>(); }},
        {"int as uint", [&] { (void)anInt.As<uint32_t>(); }},
        {"int as double", [&] { (void)anInt.As<double>(); }},
        {"int as bool", [&] { (void)anInt.As<bool>(); }},
        {"int as string", [&] { (void)anInt.As<std::string>(); }},
        {"long as int", [&] { (void)aLong.As<int32_t>(); }},
        {"long as enum", [&] { (void)aLong.As<Color>(); }},
        {"string as int", [&] { (void)aString.As<int>(); }},
        {"enum as long", [&] { (void)aColor.As<int64_t>(); }},
        {"enum as other underlying enum", [&] { (void)aFlag.As<Color>(); }},
        {"byte enum as int", [&] { (void)aFlag.As<int>(); }},
        {"object as value", [&] { (void)aShape.As<Vec4>(); }},
        {"value as other value", [&] { (void)aVec.As<Big>(); }},
        {"value as object", [&] { (void)aVec.As<std::shared_ptr<Shape>>(); }},
        {"object as unrelated object", [&] { (void)aShape.As<std::shared_ptr<Other>>(); }},
        {"base as derived", [&] { (void)aShape.As<std::shared_ptr<Box>>(); }},
    };
    for (const auto& [label, cast] : cases) {
        SCOPED_TRACE(label);
        EXPECT_THROW(cast(), Engine::InvalidCastException);
    }
    // The text is part of the contract too. A cast to a value type has a fixed message, while a
    // failed object cast names both types.
    try {
        (void)anInt.As<std::string>();
        FAIL();
    } catch (const Engine::InvalidCastException& e) {
        EXPECT_EQ(e.Message(), "Specified cast is not valid.");
    }
    // The object's type comes first and the requested one second.
    try {
        (void)aShape.As<std::shared_ptr<Other>>();
        FAIL();
    } catch (const Engine::InvalidCastException& e) {
        EXPECT_EQ(e.Message(), "Unable to cast object of type 'Game::Shape' to type 'Game::Other'.");
    }
}

// Null has no value to give as an int or a string, so those casts raise NullReferenceException
// rather than InvalidCastException. Targets that can express null, a shared_ptr or an optional,
// come back empty. Is answers false for each type asked, including Any itself.
TEST(Any, NullCastsLikeAMissingReference) {
    const Any none;
    EXPECT_THROW((void)none.As<int>(), Engine::NullReferenceException);
    EXPECT_THROW((void)none.As<std::string>(), Engine::NullReferenceException);
    EXPECT_EQ(none.As<std::shared_ptr<Shape>>(), nullptr);
    EXPECT_EQ(none.As<std::optional<int>>(), std::nullopt);
    EXPECT_FALSE(none.Is<int>());
    EXPECT_FALSE(none.Is<std::shared_ptr<Shape>>());
    EXPECT_FALSE(none.Is<Any>());
    // Starts out non-null to show that a failed TryGet leaves the caller's variable alone.
    std::shared_ptr<Shape> out = std::make_shared<Shape>();
    EXPECT_FALSE(none.TryGet(out));
    EXPECT_NE(out, nullptr);
}

TEST(Any, EnumsAndTheirUnderlyingIntegersCastIntoEachOther) {
    const Any color = Color::Green;
    EXPECT_EQ(color.As<Color>(), Color::Green);
    EXPECT_EQ(color.As<int32_t>(), 2);
    EXPECT_TRUE(color.Is<int>());
    // The cast checks the underlying type and not the range of names: Tier has no enumerator for
    // 2, yet the value comes through unchanged.
    EXPECT_EQ(color.As<Tier>(), static_cast<Tier>(2));
    const Any two = 2;
    EXPECT_EQ(two.As<Color>(), Color::Green);
    EXPECT_EQ(Any(Flag::Up).As<uint8_t>(), 1);
    EXPECT_EQ(color.GetIf<Color>(), color.GetIf<Color>());
    // GetIf is stricter than As. It points at the stored value, so it wants the exact enum and
    // returns null for Tier even though the cast works.
    EXPECT_EQ(color.GetIf<Tier>(), nullptr);
}

// TypeOf<Box>() is called first because the dynamic type of an object held through a base pointer
// can be reported only after that type has been named.
TEST(Any, ObjectsCastToAnyBase) {
    (void)Engine::TypeOf<Box>();
    auto box = std::make_shared<Box>();
    // Stored through the base on purpose: the casts below must follow the object's real class,
    // Box, not the pointer type it came in as.
    const Any held = std::shared_ptr<Shape>(box);
    EXPECT_EQ(held.Kind(), AnyKind::Object);
    EXPECT_EQ(held.Type(), Engine::TypeOf<Box>());
    EXPECT_TRUE(held.Is<std::shared_ptr<Box>>());
    EXPECT_TRUE(held.Is<std::shared_ptr<Shape>>());
    EXPECT_TRUE(held.Is<std::shared_ptr<Engine::SharedObject>>());
    EXPECT_TRUE(held.Is<std::shared_ptr<ICountable>>());
    EXPECT_FALSE(held.Is<std::shared_ptr<Other>>());
    EXPECT_EQ(held.As<std::shared_ptr<Box>>(), box);
    EXPECT_EQ(held.As<std::shared_ptr<const Shape>>(), box);
    // Calling Count() proves that the pointer was adjusted to the ICountable part of the object
    // and not merely reinterpreted.
    EXPECT_EQ(held.As<std::shared_ptr<ICountable>>()->Count(), 3);
    EXPECT_EQ(held.GetHashCode(), box->GetHashCode());
    EXPECT_EQ(held.ToString(), "Game::Box");
    // Id overrides ToString, so its text replaces the type name that Box falls back to.
    EXPECT_EQ(Any(std::make_shared<Id>(9)).ToString(), "Id9");
    // The Any shares the object.
    EXPECT_EQ(box.use_count(), 2);
}

// The order of the steps is the test. Hidden is local, so nothing else can name it, and the first
// check has to run before the line that builds an Any directly from a shared_ptr to Hidden.
TEST(Any, DynamicTypeIsKnownOnceTheTypeHasBeenNamed) {
    class Hidden : public Shape {};
    const Any viaBase = std::shared_ptr<Shape>(std::make_shared<Hidden>());
    // Until Hidden is named, the object reports Shape, the type of the pointer it was stored
    // through.
    EXPECT_EQ(viaBase.Type(), Engine::TypeOf<Shape>());
    const Any direct = std::make_shared<Hidden>();
    EXPECT_EQ(direct.Type()->name, Engine::TypeOf<Hidden>()->name);
    // The same Any now reports Hidden, so its type is not fixed at the moment of storing.
    EXPECT_EQ(viaBase.Type(), Engine::TypeOf<Hidden>());
}

// The free functions must agree with the members: int 1 and uint 1 stay different, and the string
// hash is the one in the table above.
TEST(Any, AnyIsAValueOfTheDefaultEquality) {
    EXPECT_TRUE(Engine::Equals(Any(1), Any(1)));
    EXPECT_FALSE(Engine::Equals(Any(1), Any(1u)));
    EXPECT_EQ(Engine::GetHashCode(Any("player_42")), -1740986646);
    EXPECT_EQ(Engine::GetHashCode(Any()), 0);
}

// A Job pointer compares by identity, so another Job with equal contents is not equal. The last
// two casts fail because Job has no Shape base and because a held pointer is not a held Job value.
TEST(Any, PlainClassObjectsCastToTheirExactType) {
    auto job = std::make_shared<Job>();
    const Any held = job;
    EXPECT_EQ(held.Kind(), AnyKind::Pointer);
    EXPECT_EQ(held.Type(), Engine::TypeOf<Job>());
    EXPECT_EQ(held.As<std::shared_ptr<Job>>(), job);
    EXPECT_TRUE(held.Equals(Any(job)));
    EXPECT_FALSE(held.Equals(Any(std::make_shared<Job>())));
    EXPECT_EQ(held.ToString(), "Game::Job");
    EXPECT_THROW((void)held.As<std::shared_ptr<Shape>>(), Engine::InvalidCastException);
    EXPECT_THROW((void)held.As<Job>(), Engine::InvalidCastException);
}

// Returns a plain pointer, which is valid only as long as something keeps the object alive.
TEST(Any, GetIfSharedPointsAtTheHeldObjectWithoutSharingIt) {
    auto box = std::make_shared<Box>();
    const Any object = std::shared_ptr<Shape>(box);
    EXPECT_EQ(object.GetIfShared<Box>(), box.get());
    EXPECT_EQ(object.GetIfShared<Shape>(), box.get());
    EXPECT_EQ(object.GetIfShared<Other>(), nullptr);
    // Two owners, box and object; the lookups above added none.
    EXPECT_EQ(box.use_count(), 2);
    auto job = std::make_shared<Job>();
    const Any pointer = job;
    EXPECT_EQ(pointer.GetIfShared<Job>(), job.get());
    EXPECT_EQ(pointer.GetIfShared<Box>(), nullptr);
    // A value that is not an object and an empty Any both give null instead of raising.
    EXPECT_EQ(Any(5).GetIfShared<Job>(), nullptr);
    EXPECT_EQ(Any().GetIfShared<Box>(), nullptr);
}

// The optional itself is not stored. An empty one becomes null and optional 5 becomes a plain
// Int32, so reading it back as optional<int64_t> fails just as reading it as int64_t would.
TEST(Any, OptionalsBoxAsTheirValueOrNull) {
    EXPECT_TRUE(Any(std::optional<int>()).IsNull());
    const Any five = std::optional<int>(5);
    EXPECT_EQ(five.Kind(), AnyKind::Int32);
    EXPECT_TRUE(five.Is<std::optional<int>>());
    EXPECT_EQ(five.As<std::optional<int>>(), 5);
    EXPECT_THROW((void)five.As<std::optional<int64_t>>(), Engine::InvalidCastException);
}

TEST(Any, SmallTrivialValuesStayInline) {
    // The inline limit is tested with this exact size, so a change to Vec4 should stop the build
    // rather than quietly test something else.
    static_assert(sizeof(Vec4) == 16);
    EXPECT_TRUE(Any(Vec4{1, 2, 3, 4}).StoredInline());
    EXPECT_TRUE(Any(12.5).StoredInline());
    EXPECT_TRUE(Any(Color::Red).StoredInline());
    EXPECT_TRUE(Any(std::make_shared<Shape>()).StoredInline());
    EXPECT_FALSE(Any(Big{}).StoredInline());
    EXPECT_FALSE(Any(Named{}).StoredInline());
    // Even a short text lives outside the Any, though std::string could hold it in its own buffer.
    EXPECT_FALSE(Any("text").StoredInline());
}

#if defined(ENGINE_TESTS_COUNT_ALLOCATIONS)
TEST(Any, SixteenByteValueNeverAllocates) {
    // Type identities are made on first use; make them before counting.
    (void)Any(Color::Red).As<int>();
    // Read after the warm-up above, because creating a type identity may allocate once and would
    // be charged to the copies.
    const int64_t before = TestSupport::AllocationCount();
    // Results are kept in locals and checked after the count is taken, so that nothing the test
    // macros allocate is counted.
    bool equal = false;
    float w = 0;
    {
        Any a = Vec4{1, 2, 3, 4};
        Any b = a;
        Any c = std::move(b);
        b = c;
        equal = a.Equals(c);
        w = c.As<Vec4>().w;
        (void)a.GetHashCode();
        Any n = 42;
        Any e = Color::Red;
        (void)n.As<int>();
        (void)e.As<int>();
    }
    // Taken after the block closes, so destroying the values is covered as well.
    const int64_t allocations = TestSupport::AllocationCount() - before;
    EXPECT_EQ(allocations, 0);
    EXPECT_TRUE(equal);
    EXPECT_EQ(w, 4.0f);
}
#endif

TEST(Any, CopiesShareTheBoxAndMovesEmptyTheSource) {
    Any text = std::string(100, 'x');
    Any copy = text;
    // The same address means that copying shared the box and did not duplicate the 100 characters.
    EXPECT_EQ(copy.GetIf<std::string>(), text.GetIf<std::string>());
    Any moved = std::move(copy);
    EXPECT_TRUE(copy.IsNull());  // NOLINT: the moved-from state is part of the contract
    EXPECT_EQ(moved.As<std::string>(), std::string(100, 'x'));
    // Giving text a new value must drop only its own hold on the box; moved still reads the old
    // string.
    text = 3;
    EXPECT_EQ(text.As<int>(), 3);
    EXPECT_EQ(moved.GetIf<std::string>()->size(), 100u);
    // Releasing the old box before taking the new one would destroy the string here, because both
    // are the same.
    moved = moved;  // NOLINT: self-assignment keeps the value
    EXPECT_EQ(moved.GetIf<std::string>()->size(), 100u);

    auto shape = std::make_shared<Shape>();
    {
        Any a = shape;
        Any b = a;
        Any c = std::move(a);
        // Three owners: shape, b and c. The moved-from a no longer counts.
        EXPECT_EQ(shape.use_count(), 3);
    }
    // Back to one, so each Any gave up its share exactly once.
    EXPECT_EQ(shape.use_count(), 1);
}

TEST(Any, TryGetAndGetIf) {
    const Any value = Vec4{1, 2, 3, 4};
    Vec4 out{};
    EXPECT_TRUE(value.TryGet(out));
    EXPECT_EQ(out.z, 3.0f);
    Big big{};
    // Inline bytes must not be read as a type other than the stored one.
    EXPECT_FALSE(value.TryGet(big));
    EXPECT_NE(value.GetIf<Vec4>(), nullptr);
    EXPECT_EQ(value.GetIf<Big>(), nullptr);
    // Each temporary Any lives until the end of the full expression, so the pointer into it is
    // still valid when it is dereferenced.
    EXPECT_EQ(Any(7).GetIf<int32_t>() ? *Any(7).GetIf<int32_t>() : 0, 7);
    // Asking for an Any yields the whole value, not an Any wrapped inside another.
    Any self;
    EXPECT_TRUE(value.TryGet(self));
    EXPECT_TRUE(self.Equals(value));
    EXPECT_EQ(Any::From(int16_t{3}).Kind(), AnyKind::Int16);
}

TEST(Any, EnumTextComesFromTheSourceWhenSet) {
    // The source is shared by the whole process, so the earlier one is kept and restored at the
    // end; otherwise later tests would print enums differently.
    const Any::EnumTextSource previous =
        Any::SetEnumTextSource([](const Engine::TypeIdentity& type, int64_t value, std::string_view, std::string& out) {
            // Returning false means "not mine", and Any falls back to the number: Tier::One prints
            // as 1.
            if (&type != Engine::TypeOf<Color>()) return false;
            out = value == 1 ? "Red" : "Green";
            return true;
        });
    EXPECT_EQ(Any(Color::Red).ToString(), "Red");
    EXPECT_EQ(Any(Tier::One).ToString(), "1");
    // With no source set, Color::Red prints its number as well.
    Any::SetEnumTextSource(nullptr);
    EXPECT_EQ(Any(Color::Red).ToString(), "1");
    Any::SetEnumTextSource(previous);  // the registry's, when another test registered it
}

// A stand-in for the scene runtime's engine-object handles: a family rooted at
// TestRef<Base> whose downcast checks a kind tag.
struct Entity {
    int kind;  // 0 base, 1 derived
    int id;
};
// Kind is what the handle claims statically, while target->kind is what the entity really is. The
// two may differ, as in a TestRef<0> that points at a derived entity.
template <int Kind>
struct TestRef {
    std::shared_ptr<Entity> target;
};

}  // namespace AnyTests

using AnyTests::TestRef;

// Written outside AnyTests because a specialization must be declared in a namespace enclosing the
// primary template. It also has to come before the first Any built from a TestRef.
template <int Kind>
struct Engine::AnyHandleTraits<TestRef<Kind>> {
    static constexpr bool kEnabled = true;
    using Root = TestRef<0>;
    // An empty handle turns into a null Any. The functions below that take a Root can therefore
    // read target without a check.
    static bool IsEmpty(const TestRef<Kind>& h) { return !h.target; }
    // Drops the static kind, so handles to one entity look the same however they were typed when
    // stored.
    static Root ToRoot(const TestRef<Kind>& h) { return Root{h.target}; }
    // The base kind 0 accepts any entity, others need an exact match: an entity of kind 1 passes
    // for TestRef<1>, and one of kind 0 fails. out is left alone on failure.
    static bool TryFromRoot(const Root& root, TestRef<Kind>& out) {
        if (Kind != 0 && root.target->kind != Kind) return false;
        out.target = root.target;
        return true;
    }
    // Compares which entity is meant, not its fields, so two entities with the same id are still
    // different.
    static bool Equals(const Root& a, const Root& b) { return a.target == b.target; }
    static int32_t GetHashCode(const Root& r) { return r.target->id; }
    static std::string ToString(const Root& r) { return "Entity" + std::to_string(r.target->id); }
    // Answers from the entity and not from the handle, so a derived entity stored as TestRef<0>
    // reports TestRef<1>.
    static const TypeIdentity* TypeOf(const Root& r) {
        return r.target->kind == 1 ? Engine::TypeOf<TestRef<1>>() : Engine::TypeOf<TestRef<0>>();
    }
};

namespace AnyTests {

TEST(Any, HandlesUseTheirFamilysCheckedDowncast) {
    auto derived = std::make_shared<Entity>(Entity{1, 31});
    auto plain = std::make_shared<Entity>(Entity{0, 32});
    const Any a = TestRef<1>{derived};
    // The same entity as a, stored through the base handle; it must equal a and still cast down to
    // TestRef<1>.
    const Any b = TestRef<0>{derived};
    const Any c = TestRef<0>{plain};
    EXPECT_EQ(a.Kind(), AnyKind::Handle);
    EXPECT_TRUE(a.StoredInline());
    EXPECT_EQ(a.Type(), Engine::TypeOf<TestRef<1>>());
    EXPECT_EQ(c.Type(), Engine::TypeOf<TestRef<0>>());
    EXPECT_TRUE(a.Equals(b));
    EXPECT_FALSE(a.Equals(c));
    EXPECT_EQ(a.GetHashCode(), 31);
    EXPECT_EQ(a.ToString(), "Entity31");
    EXPECT_TRUE(b.Is<TestRef<1>>());
    EXPECT_EQ(b.As<TestRef<1>>().target, derived);
    EXPECT_FALSE(c.Is<TestRef<1>>());
    // The plain entity has kind 0, so the checked downcast refuses it, and As raises where Is
    // returned false.
    EXPECT_THROW((void)c.As<TestRef<1>>(), Engine::InvalidCastException);
    EXPECT_TRUE(Any(TestRef<1>{}).IsNull());
    // Casting null to a handle gives an empty handle instead of raising, as it does for a
    // shared_ptr.
    EXPECT_EQ(Any().As<TestRef<1>>().target, nullptr);
}

}  // namespace AnyTests
