/*
 * Pins how registered records become JSON objects and come back. RegisterTypes describes the
 * sample types to the reflection registry, and the fixture calls it before each test because the
 * serializer finds fields through those descriptions. The writing tests fill a Hash from a record
 * and compare its text; the reading tests parse text and fill a record or a single value from it.
 * Bike carries the storage flags, nesting and plain fields, while Kinds carries the optional,
 * dictionary and wide-integer fields used in the round trips.
 */
#include "core/json/json_auto_serialization.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/json/hash.h"
#include "core/json/json_text.h"
#include "core/json/json_types.h"
#include "core/json/json_values_utils.h"
#include "engine/core/ref.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/lang/date_time.h"
#include "engine/lang/dictionary.h"
#include "engine/lang/errors.h"
#include "engine/lang/scoped_time_zone.h"
#include "engine/reflect/engine_types.h"
#include "engine/reflect/registry.h"

namespace JsonRecords {

// The gap before Snow matters: it is the third name but has the number 3, so a test that expects 3
// would catch a position (2) written in place of the value.
enum class Surface { Dirt = 0, Sand = 1, Snow = 3 };

// Held by value in Bike, so it is written as a nested object even when untouched. It has no
// equality operator, so tests compare its members or its serialized text.
struct Part {
    std::string slot;
    int32_t level = 0;
    float wear = 0;
};

// A record that can hold another of its own kind through previous, which gives the tests nesting,
// null links and cycles. Members added here also change the exact text expected in
// WritesTheSerialisableFieldsInOrder if they are stored.
class Bike : public Engine::SharedObject {
public:
    std::string name;
    int32_t wins = 0;
    double best = 0;
    bool owned = false;
    // Written as a text of one character, such as "S", not as a number.
    char16_t grade = u'A';
    int64_t serial = 0;
    Surface surface = Surface::Dirt;
    std::vector<int32_t> laps;
    std::vector<Part> parts;
    Part spare;
    std::shared_ptr<Bike> previous;
    Engine::DateTime bought;
    // Has no fixed type, so reading leaves the JSON value here as it was parsed instead of
    // converting it to a record.
    Engine::Any extra;
    std::string secret;     // public but never stored
    int32_t tuning = 0;     // private but stored
    int32_t cache = 7;      // private, not stored
    int32_t untouched = 5;  // stored, absent from the data read below

    // The flags given here decide what is stored, since all the members are public in C++. A field
    // without flags is stored, DoNotStore keeps a public one out, and Private keeps a field out
    // unless Stored is added. Order counts too: fields are written in the order listed, but the
    // private stored one follows the public ones, so tuning comes after untouched in the text
    // although it is listed before it.
    static void DescribeType(Engine::Reflect::Module& module) {
        namespace R = Engine::Reflect;
        module.Class<Bike>("Corvel.Tests.Bike")
            .Field("name", &Bike::name)
            .Field("wins", &Bike::wins)
            .Field("best", &Bike::best)
            .Field("owned", &Bike::owned)
            .Field("grade", &Bike::grade)
            .Field("serial", &Bike::serial)
            .Field("surface", &Bike::surface)
            .Field("laps", &Bike::laps)
            .Field("parts", &Bike::parts)
            .Field("spare", &Bike::spare)
            .Field("previous", &Bike::previous)
            .Field("bought", &Bike::bought)
            .Field("extra", &Bike::extra)
            .Field("secret", &Bike::secret, R::DoNotStore)
            .Field("tuning", &Bike::tuning, R::Private | R::Stored)
            .Field("cache", &Bike::cache, R::Private)
            .Field("untouched", &Bike::untouched);
    }
};

// One field of each kind that record coding writes, for the round trips.
class Kinds : public Engine::SharedObject {
public:
    // An empty optional and a stored null stand for each other: none set reads back as none, and
    // reading null clears a number that was there.
    std::optional<int32_t> number;
    std::optional<Part> part;
    std::optional<Surface> surface;
    std::shared_ptr<Corvel::Json::Hash> payload;
    std::shared_ptr<Corvel::Json::JsonObject> plain;
    // The round trips use 2^64 - 1 and 2^63 + 1. Neither fits an int64, and a double would round
    // both, so they survive only if the full unsigned digits are written and read.
    uint64_t large = 0;
    int64_t signedLarge = 0;
    Engine::Dictionary<std::string, int32_t> byName;
    // The key types differ across the three dictionaries so that text, number and enumeration keys
    // each have to come back as their own type.
    Engine::Dictionary<int32_t, Part> byNumber;
    Engine::Dictionary<Surface, double> bySurface;
    std::vector<std::vector<int32_t>> nested;
    std::vector<Surface> surfaces;

    static void DescribeType(Engine::Reflect::Module& module) {
        module.Class<Kinds>("Corvel.Tests.Kinds")
            .Field("number", &Kinds::number)
            .Field("part", &Kinds::part)
            .Field("surface", &Kinds::surface)
            .Field("payload", &Kinds::payload)
            .Field("plain", &Kinds::plain)
            .Field("large", &Kinds::large)
            .Field("signedLarge", &Kinds::signedLarge)
            .Field("byName", &Kinds::byName)
            .Field("byNumber", &Kinds::byNumber)
            .Field("bySurface", &Kinds::bySurface)
            .Field("nested", &Kinds::nested)
            .Field("surfaces", &Kinds::surfaces);
    }
};

// Runs before each test of the fixture, so within one process these registrations are requested
// repeatedly. The engine and JSON types are requested ahead of the sample types, whose fields use
// them.
void RegisterTypes() {
    Engine::Reflect::RegisterEngineTypes();
    Corvel::Json::RegisterJsonTypes();
    Engine::Reflect::Registry::RegisterLibrary("json record tests", [] {
        Engine::Reflect::Module& module = Engine::Reflect::Registry::DefineModule("Corvel.Tests");
        // Value names are registered, yet records store the number: Snow is written as 3, not
        // "Snow".
        module.Enum<Surface>("Corvel.Tests.Surface")
            .Value("Dirt", Surface::Dirt)
            .Value("Sand", Surface::Sand)
            .Value("Snow", Surface::Snow);
        module.Struct<Part>("Corvel.Tests.Part")
            .Field("slot", &Part::slot)
            .Field("level", &Part::level)
            .Field("wear", &Part::wear);
        Bike::DescribeType(module);
        Kinds::DescribeType(module);
    });
}

}  // namespace JsonRecords

namespace JsonAutoSerializationTests {

using Corvel::Json::Hash;
using Corvel::Json::JsonAutoSerialization;
using Corvel::Json::JsonText;
using JsonRecords::Bike;
using JsonRecords::Part;
using JsonRecords::Surface;

class JsonAutoSerializationTest : public ::testing::Test {
protected:
    void SetUp() override { JsonRecords::RegisterTypes(); }
};

// Builds a fresh bike on each call, so a test may change its copy freely. Every field but
// untouched gets a value other than its default, which makes a field that was lost on the way
// visible.
std::shared_ptr<Bike> SampleBike() {
    auto bike = std::make_shared<Bike>();
    bike->name = "Mud Runner";
    bike->wins = 12;
    bike->best = 61.25;
    bike->owned = true;
    bike->grade = u'S';
    // This is 2^53 + 1, the first whole number a double cannot hold; passing through one would
    // turn the last digit 3 into 2.
    bike->serial = 9007199254740993;
    bike->surface = Surface::Snow;
    bike->laps = {3, 1, 2};
    bike->parts = {{"engine", 3, 0.5f}, {"tyres", 1, 0.25f}};
    bike->spare = {"chain", 2, 0.1f};
    // Only the name is set, so the nested object shows how defaults are written: empty lists, a
    // null previous and the earliest date.
    bike->previous = std::make_shared<Bike>();
    bike->previous->name = "Old";
    // A tick is 100 nanoseconds, so 1234567 of them add 0.1234567 seconds and use all seven
    // decimals of the written time.
    bike->bought = Engine::DateTime(2024, 5, 1, 10, 20, 30, Engine::DateTimeKind::Utc).AddTicks(1234567);
    bike->extra = Hash::FromString(R"({"note":[1,"x"]})");
    // secret and cache are set away from their defaults so that either would stand out if it
    // reached the text or the record read back.
    bike->secret = "token";
    bike->tuning = 4;
    bike->cache = 99;
    return bike;
}

TEST_F(JsonAutoSerializationTest, WritesTheSerialisableFieldsInOrder) {
    Hash data;
    JsonAutoSerialization::SerializeToJson(SampleBike(), data);
    EXPECT_EQ(data.ToString(),
              R"({"name":"Mud Runner","wins":12,"best":61.25,"owned":true,"grade":"S","serial":9007199254740993,)"
              R"("surface":3,"laps":[3,1,2],"parts":[{"slot":"engine","level":3,"wear":0.5},)"
              R"({"slot":"tyres","level":1,"wear":0.25}],"spare":{"slot":"chain","level":2,"wear":0.1},)"
              R"("previous":{"name":"Old","wins":0,"best":0,"owned":false,"grade":"A","serial":0,"surface":0,)"
              R"("laps":[],"parts":[],"spare":{"slot":"","level":0,"wear":0},"previous":null,)"
              R"("bought":"0001-01-01T00:00:00.0000000","extra":null,"untouched":5,"tuning":0},)"
              R"("bought":"2024-05-01T10:20:30.1234567Z","extra":{"note":[1,"x"]},"untouched":5,"tuning":4})");
    // The Hash holds converted values, not the originals: an enumeration becomes its int32 number
    // and a record becomes a nested Hash, before any text is made.
    EXPECT_TRUE(data.Get("surface")->Is<int32_t>());
    EXPECT_TRUE(data.Get("spare")->Is<std::shared_ptr<Hash>>());
    // Nothing happens without a record or an object.
    JsonAutoSerialization::SerializeToJson(std::shared_ptr<Bike>(), data);
    JsonAutoSerialization::SerializeToJson(SampleBike(), nullptr);
}

TEST_F(JsonAutoSerializationTest, RecordRoundTripsThroughText) {
    EngineTests::ScopedTimeZone zone;
    const auto bike = SampleBike();
    Hash data;
    JsonAutoSerialization::SerializeToJson(bike, data);
    const auto read = Hash::FromString(data.ToString());

    // Reading fills an existing record in place. The preset 42 differs from both the constructed
    // and the written 5, so it shows whether a missing key leaves the field alone.
    Bike back;
    back.untouched = 42;
    // Copies the entries into a plain JsonObject, so removing the key leaves read unchanged and
    // the reader is also tried on an object that is no Hash.
    Corvel::Json::JsonObject partial = *read;
    partial.Remove("untouched");
    JsonAutoSerialization::DeserializeObjectFromJson(back, partial);
    EXPECT_EQ(back.name, bike->name);
    EXPECT_EQ(back.wins, bike->wins);
    EXPECT_EQ(back.best, bike->best);
    EXPECT_EQ(back.owned, bike->owned);
    EXPECT_EQ(back.grade, bike->grade);
    EXPECT_EQ(back.serial, bike->serial);
    EXPECT_EQ(back.surface, Surface::Snow);
    EXPECT_EQ(back.laps, bike->laps);
    ASSERT_EQ(back.parts.size(), 2u);
    EXPECT_EQ(back.parts[1].slot, "tyres");
    EXPECT_EQ(back.parts[0].wear, 0.5f);
    EXPECT_EQ(back.spare.slot, "chain");
    // Exact equality holds because the float is written in its short form, 0.1, and narrowing that
    // number on reading gives 0.1f again.
    EXPECT_EQ(back.spare.wear, 0.1f);
    ASSERT_NE(back.previous, nullptr);
    EXPECT_EQ(back.previous->name, "Old");
    // A stored null for a record field reads as a new record, as every value that is no object does.
    ASSERT_NE(back.previous->previous, nullptr);
    EXPECT_EQ(back.previous->previous->name, "");
    EXPECT_EQ(back.bought.Ticks(), bike->bought.Ticks());
    EXPECT_EQ(back.bought.Kind(), Engine::DateTimeKind::Utc);
    // The value came back as parsed JSON and not as the object put in, so the two are compared by
    // text.
    EXPECT_EQ(JsonText::Serialize(back.extra), R"({"note":[1,"x"]})");
    EXPECT_EQ(back.tuning, 4);
    EXPECT_EQ(back.secret, "");     // never stored
    EXPECT_EQ(back.cache, 7);       // not serialisable: keeps its value
    EXPECT_EQ(back.untouched, 42);  // no key: keeps its value
}

TEST_F(JsonAutoSerializationTest, WritingSingleValues) {
    EXPECT_TRUE(JsonAutoSerialization::SerializeToJson(Engine::Any()).IsNull());
    EXPECT_EQ(JsonAutoSerialization::SerializeToJson(Engine::Any(Surface::Snow)).As<int32_t>(), 3);
    // A float stays a float here and is not widened to double.
    EXPECT_TRUE(JsonAutoSerialization::SerializeToJson(Engine::Any(2.5f)).Is<float>());
    EXPECT_EQ(JsonText::Serialize(JsonAutoSerialization::SerializeToJson(Engine::Any(std::vector<Part>{{"a", 1, 0}}))),
              R"([{"slot":"a","level":1,"wear":0}])");

    // An engine object (a scene node or component) is written as none.
    Engine::TestPlayer player;
    Engine::SceneNode& node = Engine::SceneNode::Create("rider");
    auto bike = SampleBike();
    // extra accepts any value, so the node gets past the field's type and has to be handled while
    // writing. The key remains in the result with a null value.
    bike->extra = Engine::Ref<Engine::SceneNode>(&node);
    Hash data;
    JsonAutoSerialization::SerializeToJson(bike, data);
    EXPECT_TRUE(data.Get("extra")->IsNull());
}

TEST_F(JsonAutoSerializationTest, ARecordThatContainsItselfRaisesInsteadOfOverflowingTheStack) {
    auto bike = std::make_shared<Bike>();
    // Writing follows previous without end here; the depth limit is what turns that into an
    // exception that can be caught.
    bike->previous = bike;
    Hash data;
    EXPECT_THROW(JsonAutoSerialization::SerializeToJson(bike, data), Engine::DepthLimitException);
    // The bike owns itself through the shared pointer, so without this line its count would not
    // reach zero and it would not be freed.
    bike->previous = nullptr;
}

TEST_F(JsonAutoSerializationTest, ReadingSingleValuesConvertsAsTheRuntimeDoes) {
    using J = JsonAutoSerialization;
    // Halves round to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. Plain
    // truncation would give 3 for 3.5.
    EXPECT_EQ(J::DeserializeFromJson<int32_t>(Engine::Any(2.5)), 2);
    EXPECT_EQ(J::DeserializeFromJson<int32_t>(Engine::Any(3.5)), 4);
    EXPECT_EQ(J::DeserializeFromJson<int32_t>(Engine::Any(-2.5)), -2);
    EXPECT_EQ(J::DeserializeFromJson<int32_t>(Engine::Any("7")), 7);
    // Null reads as the zero of a value type: 0 here, and Dirt for Surface below.
    EXPECT_EQ(J::DeserializeFromJson<int32_t>(Engine::Any()), 0);
    EXPECT_EQ(J::DeserializeFromJson<int64_t>(Engine::Any(true)), 1);
    EXPECT_EQ(J::DeserializeFromJson<double>(Engine::Any(int64_t{7})), 7.0);
    EXPECT_EQ(J::DeserializeFromJson<float>(Engine::Any("0.5")), 0.5f);
    EXPECT_EQ(J::DeserializeFromJson<bool>(Engine::Any(int64_t{2})), true);
    // Text for a bool ignores case and surrounding spaces, but "yes" further down is refused.
    EXPECT_EQ(J::DeserializeFromJson<bool>(Engine::Any(" False ")), false);
    EXPECT_EQ(J::DeserializeFromJson<char16_t>(Engine::Any("x")), u'x');
    EXPECT_EQ(J::DeserializeFromJson<std::string>(Engine::Any(int64_t{5})), "5");
    EXPECT_EQ(J::DeserializeFromJson<Surface>(Engine::Any(int64_t{3})), Surface::Snow);
    // A number with no declared name is kept as it is, so code that switches on a Surface read
    // from data can meet values outside the enumeration.
    EXPECT_EQ(static_cast<int>(J::DeserializeFromJson<Surface>(Engine::Any(int64_t{99}))), 99);
    EXPECT_EQ(J::DeserializeFromJson<Surface>(Engine::Any()), Surface::Dirt);

    // The exception tells the cause: FormatException for text that does not parse,
    // OverflowException for a number outside the target's range (NaN included), and
    // InvalidCastException for a kind with no conversion at all, such as an object to int32 or a
    // char16_t to double.
    EXPECT_THROW(J::DeserializeFromJson<int32_t>(Engine::Any("x")), Engine::FormatException);
    EXPECT_THROW(J::DeserializeFromJson<int32_t>(Engine::Any(int64_t{1} << 40)), Engine::OverflowException);
    EXPECT_THROW(J::DeserializeFromJson<uint8_t>(Engine::Any(-1.0)), Engine::OverflowException);
    EXPECT_THROW(J::DeserializeFromJson<int32_t>(Engine::Any(std::nan(""))), Engine::OverflowException);
    EXPECT_THROW(J::DeserializeFromJson<int32_t>(Engine::Any(std::make_shared<Hash>())), Engine::InvalidCastException);
    EXPECT_THROW(J::DeserializeFromJson<double>(Engine::Any(u'x')), Engine::InvalidCastException);
    EXPECT_THROW(J::DeserializeFromJson<bool>(Engine::Any("yes")), Engine::FormatException);

    // A list of items read for the element type; anything else gives an empty list.
    EXPECT_EQ(J::DeserializeFromJson<std::vector<int32_t>>(Hash::FromString(R"({"l":[1,2.5,"3"]})")->Get("l")[0]),
              (std::vector<int32_t>{1, 2, 3}));
    EXPECT_TRUE(J::DeserializeFromJson<std::vector<int32_t>>(Engine::Any(int64_t{5})).empty());
    // A record is made even from a value that is no object, keeping its constructed values.
    const auto made = J::DeserializeFromJson<std::shared_ptr<Bike>>(Engine::Any(int64_t{5}));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->cache, 7);
}

using JsonRecords::Kinds;

// The entries of a dictionary as text, in order, for comparing two of them.
template <typename D>
std::string EntriesOf(const D& dictionary) {
    // Gives one "key=json;" per entry, for example -3={"slot":"seat","level":1,"wear":0.25}; for a
    // record. Entries follow the dictionary's own order, so two with equal content in different
    // order compare as different.
    std::string out;
    for (const auto& [key, value] : dictionary) {
        out += Engine::Any(key).ToString() + "=" + JsonText::Serialize(JsonAutoSerialization::SerializeToJson(value)) +
               ";";
    }
    return out;
}

TEST_F(JsonAutoSerializationTest, EveryFieldKindWrittenReadsBackToTheSameValue) {
    // One case: set fills a single field of a new Kinds, and same gets the written record first
    // and the one read back second. Cases whose value is a Part check the second against literals.
    struct RoundTrip {
        const char* name;
        std::function<void(Kinds&)> set;
        std::function<bool(const Kinds&, const Kinds&)> same;
    };
    const std::vector<RoundTrip> cases = {
        {"optional number", [](Kinds& k) { k.number = -7; },
         [](const Kinds& a, const Kinds& b) { return a.number == b.number; }},
        {"optional number none", [](Kinds&) {}, [](const Kinds&, const Kinds& b) { return !b.number.has_value(); }},
        {"optional record",
         [](Kinds& k) {
             k.part = Part{"fork", 2, 0.5f};
         },
         [](const Kinds&, const Kinds& b) {
             return b.part && b.part->slot == "fork" && b.part->level == 2 && b.part->wear == 0.5f;
         }},
        {"optional enumeration", [](Kinds& k) { k.surface = Surface::Snow; },
         [](const Kinds& a, const Kinds& b) { return a.surface == b.surface; }},
        {"Hash", [](Kinds& k) { k.payload = Hash::FromString(R"({"a":[1,{"b":null}],"c":"d"})"); },
         [](const Kinds& a, const Kinds& b) { return b.payload && b.payload->ToString() == a.payload->ToString(); }},
        {"Hash none", [](Kinds&) {}, [](const Kinds&, const Kinds& b) { return b.payload == nullptr; }},
        {"plain JSON object",
         [](Kinds& k) {
             k.plain = std::make_shared<Corvel::Json::JsonObject>();
             k.plain->SetValue("x", int64_t{1});
         },
         [](const Kinds&, const Kinds& b) {
             // Serialized explicitly because the ToString of a plain JsonObject does not give its
             // JSON text, unlike that of a Hash.
             return b.plain && JsonText::Serializer::Serialize(*b.plain) == R"({"x":1})";
         }},
        {"uint64 max", [](Kinds& k) { k.large = std::numeric_limits<uint64_t>::max(); },
         [](const Kinds& a, const Kinds& b) { return a.large == b.large; }},
        {"uint64 above int64", [](Kinds& k) { k.large = (uint64_t{1} << 63) + 1; },
         [](const Kinds& a, const Kinds& b) { return a.large == b.large; }},
        {"int64 min", [](Kinds& k) { k.signedLarge = std::numeric_limits<int64_t>::min(); },
         [](const Kinds& a, const Kinds& b) { return a.signedLarge == b.signedLarge; }},
        {"text-keyed dictionary",
         [](Kinds& k) {
             // Added in non-alphabetical order, so a round trip that sorted the keys would fail
             // the comparison.
             k.byName.Set("b", 2);
             k.byName.Set("a", 1);
         },
         [](const Kinds& a, const Kinds& b) {
             return EntriesOf(b.byName) == EntriesOf(a.byName) && b.byName.Count() == 2;
         }},
        {"number-keyed dictionary of records",
         [](Kinds& k) {
             k.byNumber.Set(-3, Part{"seat", 1, 0.25f});
         },
         [](const Kinds& a, const Kinds& b) {
             return EntriesOf(b.byNumber) == EntriesOf(a.byNumber) && b.byNumber.Count() == 1;
         }},
        {"enumeration-keyed dictionary", [](Kinds& k) { k.bySurface.Set(Surface::Sand, 0.75); },
         [](const Kinds& a, const Kinds& b) {
             return EntriesOf(b.bySurface) == EntriesOf(a.bySurface) && b.bySurface.Count() == 1;
         }},
        {"nested lists",
         [](Kinds& k) {
             // The empty list in the middle has to come back as an empty element; dropping it
             // would shift {3} forward.
             k.nested = {{1, 2}, {}, {3}};
         },
         [](const Kinds& a, const Kinds& b) { return a.nested == b.nested; }},
        {"list of enumerations",
         [](Kinds& k) {
             k.surfaces = {Surface::Snow, Surface::Dirt};
         },
         [](const Kinds& a, const Kinds& b) { return a.surfaces == b.surfaces; }},
    };
    for (const auto& c : cases) {
        Kinds written;
        c.set(written);
        Hash data;
        JsonAutoSerialization::SerializeToJson(written, data);
        // Going through text, rather than reading from data directly, makes each value lose its
        // C++ type, as it does in stored data. An int32 and an int64 look alike there, so the
        // reader has to rely on the field's type.
        const std::string text = data.ToString();
        Kinds read;
        // Ends the whole test on an exception, since the record may then be half filled; a mere
        // mismatch below lets the remaining cases run.
        ASSERT_NO_THROW(JsonAutoSerialization::DeserializeObjectFromJson(read, Hash::FromString(text))) << c.name;
        EXPECT_TRUE(c.same(written, read)) << c.name << ": " << text;
    }

    // A stored null clears an object field that held something.
    Kinds read;
    // Both fields are filled first, otherwise a reader that skips nulls would pass. A Hash field
    // becomes null here, whereas a record field such as Bike::previous gets a new record from the
    // same null.
    read.payload = std::make_shared<Hash>();
    read.number = 4;
    JsonAutoSerialization::DeserializeObjectFromJson(read, Hash::FromString(R"({"payload":null,"number":null})"));
    EXPECT_EQ(read.payload, nullptr);
    EXPECT_FALSE(read.number.has_value());
}

TEST_F(JsonAutoSerializationTest, RecordsNestAsDeepAsTheTextIsRead) {
    // Each bike is an object and its spare part one more; the deepest chain that fits
    // the text's limit is written and reads back, one bike more raises.
    auto chain = [](int bikes) {
        // Links the given number of bikes through previous and returns the first, which owns the
        // rest. For 1 the loop does not run and a single bike comes back.
        auto first = std::make_shared<Bike>();
        auto last = first;
        for (int i = 1; i < bikes; ++i) {
            last->previous = std::make_shared<Bike>();
            last = last->previous;
        }
        return first;
    };
    Hash data;
    // kMaxDepth - 1 bikes plus the last one's spare reach exactly kMaxDepth levels. With kMaxDepth
    // bikes the last spare would be level kMaxDepth + 1, which is refused while writing, before
    // any text exists.
    JsonAutoSerialization::SerializeToJson(chain(JsonText::kMaxDepth - 1), data);
    EXPECT_NE(Hash::FromString(data.ToString()), nullptr);
    Hash deeper;
    EXPECT_THROW(JsonAutoSerialization::SerializeToJson(chain(JsonText::kMaxDepth), deeper),
                 Engine::DepthLimitException);
}

}  // namespace JsonAutoSerializationTests
