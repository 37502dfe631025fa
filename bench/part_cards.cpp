// The bike screen's part cards: 500 owned parts of the eight fixture types, one card each, and
// the preview refresh that BikeMenu.bikeChanged starts.
// - Ours: bikeChanged raised once with every card enabled and shown (the bike rebuild left
//   out); each card redraws through the binding's pass, and its five flag receivers (equipped,
//   previewed, new, better, ticked) read the card's properties and switch their nodes.
// - The limit: a hand-written loop computing the same five values per card from the same
//   records (the profile's and the preview's bikes, the new marks, the stat sums, the ticked
//   set) and switching the same nodes.
//
// The scrolling frame: the same 500 cards, now as widgets (a back, the icon, the level label
// and the five flags as sprites) in a grid under a clipping panel whose scroll view glides.
// - Ours: one player frame with every card's part, part icon and card views enabled, the six
//   receivers bound to them (the five flags and the level) and the icon texture bound to the
//   icon view, every icon already in the part renderer's cache.
// - The limit: one player frame of the same widget rows, with the same textures, texts and
//   flags set once by hand, and no views or bindings.
// "allocs" is the number of heap allocations per iteration.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "app/app_modules.h"
#include "app/db/db_item.h"
#include "bench/support/allocation_counter.h"
#include "bench/support/fixture_parts.h"
#include "bike/bike_data.h"
#include "bike/bike_items.h"
#include "bike/bike_part_data.h"
#include "bike/bike_utils.h"
#include "bike/icons/bike_part_renderer.h"
#include "bike/profile_bike.h"
#include "binding/component_library/data_receiver_scene_node_active.h"
#include "binding/delegates/property_delegate.h"
#include "core/json/hash.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/core/transform.h"
#include "engine/lang/any.h"
#include "engine/reflect/field_info.h"
#include "engine/reflect/instance.h"
#include "engine/reflect/registry.h"
#include "engine/reflect/type.h"
#include "engine/render/camera.h"
#include "engine/render/texture2d.h"
#include "engine/resources/resource_store.h"
#include "engine/widgets/widget_atlas.h"
#include "engine/widgets/widget_camera.h"
#include "engine/widgets/widget_label.h"
#include "engine/widgets/widget_panel.h"
#include "engine/widgets/widget_root.h"
#include "engine/widgets/widget_scroll_view.h"
#include "engine/widgets/widget_sprite.h"
#include "engine/widgets/widget_texture.h"
#include "forms/item_renderer.h"
#include "screens/garage/bike_disassemble_menu.h"
#include "screens/garage/bike_item_views.h"
#include "screens/garage/bike_menu.h"
#include "screens/garage/bike_part_card.h"
#include "server/profile_data.h"
#include "utility/reflection/corvel_types.h"
#include "widgets/binding/data_receiver_widget.h"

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

// The owned parts both screens show: kParts parts of eight types, the first of each type on
// the profile's bike, some new and some ticked for disassembly.
std::pair<ProfileBike*, BikeDisassembleMenu*> OpenParts() {
    Engine::Transform& modules = Node("AppModules");
    modules.sceneNode().AddComponent<AppModules>();
    auto* profileBike = &Node("ProfileBike", &modules).sceneNode().AddComponent<ProfileBike>();
    auto* disassembly = &Node("BikeDisassembleMenu", &modules).sceneNode().AddComponent<BikeDisassembleMenu>();
    profileBike->LoadLoginResult(*Corvel::Json::Hash::FromString(BenchSupport::FixturePartRecords(kParts, true)));
    std::string bike;
    for (int32_t t = 0; t < 8; ++t)
        bike += std::string(t ? "," : "") + "\"Fixture" + BenchSupport::kFixturePartTypes[t] + "\": \"p" +
                std::to_string(t) + "\"";
    ProfileReloadData reload(std::make_shared<ServerProfileData>(
        Corvel::Json::Hash::FromString(R"({"currentBikeData": {)" + bike + "}}"), "player"));
    reload.reset = true;
    profileBike->Reload(reload);
    // Some parts are new, some ticked.
    for (int32_t i = 0; i < kParts; i += 7) profileBike->MarkAsUnviewed(*profileBike->GetPart("p" + std::to_string(i)));
    for (int32_t i = 3; i < kParts; i += 11) disassembly->SelectPart(profileBike->GetPart("p" + std::to_string(i)));
    return {profileBike, disassembly};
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
        std::tie(profileBike, disassembly) = OpenParts();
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

// The scrolling frame's screen: 500 card rows of one shape in a grid of five, under a clipping
// panel whose scroll view glides up and down, with or without the card views and bindings.
struct ScrollFixture {
    static constexpr int32_t kColumns = 5;
    static constexpr float kCellWidth = 250;
    static constexpr float kCellHeight = 160;

    Engine::TestPlayer player;
    ProfileBike* profileBike = nullptr;
    BikeDisassembleMenu* disassembly = nullptr;
    Engine::WidgetScrollView* scroll = nullptr;
    std::vector<Engine::WidgetTexture*> icons;
    std::vector<Engine::WidgetLabel*> levels;
    std::vector<std::array<Engine::SceneNode*, kFlagCount>> flags;
    std::vector<std::shared_ptr<BikePartData>> parts;
    int32_t frame = 0;

    bool Open(benchmark::State& state, bool ours) {
        if (!BenchSupport::OpenFixtureData(player, state, CORVEL_BENCH_SOURCE_DIR)) return false;
        BikePartRenderer::ResetState();
        std::tie(profileBike, disassembly) = OpenParts();
        BikeMenu& menu = Node("BikeMenu").sceneNode().AddComponent<BikeMenu>();
        menu.ResetBikeData();
        menu.bikeData()->SetPart(profileBike->GetPart("p9"));
        for (int32_t i = 0; i < kParts; ++i) parts.push_back(profileBike->GetPart("p" + std::to_string(i)));
        if (!MakeIcons()) {
            state.SkipWithError("the part icons were not rendered");
            return false;
        }

        Engine::SceneNode& cameraNode = Node("Camera").sceneNode();
        cameraNode.AddComponent<Engine::Camera>();
        cameraNode.AddComponent<Engine::WidgetCamera>();
        auto& root = Node("Root").sceneNode().AddComponent<Engine::WidgetRoot>();
        auto& atlasTexture = Engine::Texture2D::Create(64, 64);
        auto atlas = std::make_unique<Engine::WidgetAtlas>();
        atlas->set_texture(Engine::Ref<Engine::Texture2D>(&atlasTexture));
        atlas->set_sprites({Engine::WidgetSpriteData{"white", 0, 0, 16, 16}});
        const Engine::Ref<Engine::WidgetAtlas> atlasRef(atlas.get());
        player.context().Own(std::move(atlas));
        Engine::Transform& view = Node("View", &root.transform());
        auto& panel = view.sceneNode().AddComponent<Engine::WidgetPanel>();
        panel.set_clipping(Engine::WidgetPanel::Clipping::SoftClip);
        panel.set_clipRegion(Engine::Vector4(0, 0, 1280, 720));
        scroll = &view.sceneNode().AddComponent<Engine::WidgetScrollView>();
        scroll->set_movement(Engine::WidgetScrollView::Movement::Vertical);
        scroll->set_restrictWithinPanel(false);
        const auto sprite = [&atlasRef](Engine::Transform& parent, const char* name, int32_t width, int32_t height,
                                        Engine::Vector3 at) -> Engine::SceneNode& {
            Engine::Transform& node = Node(name, &parent);
            node.set_localPosition(at);
            auto& widget = node.sceneNode().AddComponent<Engine::WidgetSprite>();
            widget.set_atlas(atlasRef);
            widget.set_spriteName("white");
            widget.set_width(width);
            widget.set_height(height);
            return node.sceneNode();
        };
        for (int32_t i = 0; i < kParts; ++i) {
            Engine::Transform& cardNode = Node("Card", &view);
            cardNode.set_localPosition({static_cast<float>(i % kColumns) * kCellWidth - 500,
                                        300 - static_cast<float>(i / kColumns) * kCellHeight, 0});
            cardNode.sceneNode().SetActive(false);
            sprite(cardNode, "Back", 240, 150, {});
            Engine::Transform& iconNode = Node("Icon", &cardNode);
            iconNode.set_localPosition({-12, 32, 0});
            auto& icon = iconNode.sceneNode().AddComponent<Engine::WidgetTexture>();
            icon.set_width(64);
            icon.set_height(48);
            Engine::Transform& levelNode = Node("Level", &cardNode);
            levelNode.set_localPosition({-110, 28, 0});
            auto& level = levelNode.sceneNode().AddComponent<Engine::WidgetLabel>();
            level.set_fontSize(20);
            std::array<Engine::SceneNode*, kFlagCount> nodes{};
            for (int f = 0; f < kFlagCount; ++f)
                nodes[static_cast<size_t>(f)] =
                    &sprite(cardNode, kFlags[f], 60, 14, {60, 52 - 18 * static_cast<float>(f), 0});
            const Engine::Any item(parts[static_cast<size_t>(i)]);
            if (ours) {
                auto& card = cardNode.sceneNode().AddComponent<GUIItemViewBikePartDataMenu>();
                auto& partView = cardNode.sceneNode().AddComponent<GUIItemViewBikePartData>();
                auto& iconView = cardNode.sceneNode().AddComponent<GUIItemViewBikePartDataIcon>();
                for (int f = 0; f < kFlagCount; ++f) {
                    auto& receiver = nodes[static_cast<size_t>(f)]->AddComponent<DataReceiverSceneNodeActive>();
                    receiver._sourceProperty = Corvel::Delegates::PropertyDelegate::Create(
                        Engine::Ref<GUIItemViewBikePartDataMenu>(&card), kFlags[f]);
                }
                auto& iconReceiver =
                    iconNode.sceneNode().AddComponent<Corvel::Widgets::Binding::DataReceiverWidgetTexture>();
                iconReceiver._saveWidgetSize = true;
                iconReceiver._sourceProperty = Corvel::Delegates::PropertyDelegate::Create(
                    Engine::Ref<GUIItemViewBikePartDataIcon>(&iconView), "icon");
                auto& levelReceiver =
                    levelNode.sceneNode().AddComponent<Corvel::Widgets::Binding::DateReceiverWidgetLabel>();
                levelReceiver._sourceProperty = Corvel::Delegates::PropertyDelegate::Create(
                    Engine::Ref<GUIItemViewBikePartData>(&partView), "currentLevel");
                cardNode.sceneNode().SetActive(true);
                card.SetItem(item);
                partView.SetItem(item);
                iconView.SetItem(item);
                card.Show();
                partView.Show();
                iconView.Show();
            } else {
                const BikePartData& part = *parts[static_cast<size_t>(i)];
                icon.set_mainTexture(BikePartRenderer::GetIcon(part, false));
                level.set_text(std::to_string(part.level));
                const std::array<bool, kFlagCount> values = Values(menu, part);
                for (int f = 0; f < kFlagCount; ++f)
                    nodes[static_cast<size_t>(f)]->SetActive(values[static_cast<size_t>(f)]);
                cardNode.sceneNode().SetActive(true);
            }
            icons.push_back(&icon);
            levels.push_back(&level);
            flags.push_back(nodes);
        }
        // The binding's first pass and the widgets' first fill.
        for (int i = 0; i < 4; ++i) Frame();
        return Check(menu);
    }

    // The part renderer on the recording backend, with every part's look rendered into its cache.
    bool MakeIcons() {
        Engine::Transform& node = Node("PartIcons");
        node.set_localPosition({0, -100, 0});
        node.sceneNode().SetActive(false);
        Engine::Transform& pivot = Node("Pivot", &node);
        pivot.set_localPosition({0, 0, 3});
        pivot.sceneNode().set_layer(8);
        auto& camera = node.sceneNode().AddComponent<Engine::Camera>();
        camera.set_cullingMask(1 << 8);
        auto& items = node.sceneNode().AddComponent<Corvel::ItemRenderer>();
        items.camera = Engine::Ref<Engine::Camera>(&camera);
        auto& renderer = node.sceneNode().AddComponent<BikePartRenderer>();
        const Engine::Reflect::Type* type = Engine::Reflect::Type::Of<BikePartRenderer>();
        type->GetField("_pivot")->SetValue(Engine::Reflect::Instance::Of(&renderer),
                                           Engine::Any(Engine::Ref<Engine::Transform>(&pivot)));
        node.sceneNode().SetActive(true);
        for (const auto& part : parts) BikePartRenderer::GetIcon(*part, true);
        for (int i = 0; i < 600; ++i) {
            bool all = true;
            for (const auto& part : parts) all = all && BikePartRenderer::HasIcon(*part);
            if (all) return true;
            player.Step();
        }
        return false;
    }

    std::array<bool, kFlagCount> Values(BikeMenu& menu, const BikePartData& part) const {
        static const BikePartData kNoPart;
        const BikePartType* type = part.partType.get();
        const std::shared_ptr<BikePartData> equipped = profileBike->currentBikeData->GetPart(type);
        return {equipped.get() == &part, menu.bikeData()->GetPart(type).get() == &part, profileBike->IsNew(part),
                BikeUtils::IsBetterPart(part, equipped ? *equipped : kNoPart), disassembly->IsPartSelected(&part)};
    }

    // Both sides show the same: every icon, level and flag as the records say.
    bool Check(BikeMenu& menu) const {
        for (size_t c = 0; c < parts.size(); ++c) {
            const BikePartData& part = *parts[c];
            if (!icons[c]->mainTexture() ||
                icons[c]->mainTexture().get() != BikePartRenderer::GetIcon(part, false).get())
                return false;
            if (levels[c]->text() != std::to_string(part.level)) return false;
            const std::array<bool, kFlagCount> values = Values(menu, part);
            for (int f = 0; f < kFlagCount; ++f)
                if (flags[c][static_cast<size_t>(f)]->activeSelf() != values[static_cast<size_t>(f)]) return false;
        }
        return true;
    }

    // One frame while the content glides: 100 frames down, 100 up, at a steady speed.
    void Frame() {
        ++frame;
        scroll->set_momentum({0, (frame / 100) % 2 == 0 ? 600.0f : -600.0f, 0});
        player.Step();
    }
};

void RunScroll(benchmark::State& state, bool ours) {
    ScrollFixture fixture;
    if (!fixture.Open(state, ours)) {
        if (!state.error_occurred()) state.SkipWithError("a card does not show its icon, level or flags");
        return;
    }
    // A full back-and-forth first, so that the timed frames are the steady state.
    for (int i = 0; i < 200; ++i) fixture.Frame();
    const float at = fixture.scroll->transform().localPosition().y;
    fixture.Frame();
    if (fixture.scroll->transform().localPosition().y == at) {
        state.SkipWithError("the list does not glide");
        return;
    }
    int64_t allocations = 0;
    for (auto _ : state) {
        const int64_t before = BenchSupport::AllocationCount();
        fixture.Frame();
        allocations += BenchSupport::AllocationCount() - before;
        benchmark::ClobberMemory();
    }
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    BikeMenu::ResetInstance();
    BikePartRenderer::ResetState();
}

void BM_PartCardsScrollFrame(benchmark::State& state) { RunScroll(state, true); }
BENCHMARK(BM_PartCardsScrollFrame);

void BM_PlainRowsScrollFrame(benchmark::State& state) { RunScroll(state, false); }
BENCHMARK(BM_PlainRowsScrollFrame);

}  // namespace

BENCHMARK_MAIN();
