#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/lang/date_time.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "utility/fake_object.h"
#include "utility/reflection/reflection_samples.h"
#include "utility/reflection/reflection_utils.h"

namespace ReflectionUtilsCopyTests {

using Utils = Corvel::Reflection::ReflectionUtils;
using Engine::Any;
using namespace ReflectionSamples;

std::shared_ptr<Part> MakePart(const std::string& label, int32_t count) {
    auto part = std::make_shared<Part>();
    part->label = label;
    part->count = count;
    part->values = {count, count + 1};
    part->offset = Engine::Vector3(1, 2, 3);
    part->made = Engine::DateTime(2024, 5, 6, 7, 8, 9, Engine::DateTimeKind::Utc);
    part->cache = 99;
    return part;
}

std::shared_ptr<Assembly> MakeAssembly() {
    auto assembly = std::make_shared<Assembly>();
    assembly->parts = {MakePart("wheel", 2), MakePart("frame", 1)};
    assembly->grid = {{{1, 2}, {3, 4}, {5, 6}}};
    assembly->table = {{Stat{"a", 1, 7}}, {Stat{"b", 2, 7}, Stat{"c", 3, 7}}};
    assembly->stats = {Stat{"speed", 10, 7}};
    assembly->note = std::make_shared<Note>();
    assembly->note->text = "handle with care";
    assembly->shared = std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{8, 9});
    assembly->extra = Any(MakePart("spare", 5));
    return assembly;
}

TEST_F(ReflectionUtils, CopiesNestedArraysAndListsOfRecords) {
    const auto source = MakeAssembly();
    const auto copy = Utils::CloneSerializable(source);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, source);

    ASSERT_EQ(copy->parts.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const auto& from = *source->parts[i];
        const auto& to = *copy->parts[i];
        EXPECT_NE(&to, &from);
        EXPECT_EQ(to.label, from.label);
        EXPECT_EQ(to.count, from.count);
        EXPECT_EQ(to.values, from.values);
        EXPECT_TRUE(to.offset == from.offset);
        EXPECT_EQ(to.made.Ticks(), from.made.Ticks());
        EXPECT_EQ(to.cache, 0) << "a field outside the rule keeps the constructor's value";
    }
    EXPECT_EQ(copy->grid, source->grid);
    ASSERT_EQ(copy->table.size(), 2u);
    ASSERT_EQ(copy->table[1].size(), 2u);
    EXPECT_EQ(copy->table[1][1].key, "c");
    EXPECT_EQ(copy->table[1][1].value, 3);
    EXPECT_EQ(copy->table[1][1].cache, 0);
    ASSERT_EQ(copy->stats.size(), 1u);
    EXPECT_EQ(copy->stats[0].key, "speed");
    ASSERT_NE(copy->note, nullptr);
    EXPECT_NE(copy->note, source->note);
    EXPECT_EQ(copy->note->text, "handle with care");
    ASSERT_NE(copy->shared, nullptr);
    EXPECT_NE(copy->shared, source->shared);
    EXPECT_EQ(*copy->shared, *source->shared);
    const auto spare = copy->extra.As<std::shared_ptr<Part>>();
    ASSERT_NE(spare, nullptr);
    EXPECT_NE(spare, source->extra.As<std::shared_ptr<Part>>());
    EXPECT_EQ(spare->label, "spare");

    EXPECT_TRUE(Utils::IsSerializableEquals(source, copy));
    copy->table[1][0].value = 20;
    EXPECT_FALSE(Utils::IsSerializableEquals(source, copy));
    EXPECT_EQ(source->table[1][0].value, 2);
}

TEST_F(ReflectionUtils, SharedReferencesAndCyclesAreCopiedOnce) {
    auto assembly = std::make_shared<Assembly>();
    auto ring = MakePart("ring", 1);
    ring->next = ring;
    assembly->parts = {ring, ring};
    const auto copy = Utils::CloneSerializable(assembly);
    ASSERT_EQ(copy->parts.size(), 2u);
    EXPECT_NE(copy->parts[0], ring);
    EXPECT_EQ(copy->parts[0], copy->parts[1]);
    EXPECT_EQ(copy->parts[0]->next, copy->parts[0]);
    ring->next.reset();  // let the source go
    copy->parts[0]->next.reset();
}

TEST_F(ReflectionUtils, NestingDeeperThanTheLimitRaises) {
    const auto chain = [](int32_t length) {
        auto head = std::make_shared<Part>();
        auto tail = head;
        for (int32_t i = 1; i < length; ++i) {
            tail->next = std::make_shared<Part>();
            tail = tail->next;
        }
        return head;
    };
    const auto deep = chain(1002);
    EXPECT_THROW(Utils::CloneField(Any(deep), 0), Engine::DepthLimitException);
    EXPECT_THROW(Utils::FieldEquals(Any(deep), Any(chain(1002)), 0), Engine::DepthLimitException);
    EXPECT_THROW(Utils::CloneField(Any(1), 1001), Engine::DepthLimitException);
    const auto shallow = chain(900);
    EXPECT_TRUE(Utils::FieldEquals(Any(shallow), Utils::CloneField(Any(shallow), 0), 0));
}

TEST_F(ReflectionUtils, LeavesAreShared) {
    const Any text(std::string("text"));
    EXPECT_EQ(Utils::CloneField(text, 0), text);
    EXPECT_EQ(Utils::CloneField(Any(int64_t{5}), 0), Any(int64_t{5}));
    const Any object(FakeObject{7});
    EXPECT_EQ(Utils::CloneField(object, 0), object);
    EXPECT_TRUE(Utils::CloneField(Any(), 0).IsNull());
    // A value type without registered fields stands for itself.
    const Any date(Engine::DateTime(2020, 1, 2));
    EXPECT_EQ(Utils::CloneField(date, 0), date);
    // A record held by value is rebuilt: what lies outside the rule is dropped.
    const Stat stat = Utils::CloneSerializable(Stat{"k", 4, 9});
    EXPECT_EQ(stat.key, "k");
    EXPECT_EQ(stat.value, 4);
    EXPECT_EQ(stat.cache, 0);
}

TEST_F(ReflectionUtils, EngineObjectsAreSharedAndCompareByIdentity) {
    Engine::TestPlayer player;
    const Any first(Engine::Ref<Engine::Object>(&Engine::SceneNode::Create("a")));
    const Any second(Engine::Ref<Engine::Object>(&Engine::SceneNode::Create("b")));
    EXPECT_EQ(Utils::CloneField(first, 0), first);
    EXPECT_TRUE(Utils::FieldEquals(first, first, 0));
    EXPECT_FALSE(Utils::FieldEquals(first, second, 0));
}

TEST_F(ReflectionUtils, ObjectsTheRegistryCannotMakeRaise) {
    EXPECT_THROW(Utils::CloneField(Any(std::make_shared<Stranger>()), 0), Engine::NotSupportedException);
}

TEST_F(ReflectionUtils, FieldEqualsTable) {
    struct Case {
        const char* what;
        Any first;
        Any second;
        bool equal;
    };
    auto dog = std::make_shared<Dog>();
    const Case cases[] = {
        {"equal texts", Any(std::string("a")), Any(std::string("a")), true},
        {"different texts", Any(std::string("a")), Any(std::string("b")), false},
        {"numbers", Any(1), Any(2), false},
        {"both none", Any(), Any(), true},
        {"one none", Any(1), Any(), false},
        {"two engine objects", Any(FakeObject{1}), Any(FakeObject{2}), false},
        {"same object", Any(dog), Any(dog), true},
        {"arrays with equal items", Any(std::array<int32_t, 2>{1, 2}), Any(std::array<int32_t, 2>{1, 2}), true},
        {"lists of different lengths", Any(std::vector<int32_t>{1}), Any(std::vector<int32_t>{1, 1}), false},
        {"lists of equal records", Any(std::vector<Stat>{{"a", 1, 0}}), Any(std::vector<Stat>{{"a", 1, 5}}), true},
        {"lists of other records", Any(std::vector<Stat>{{"a", 1, 0}}), Any(std::vector<Stat>{{"a", 2, 0}}), false},
        {"two fresh objects", Any(std::make_shared<Dog>()), Any(std::make_shared<Dog>()), true},
        {"two subclasses of one base", Any(std::make_shared<Dog>()), Any(std::make_shared<Cat>()), false},
        {"different dates", Any(Engine::DateTime(2020, 1, 2)), Any(Engine::DateTime(2020, 1, 3)), false},
        {"equal dates", Any(Engine::DateTime(2020, 1, 2)), Any(Engine::DateTime(2020, 1, 2)), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utils::FieldEquals(c.first, c.second, 0), c.equal) << c.what;
    }
}

TEST_F(ReflectionUtils, UnrelatedTypesRaise) {
    try {
        Utils::FieldEquals(Any(Engine::Vector3(1, 2, 3)), Any(Engine::Vector2(1, 2)), 0);
        FAIL() << "expected ArgumentException";
    } catch (const Engine::ArgumentException& error) {
        EXPECT_STREQ(error.what(), "Different types: Engine.Vector3/Engine.Vector2");
    }
    EXPECT_THROW(Utils::FieldEquals(Any(std::make_shared<Part>()), Any(std::make_shared<Dog>()), 0),
                 Engine::ArgumentException);
}

}  // namespace ReflectionUtilsCopyTests
