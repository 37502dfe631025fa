// The bike screen's part cards: 500 owned parts of the eight fixture types, one card each, and
// the preview refresh that BikeMenu.bikeChanged starts.
// - Ours: bikeChanged raised once with every card enabled and shown (the bike rebuild left
//   out); each card redraws through the binding's pass, and its five flag receivers (equipped,
//   previewed, new, better, ticked) read the card's properties and switch their nodes.
// - The limit: a hand-written loop computing the same five values per card from the same
//   records (the profile's and the preview's bikes, the new marks, the stat sums, the ticked
//   set) and switching the same nodes.
// Each card also carries a level label bound to its part view, which the preview refresh does
// not touch on either side. "allocs" is the number of heap allocations per iteration.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/app_modules.h"
#include "app/db/db_item.h"
#include "bench/support/allocation_counter.h"
#include "bench/support/fixture_parts.h"
#include "bike/bike_data.h"
#include "bike/bike_items.h"
#include "bike/bike_part_data.h"
#include "bike/bike_utils.h"
#include "bike/profile_bike.h"
#include "binding/component_library/data_receiver_scene_node_active.h"
#include "binding/delegates/property_delegate.h"
#include "core/json/hash.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/core/transform.h"
#include "engine/lang/any.h"
#include "engine/resources/resource_store.h"
#include "screens/garage/bike_disassemble_menu.h"
#include "screens/garage/bike_item_views.h"
#include "screens/garage/bike_menu.h"
#include "screens/garage/bike_part_card.h"
#include "server/profile_data.h"
#include "utility/reflection/corvel_types.h"

namespace {

using namespace Corvel::Brolt;
using Corvel::Binding::ComponentLibrary::DataReceiverSceneNodeActive;

constexpr int32_t kParts = 500;
const char* const kFlags[] = {"isCurrent", "isCurrentInMenu", "isNew", "isBetterThenCurrent", "disassembleSelected"};
constexpr int kFlagCount = 5;

Engine::Transform& Node(const std::string& name, Engine::Transform* parent = nullptr) {
    Engine::SceneNode& node = Engine::SceneNode::Create(name);
    if (parent != nullptr) node.transform().SetParent(parent, false);
    return node.transform();
}

struct CardsFixture {
    Engine::TestPlayer player;
    ProfileBike* profileBike = nullptr;
    BikeMenu* menu = nullptr;
    BikeDisassembleMenu* disassembly = nullptr;
    std::vector<GUIItemViewBikePartDataMenu*> cards;
    // Per card, its five flag nodes, in kFlags order.
    std::vector<std::array<Engine::SceneNode*, kFlagCount>> flags;

    bool Open(benchmark::State& state) {
        if (!BenchSupport::OpenFixtureData(player, state, CORVEL_BENCH_SOURCE_DIR)) return false;
        Engine::Transform& modules = Node("AppModules");
        modules.sceneNode().AddComponent<AppModules>();
        profileBike = &Node("ProfileBike", &modules).sceneNode().AddComponent<ProfileBike>();
        disassembly = &Node("BikeDisassembleMenu", &modules).sceneNode().AddComponent<BikeDisassembleMenu>();
        profileBike->LoadLoginResult(*Corvel::Json::Hash::FromString(BenchSupport::FixturePartRecords(kParts, true)));
        std::string bike;
        for (int32_t t = 0; t < 8; ++t)
            bike += std::string(t ? "," : "") + "\"Fixture" + BenchSupport::kFixturePartTypes[t] + "\": \"p" +
                    std::to_string(t) + "\"";
        ProfileReloadData reload(std::make_shared<ServerProfileData>(
            Corvel::Json::Hash::FromString(R"({"currentBikeData": {)" + bike + "}}"), "player"));
        reload.reset = true;
        profileBike->Reload(reload);
        // Some parts are new, some ticked, and the preview differs from the profile's bike.
        for (int32_t i = 0; i < kParts; i += 7)
            profileBike->MarkAsUnviewed(*profileBike->GetPart("p" + std::to_string(i)));
        for (int32_t i = 3; i < kParts; i += 11) disassembly->SelectPart(profileBike->GetPart("p" + std::to_string(i)));
        menu = &Node("BikeMenu").sceneNode().AddComponent<BikeMenu>();
        menu->ResetBikeData();
        menu->bikeData()->SetPart(profileBike->GetPart("p9"));

        Engine::Transform& screen = Node("Cards");
        for (int32_t i = 0; i < kParts; ++i) {
            Engine::Transform& cardNode = Node("Card", &screen);
            cardNode.sceneNode().SetActive(false);
            auto& card = cardNode.sceneNode().AddComponent<GUIItemViewBikePartDataMenu>();
            auto& partView = cardNode.sceneNode().AddComponent<GUIItemViewBikePartData>();
            std::array<Engine::SceneNode*, kFlagCount> nodes{};
            for (int f = 0; f < kFlagCount; ++f) {
                Engine::Transform& flag = Node(kFlags[f], &cardNode);
                auto& receiver = flag.sceneNode().AddComponent<DataReceiverSceneNodeActive>();
                receiver._sourceProperty = Corvel::Delegates::PropertyDelegate::Create(
                    Engine::Ref<GUIItemViewBikePartDataMenu>(&card), kFlags[f]);
                nodes[static_cast<size_t>(f)] = &flag.sceneNode();
            }
            (void)partView;
            cardNode.sceneNode().SetActive(true);
            const Engine::Any item(profileBike->GetPart("p" + std::to_string(i)));
            card.SetItem(item);
            partView.SetItem(item);
            card.Show();
            partView.Show();
            cards.push_back(&card);
            flags.push_back(nodes);
        }
        return true;
    }

    // The five values of one card, computed from the records.
    void Limit() {
        const BikeData* current = profileBike->currentBikeData.get();
        const BikeData* preview = menu->bikeData().get();
        static const BikePartData kNoPart;
        for (size_t c = 0; c < cards.size(); ++c) {
            const std::shared_ptr<BikePartData> part = cards[c]->partData();
            const BikePartType* type = part->partType.get();
            const std::shared_ptr<BikePartData> equipped = current->GetPart(type);
            const bool values[kFlagCount] = {
                equipped == part,
                preview->GetPart(type) == part,
                profileBike->IsNew(*part),
                BikeUtils::IsBetterPart(*part, equipped ? *equipped : kNoPart),
                disassembly->IsPartSelected(part.get()),
            };
            for (int f = 0; f < kFlagCount; ++f) {
                Engine::SceneNode* node = flags[c][static_cast<size_t>(f)];
                if (node->activeSelf() != values[f]) node->SetActive(values[f]);
            }
        }
    }

    // What both sides must leave: each flag node's state as the records say.
    bool Check() {
        const BikeData* current = profileBike->currentBikeData.get();
        for (size_t c = 0; c < cards.size(); ++c) {
            const std::shared_ptr<BikePartData> part = cards[c]->partData();
            if (flags[c][0]->activeSelf() != (current->GetPart(part->partType.get()) == part)) return false;
            if (flags[c][2]->activeSelf() != profileBike->IsNew(*part)) return false;
            if (flags[c][4]->activeSelf() != disassembly->IsPartSelected(part.get())) return false;
        }
        return true;
    }
};

void Run(benchmark::State& state, bool ours) {
    CardsFixture fixture;
    if (!fixture.Open(state)) return;
    // One pass first, so that the timed ones are the steady state.
    BikeMenu::bikeChanged.Invoke();
    fixture.Limit();
    if (!fixture.Check()) {
        state.SkipWithError("a flag node does not show its value");
        return;
    }
    int64_t allocations = 0;
    for (auto _ : state) {
        const int64_t before = BenchSupport::AllocationCount();
        if (ours) {
            BikeMenu::bikeChanged.Invoke();
        } else {
            fixture.Limit();
        }
        allocations += BenchSupport::AllocationCount() - before;
        benchmark::ClobberMemory();
    }
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations() * kParts);
    BikeMenu::ResetInstance();
}

void BM_PartCardsPreviewRefresh(benchmark::State& state) { Run(state, true); }
BENCHMARK(BM_PartCardsPreviewRefresh);

void BM_HandWrittenPartCardsPreviewRefresh(benchmark::State& state) { Run(state, false); }
BENCHMARK(BM_HandWrittenPartCardsPreviewRefresh);

}  // namespace

BENCHMARK_MAIN();
