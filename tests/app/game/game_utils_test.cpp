/*
 * Checks the lookup of items by name, references followed from item data to assets, a static event
 * forwarded through a filter, and small helpers for indexes, random words and null values. The
 * item tests write JSON files in SetUp, and the order of the loader list is the order that
 * searches see. The sample types are registered by name first, because the event delegates find
 * their event and method through those names. Random results are tested once with scripted draws
 * and once with a fixed seed.
 */
#include "app/game/game_utils.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/app_test_support.h"
#include "app/game/object_ref.h"
#include "app/game/static_event_translator_filter_by_db_item.h"
#include "engine/core/component_factory.h"
#include "engine/core/player_context.h"
#include "engine/core/random_source.h"
#include "engine/core/scene_node.h"
#include "engine/reflect/registry.h"
#include "engine/render/material.h"
#include "engine/render/texture2d.h"
#include "engine/resources/resources.h"

namespace GameUtilsSample {

// A picker announcing the item chosen, and a receiver counting the calls it gets.
class Picker {
public:
    // Static, so listeners from any scene share it. The event test ends with its node inactive,
    // which stops the translators from receiving further calls.
    static inline Engine::Event<Engine::Ref<Corvel::DB::DBItem>> picked;
};
class Counter : public Engine::Behaviour {
public:
    void Hit() { ++hits; }
    int32_t hits = 0;
};

void Register() {
    AppTests::RegisterTestTypes();
    Engine::Reflect::Registry::RegisterLibrary("GameUtils.Samples", [] {
        auto& module = Engine::Reflect::Registry::DefineModule("GameUtils.Samples");
        // The names given here and for Hit must equal the strings passed to EventDelegate::Create
        // and MessageDelegate::Create below.
        module.StaticClass<Picker>("GameUtilsSample.Picker").Event("picked", &Picker::picked);
        Engine::ComponentClass<Counter>(module, "GameUtilsSample.Counter")
            .Base<Engine::Behaviour>()
            .Method("Hit", &Counter::Hit);
    });
}

}  // namespace GameUtilsSample

namespace GameUtilsTests {

using AppTests::AlphaInfo;
using AppTests::BetaInfo;
using Corvel::Brolt::GameDBUtils;
using Corvel::Brolt::GameUtils;
using Corvel::Brolt::ObjectRefInfo;
using Corvel::DB::DBItem;
using Corvel::DB::DBList;
using Engine::Ref;

constexpr const char* kAlpha = "AppTests.AlphaInfo,AppTests";
constexpr const char* kBeta = "AppTests.BetaInfo,AppTests";

// Reads the sequence to its end, which is also what makes a lazy one run its predicate.
template <typename T>
std::vector<std::string> Names(const Engine::Enumerable<Ref<T>>& items) {
    std::vector<std::string> names;
    for (const Ref<T>& item : items) names.push_back(item->name());
    return names;
}

class GameDBUtilsTest : public AppTests::ItemDataTest {
protected:
    void SetUp() override {
        // The sample types are registered before the base fixture sets up its data.
        GameUtilsSample::Register();
        AppTests::ItemDataTest::SetUp();
        // BigALPHA comes before Alpha on purpose: it contains the word without being equal to it,
        // so a search that took the first partial match would return the wrong item.
        WriteItem("Items/BigAlpha", kAlpha, "BigALPHA", R"({"power": 1})");
        WriteItem("Items/Alpha", kAlpha, "Alpha", R"({"power": 2})");
        WriteItem("Items/Alphabet", kBeta, "alphabet");
        WriteItem("Items/Rider", kBeta, "Rider");
        // The chain runs from Obj through Via to the Style texture, so a loader that followed only
        // one link would end on a reference. The part after @ is the sub-asset name used in the
        // lookups.
        Write("Items/Rider@Obj.json", R"([{"type": "Corvel.Brolt.ObjectRefInfo,Corvel.Brolt", "name": "Obj",
            "fields": {"target": "Items/Rider@Via"}}])");
        Write("Items/Rider@Via.json", R"([{"type": "Corvel.Brolt.ObjectRefInfo,Corvel.Brolt", "name": "Via",
            "fields": {"target": "Textures/Style"}}])");
        Write("Textures/Style.json",
              R"([{"type": "Engine.Texture2D,Engine", "name": "Style", "fields": {"width": 2, "height": 2}}])");
        // A reference without a target, to tell a chain that leads nowhere from a sub-asset that
        // does not exist.
        Write("Items/Rider@Empty.json",
              R"([{"type": "Corvel.Brolt.ObjectRefInfo,Corvel.Brolt", "name": "Empty", "fields": {}}])");
        WriteLoader(R"([{"name": "BigALPHA", "path": "Items/BigAlpha", "guid": "g1"},
                        {"name": "Alpha", "path": "Items/Alpha", "guid": "g2"},
                        {"name": "alphabet", "path": "Items/Alphabet", "guid": "g3"},
                        {"name": "Rider", "path": "Items/Rider", "guid": "g4"}])");
    }
};

TEST_F(GameDBUtilsTest, AnExactNameWinsOverAnEarlierPartialMatch) {
    // Exact comparison minds case, while the partial search does not. So "Alpha" finds its
    // namesake, but "alpha" equals no name and falls back to the first one containing it.
    EXPECT_EQ(GameDBUtils::FindItem("Alpha")->name(), "Alpha");
    EXPECT_EQ(GameDBUtils::FindItem("alpha")->name(), "BigALPHA");  // no exact match: first containing
    // The type is applied before matching: among the BetaInfo items only "alphabet" contains the
    // word, though BigALPHA comes earlier in the list.
    EXPECT_EQ(GameDBUtils::FindItem<BetaInfo>("ALPHA")->name(), "alphabet");
    EXPECT_FALSE(GameDBUtils::FindItem<BetaInfo>("Gamma"));
    EXPECT_EQ(Names(GameDBUtils::FindItems("ALPHA")), (std::vector<std::string>{"BigALPHA", "Alpha", "alphabet"}));
    EXPECT_EQ(Names(GameDBUtils::FindItems<AlphaInfo>("alpha")), (std::vector<std::string>{"BigALPHA", "Alpha"}));
    EXPECT_EQ(GameDBUtils::FindItem<AlphaInfo>([](const Ref<AlphaInfo>& item) { return item->power > 1; })->name(),
              "Alpha");

    // The predicate runs as the sequence is read.
    int32_t asked = 0;
    const auto lazy = GameDBUtils::FindItems<AlphaInfo>([&asked](const Ref<AlphaInfo>&) {
        ++asked;
        return true;
    });
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(Names(lazy).size(), 2u);
    // Two calls, not four: the predicate sees only items of the requested type.
    EXPECT_EQ(asked, 2);
}

TEST_F(GameDBUtilsTest, LoadFromReferenceFollowsTheChainToItsTarget) {
    const Ref<DBItem> rider = DBList::GetItem<DBItem>("Rider");
    const Ref<Engine::Texture2D> style = GameDBUtils::LoadFromReference<Engine::Texture2D>(rider.get(), "Obj");
    ASSERT_TRUE(style);
    EXPECT_EQ(style->name(), "Style");
    // The same object as a direct load gives, not a second copy of the texture.
    EXPECT_EQ(style.get(), Engine::Resources::Load<Engine::Texture2D>("Textures/Style").get());
    // A missing sub-asset and a reference without a target both give an empty result. A chain that
    // ends on an asset of another type throws.
    EXPECT_FALSE(GameDBUtils::LoadFromReference<Engine::Texture2D>(rider.get(), "Missing"));
    EXPECT_FALSE(GameDBUtils::LoadFromReference<Engine::Texture2D>(rider.get(), "Empty"));
    EXPECT_THROW(GameDBUtils::LoadFromReference<Engine::Material>(rider.get(), "Obj"), Engine::InvalidCastException);

    // A scene's reference component leads into the same chain.
    auto& reference = Engine::SceneNode::Create("Camera").AddComponent<Corvel::Brolt::ObjectRef>();
    reference.set_target(Corvel::DB::DBUtils::Load<ObjectRefInfo>(rider.get(), "Obj"));
    EXPECT_EQ(Corvel::ObjectReferenceableUtils::GetTarget<Engine::Texture2D>(reference).get(), style.get());

    // The start-up text of a language is an item's sub-asset too.
    Write("Items/Rider@InitText.json", R"([{"type": "Corvel.Brolt.AppCustomText,Corvel.Brolt", "name": "InitText",
        "fields": {"appInit": ["Loading", "Almost there"]}}])");
    // The lookup uses the class's own key, so this also ties that key to the sub-asset name
    // InitText in the data.
    const Ref<Corvel::Brolt::AppCustomText> text =
        Corvel::DB::DBUtils::Load<Corvel::Brolt::AppCustomText>(rider.get(), Corvel::Brolt::AppCustomText::Key);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->appInit, (std::vector<std::string>{"Loading", "Almost there"}));
}

TEST_F(GameDBUtilsTest, TheFilteredStaticEventForwardsOnlyListedItems) {
    using Corvel::Brolt::StaticEventTranslatorFilterByDBItem;
    using Corvel::Delegates::EventDelegate;
    using Corvel::Delegates::MessageDelegate;
    Engine::SceneNode& node = Engine::SceneNode::Create("Listener");
    // Kept inactive while the translators receive their event, messages and filter, so they are
    // fully set up before activation makes them listen.
    node.SetActive(false);
    auto& counter = node.AddComponent<GameUtilsSample::Counter>();
    auto& any = node.AddComponent<StaticEventTranslatorFilterByDBItem>();
    auto& filtered = node.AddComponent<StaticEventTranslatorFilterByDBItem>();
    for (StaticEventTranslatorFilterByDBItem* translator : {&any, &filtered}) {
        translator->eventDelagate =
            EventDelegate::Create(Engine::Reflect::Type::Of<GameUtilsSample::Picker>(), "picked");
        translator->messages = {MessageDelegate::Create(Ref<GameUtilsSample::Counter>(&counter), "Hit")};
    }
    const Ref<DBItem> alpha = DBList::GetItem<DBItem>("Alpha");
    const Ref<DBItem> rider = DBList::GetItem<DBItem>("Rider");
    // The other translator keeps an empty filter, which lets everything through.
    filtered.filterItems = {alpha};
    node.SetActive(true);

    GameUtilsSample::Picker::picked.Invoke(alpha);  // both
    GameUtilsSample::Picker::picked.Invoke(rider);  // the empty filter only
    // An empty reference passes the empty filter but is not in the filled one. The hits so far are
    // 2 for alpha, 1 for rider and 1 here, which makes 4.
    GameUtilsSample::Picker::picked.Invoke(Ref<DBItem>());
    EXPECT_EQ(counter.hits, 4);
    // Disabling one component silences just that one, so the next alpha adds a single hit.
    // Deactivating the node then silences both.
    filtered.set_enabled(false);
    GameUtilsSample::Picker::picked.Invoke(alpha);
    EXPECT_EQ(counter.hits, 5);
    node.SetActive(false);
    GameUtilsSample::Picker::picked.Invoke(alpha);
    EXPECT_EQ(counter.hits, 5);
}

template <typename List>
concept LoopedValueReadable = requires(List&& list) {
    GameUtils::GetLoopedValue(std::forward<List>(list), 0);
};
// The element is returned by reference: a temporary list is refused.
static_assert(LoopedValueReadable<const std::vector<int32_t>&>);
static_assert(!LoopedValueReadable<std::vector<int32_t>>);

TEST(GameUtils, LoopedIndexAndValue) {
    // Negative indexes count back from the end and may go round more than once: -11 in a list of 5
    // is -1 after two turns, which is 4. A bare % would give -1 there.
    const std::pair<int32_t, int32_t> cases[] = {{-1, 4}, {7, 2}, {-5, 0}, {0, 0}, {4, 4}, {-6, 4}, {-11, 4}};
    for (const auto& [index, expected] : cases) EXPECT_EQ(GameUtils::GetLoopedIndex(index, 5), expected) << index;
    const std::vector<std::string> list{"a", "b", "c"};
    // 7 is 1 after two turns of 3, hence the second element.
    EXPECT_EQ(GameUtils::GetLoopedValue(list, 7), "b");
}

TEST(GameUtils, GeneratedWordsReachBothEndsOfTheCharacterRange) {
    Engine::TestPlayer player;
    Engine::RandomSource& random = player.context().random();
    // The length, then the codes: both ends of the range are drawn from [32, 128).
    random.Script({5, 32, 127, 80, 127, 32});
    // The scripted 5 is taken as the length and the next five numbers become the characters; 80 is
    // the code of P.
    const std::string word = GameUtils::GenerateWord(5, 30);
    ASSERT_EQ(word.size(), 5u);
    EXPECT_EQ(word[0], ' ');
    EXPECT_EQ(static_cast<unsigned char>(word[1]), 127);
    EXPECT_EQ(word[2], 'P');
    // Switches from the script to a seeded sequence, so the run repeats exactly.
    random.InitState(3);
    bool sawLowest = false;
    bool sawHighest = false;
    // Lengths from 5 to 29 average 17, so 200 words hold about 3400 characters. Spread over 96
    // codes, each end of the range is expected about 35 times.
    for (int32_t i = 0; i < 200; ++i) {
        const std::string generated = GameUtils::GenerateWord(5, 30);
        EXPECT_GE(generated.size(), 5u);
        EXPECT_LT(generated.size(), 30u);
        for (const char c : generated) {
            // Read as unsigned because plain char may be signed, in which case a code above 127
            // would appear negative.
            EXPECT_GE(static_cast<unsigned char>(c), 32);
            EXPECT_LE(static_cast<unsigned char>(c), 127);
            sawLowest = sawLowest || c == ' ';
            sawHighest = sawHighest || static_cast<unsigned char>(c) == 127;
        }
    }
    EXPECT_TRUE(sawLowest && sawHighest);
    // The first 3 is the number of words, from [2, 4). Each word then draws its length, where [2,
    // 3) allows only 2, followed by its two letters.
    random.Script({3, 2, 'A', 'B', 2, 'C', 'D', 2, 'E', 'F'});
    EXPECT_EQ(GameUtils::GenerateWords(2, 4, 2, 3), "AB CD EF");
}

TEST(GameUtils, NullSafeHelpers) {
    Engine::TestPlayer player;
    Engine::Dictionary<std::string, int32_t> counts;
    int32_t made = 0;
    EXPECT_EQ(GameUtils::GetOrAddValue(counts, "a", [&made] { return ++made * 10; }), 10);
    // The key is present, so the callback must not run: the result stays 10 where a second run
    // would have given 20.
    EXPECT_EQ(GameUtils::GetOrAddValue(counts, "a", [&made] { return ++made * 10; }), 10);
    // The callback may also take the key, here turning "bb" into its length.
    EXPECT_EQ(GameUtils::GetOrAddValue(counts, "bb", [](const std::string& key) { return int32_t(key.size()); }), 2);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(counts.Count(), 2);

    EXPECT_TRUE(GameUtils::OrEmpty(std::shared_ptr<std::vector<int32_t>>())->empty());
    auto kept = std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{1});
    // An existing list is handed back as the same pointer, so changes made through the result
    // reach the original.
    EXPECT_EQ(GameUtils::OrEmpty(kept), kept);

    Engine::SceneNode& node = Engine::SceneNode::Create("Node");
    const Ref<Engine::Object> none;
    const Ref<Engine::Object> transform(&node.transform());
    // Empty references are skipped, and the first filled one is cast to the requested type. If
    // that cast fails the call throws; it does not go on to look for a better match.
    EXPECT_EQ(GameUtils::GetFirst<Engine::Transform>(std::vector<Ref<Engine::Object>>{none, transform}).get(),
              &node.transform());
    EXPECT_FALSE(GameUtils::GetFirst<Engine::Transform>(std::vector<Ref<Engine::Object>>{none, none}));
    EXPECT_THROW(GameUtils::GetFirst<Engine::SceneNode>(std::vector<Ref<Engine::Object>>{transform}),
                 Engine::InvalidCastException);

    int32_t calls = 0;
    const Ref<Engine::SceneNode> live(&node);
    // The result tells whether the callback ran, so the call with an empty reference returns false
    // and leaves the counter at 1.
    EXPECT_TRUE(GameUtils::SafeCall(live, [&calls](const Ref<Engine::SceneNode>&) { ++calls; }));
    EXPECT_FALSE(GameUtils::SafeCall(Ref<Engine::SceneNode>(), [&calls](const Ref<Engine::SceneNode>&) { ++calls; }));
    EXPECT_EQ(calls, 1);
    // Adding 1 makes the result for a node on layer 0 differ from the default 0 returned for an
    // empty reference.
    auto layer = [](const Ref<Engine::SceneNode>& n) { return n->layer() + 1; };
    EXPECT_EQ(GameUtils::SafeGet(live, layer), 1);
    EXPECT_EQ(GameUtils::SafeGet(Ref<Engine::SceneNode>(), layer), 0);
    EXPECT_EQ(GameUtils::SafeGet(Ref<Engine::SceneNode>(), layer, 9), 9);

    Ref<Engine::SceneNode> instance = live;
    // Null matches nothing, so the stored reference is left alone. The type is spelled out because
    // it cannot be deduced from nullptr.
    EXPECT_FALSE(GameUtils::ClearInstance<Engine::SceneNode>(nullptr, instance));
    // The node is the one stored, so the reference passed in is emptied.
    EXPECT_TRUE(GameUtils::ClearInstance(&node, instance));
    EXPECT_FALSE(instance);
}

}  // namespace GameUtilsTests
