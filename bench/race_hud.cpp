// One frame of the race HUD of a race of 8 racers after the start, racers moving on.
// - Ours: the HUD's views as the race frame and the race scene's markers hold them, every
//   label and bar bound through the binding's pass: the race view, the timers view (its
//   countdown label and switch), 8 racer rows (name, "place/racers" and "progress%"), 8 strip
//   entries (name, entry sliding between `from` and `to`), redrawn at their update rate, 8
//   markers made by the race scene's marker view from its template (each following its rider,
//   with its name and emote views), the local racer's emote view and the perks view with the
//   nitro and durability bars.
// - The limit: the same race on the same frames, with the same labels, entries, bars and marker
//   roots, and a hand-written loop that reads the same race values, formats the same texts
//   with the same formatter and writes the same label texts, bar values and positions at the
//   same moments, without views or receivers.
// Both sides check at the end that every label, bar and position shows what the race says.
// "allocs" is the number of heap allocations per frame in steady state.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "bench/support/allocation_counter.h"
#include "bench/support/race_fixture.h"
#include "bike/rider/rider.h"
#include "binding/component_library/data_receiver_scene_node_active.h"
#include "binding/data_receiver_i_item_model.h"
#include "binding/data_receiver_link_property.h"
#include "binding/data_translator_progress_sum.h"
#include "binding/data_translator_text_formatter.h"
#include "binding/delegates/property_delegate.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/lang/format.h"
#include "engine/reflect/field_info.h"
#include "engine/reflect/instance.h"
#include "engine/reflect/type.h"
#include "engine/widgets/widget_label.h"
#include "forms/components/gui_framework_components.h"
#include "race/i_ride_player.h"
#include "race/ride.h"
#include "race/ride_player_data.h"
#include "race/ride_unit.h"
#include "race/unit/player_durability.h"
#include "race/unit/player_nitro.h"
#include "race/unit/ride_player_perks.h"
#include "race/unit/ride_unit_smiles.h"
#include "screens/race/gui_view_ride.h"
#include "utility/reflection/corvel_types.h"
#include "widgets/binding/data_receiver_widget.h"
#include "widgets/components/widget_progress_bar_with_placement.h"

namespace {

using namespace Corvel::Brolt;
using Corvel::Delegates::PropertyDelegate;
using LabelReceiver = Corvel::Widgets::Binding::DateReceiverWidgetLabel;
using ProgressBar = Corvel::Widgets::WidgetProgressBarWithPlacement;

constexpr int32_t kRacers = 8;
constexpr float kStep = 0.02f;
constexpr float kUpdateRate = 0.5f;
const Engine::Vector3 kStripFrom(0, 0, 0);
const Engine::Vector3 kStripTo(0, 240, 0);

// A racer with its record, whose state the benchmark moves on.
class HudRacer : public IRidePlayer {
public:
    HudRacer(std::string id, bool local) : id_(std::move(id)), local_(local) {
        data_ = std::make_shared<RidePlayerData>();
        data_->id_ = id_;
        data_->userName = local ? "Me" : "Bot " + id_;
    }
    std::shared_ptr<RidePlayerData> playerData() const override { return data_; }
    std::string playerId() const override { return id_; }
    bool isLocal() const override { return local_; }
    RidePlayerType playerType() const override { return local_ ? RidePlayerType::LocalPlayer : RidePlayerType::Bot; }
    RideUnit* unit() const override { return unit_.get(); }
    void set_unit(RideUnit* value) override { unit_ = value; }
    const RidePlayerStateData& stateData() const override { return state_; }
    RidePlayerStateData& state() { return state_; }

protected:
    RidePlayerStateData& mutableStateData() override { return state_; }

private:
    std::string id_;
    bool local_;
    std::shared_ptr<RidePlayerData> data_;
    Engine::Ref<RideUnit> unit_;
    RidePlayerStateData state_;
};

template <typename T>
PropertyDelegate Bind(T& target, const char* property) {
    return PropertyDelegate::Create(Engine::Ref<T>(&target), property);
}

// A delegate as scene data holds it, so that a clone of a template points into the clone.
template <typename T>
PropertyDelegate StoredBind(T& target, const char* property) {
    PropertyDelegate delegate;
    const Engine::Reflect::Type* type = Engine::Reflect::Type::Of<PropertyDelegate>();
    type->GetField("_target")->SetValue(Engine::Reflect::Instance::Of(&delegate),
                                        Engine::Any(Engine::Ref<Engine::Object>(&target)));
    type->GetField("_propertyName")
        ->SetValue(Engine::Reflect::Instance::Of(&delegate), Engine::Any(std::string(property)));
    return delegate;
}

Engine::SceneNode& Node(const char* name, Engine::SceneNode* parent) {
    Engine::SceneNode& node = Engine::SceneNode::Create(name);
    if (parent != nullptr) node.transform().SetParent(&parent->transform(), false);
    return node;
}

// A label showing `formatter`'s text of `args`, or (without a format) nothing bound.
Engine::WidgetLabel& FormattedLabel(Engine::SceneNode& node, const char* format, std::vector<PropertyDelegate> args,
                                    bool bound) {
    Engine::WidgetLabel& label = node.AddComponent<Engine::WidgetLabel>();
    if (!bound) return label;
    auto& formatter = node.AddComponent<Corvel::Binding::DataTranslatorTextFormatter>();
    formatter._format = format;
    formatter._argsProperties = std::move(args);
    node.AddComponent<LabelReceiver>()._sourceProperty = Bind(formatter, "text");
    return label;
}

using ItemViews = std::vector<std::pair<Corvel::GUIItemView*, Engine::Any>>;

// A racer's name label: a view of the racer's record, shown with the frame.
Engine::WidgetLabel& NameLabel(Engine::SceneNode& node, const std::shared_ptr<HudRacer>& racer, bool bound,
                               ItemViews& items) {
    Engine::WidgetLabel& label = node.AddComponent<Engine::WidgetLabel>();
    if (!bound) return label;
    auto& view = node.AddComponent<GUIItemViewRidePlayerData>();
    node.AddComponent<LabelReceiver>()._sourceProperty = Bind(view, "userName");
    items.emplace_back(&view, Engine::Any(racer->playerData()));
    return label;
}

struct Hud {
    Engine::TestPlayer player;
    BenchSupport::BenchRide* race = nullptr;
    std::vector<std::shared_ptr<HudRacer>> racers;
    std::vector<Engine::Transform*> riders;
    std::vector<float> speeds;
    PlayerDurability* durability = nullptr;
    PlayerNitro* nitro = nullptr;

    // Per racer, in start order.
    std::vector<Engine::WidgetLabel*> rowNames;
    std::vector<Engine::WidgetLabel*> rowPlaces;
    std::vector<Engine::WidgetLabel*> rowProgress;
    std::vector<Engine::WidgetLabel*> stripNames;
    std::vector<Engine::Transform*> stripMarkers;
    std::vector<Engine::WidgetLabel*> markerNames;
    std::vector<Engine::Transform*> markerRoots;
    Engine::WidgetLabel* countdown = nullptr;
    ProgressBar* nitroBar = nullptr;
    ProgressBar* durabilityBar = nullptr;

    float nextUpdateAt = -1.0f;
    std::string scratch;
    int32_t frame = 0;
    // Some frame had another leader or last racer than the start's.
    bool orderChanged = false;

    explicit Hud(bool bound) {
        Corvel::RegisterCorvelTypes();
        MakeRace();
        MakeFrame(bound);
        MakeMarkers(bound);
    }

    ~Hud() { Ride::ResetStatics(); }

    void MakeRace() {
        Ride::ResetStatics();
        Engine::SceneNode& raceNode = Engine::SceneNode::Create("Race");
        race = &raceNode.AddComponent<BenchSupport::BenchRide>();
        Ride::PlayerList list;
        for (int32_t i = 0; i < kRacers; ++i) {
            auto racer = std::make_shared<HudRacer>(std::to_string(i), i == 0);
            RideUnit& unit = BenchSupport::AddRacerUnit(racer);
            unit.sceneNode().AddComponent<RideUnitSmiles>();
            Engine::SceneNode& riderNode = Node("Rider", &unit.sceneNode());
            unit.set_rider(&riderNode.AddComponent<Rider>());
            riders.push_back(&riderNode.transform());
            if (i == 0) {
                auto& perks = unit.sceneNode().AddComponent<RidePlayerPerks>();
                nitro = &unit.sceneNode().AddComponent<PlayerNitro>();
                durability = &unit.sceneNode().AddComponent<PlayerDurability>();
                durability->durabilityPower = 10.0f;
                durability->durabilityValue = 10.0f;
                perks.perks = {Engine::Ref<RidePlayerPerk>(nitro), Engine::Ref<RidePlayerPerk>(durability)};
            }
            unit.sceneNode().SetActive(true);
            racer->state().rideProgress = 0.0f;
            racers.push_back(racer);
            list.push_back(racer);
            // Racers of different paces, each with its own swing, so the order changes.
            speeds.push_back(0.004f + 0.0002f * static_cast<float>(i));
        }
        race->SetPlayers(list);
        // Started long ago on the race clock: the countdown is over.
        race->StartRide(-100.0);
        race->UpdatePlayersResultPosition();
    }

    // The race frame's views on one root, as the shipped frame holds them.
    void MakeFrame(bool bound) {
        Engine::SceneNode& root = Node("Ride", nullptr);
        root.SetActive(false);
        GUIViewRide* rideView = bound ? &root.AddComponent<GUIViewRide>() : nullptr;
        GUIViewRideTimers* timers = bound ? &root.AddComponent<GUIViewRideTimers>() : nullptr;
        GUIViewRideLocalPlayerPerks* perks = bound ? &root.AddComponent<GUIViewRideLocalPlayerPerks>() : nullptr;

        Engine::SceneNode& countdownNode = Node("Countdown", &root);
        countdown = &countdownNode.AddComponent<Engine::WidgetLabel>();
        if (bound) {
            countdownNode.AddComponent<LabelReceiver>()._sourceProperty = Bind(*timers, "secondsBeforeStart");
            auto& hide = countdownNode.AddComponent<Corvel::Binding::ComponentLibrary::DataReceiverSceneNodeActive>();
            hide._inverse = true;
            hide._sourceProperty = Bind(*timers, "fullyStarted");
        }

        std::vector<Corvel::Forms::GUIView*> shown;
        ItemViews items;
        for (int32_t i = 0; i < kRacers; ++i) {
            const std::shared_ptr<HudRacer>& racer = racers[static_cast<size_t>(i)];
            const Engine::Any item{std::shared_ptr<IRidePlayer>(racer)};
            // A racer row: its name, place and progress.
            Engine::SceneNode& row = Node("Row", &root);
            GUIItemViewRidePlayer* rowView = nullptr;
            GUIItemViewRidePlayerProgressTable* rowTable = nullptr;
            if (bound) {
                rowView = &row.AddComponent<GUIItemViewRidePlayer>();
                rowTable = &row.AddComponent<GUIItemViewRidePlayerProgressTable>();
                rowTable->updateRate = kUpdateRate;
                items.emplace_back(rowView, item);
                items.emplace_back(rowTable, item);
            }
            rowNames.push_back(&NameLabel(Node("Name", &row), racer, bound, items));
            rowPlaces.push_back(
                &FormattedLabel(Node("Place", &row), "{0}/{1}",
                                bound ? std::vector<PropertyDelegate>{Bind(*rowTable, "resultPosition"),
                                                                      Bind(*rowTable, "worstResultPosition")}
                                      : std::vector<PropertyDelegate>{},
                                bound));
            rowProgress.push_back(&FormattedLabel(
                Node("Progress", &row), "{0:0%}",
                bound ? std::vector<PropertyDelegate>{Bind(*rowView, "rideProgress"), Bind(*rowTable, "resultPosition")}
                      : std::vector<PropertyDelegate>{},
                bound));

            // A strip entry: its marker slides to the racer's place.
            Engine::SceneNode& entry = Node("Entry", &root);
            GUIItemViewRidePlayerProgressTable* entryTable = nullptr;
            Engine::SceneNode& marker = Node("Marker", &entry);
            if (bound) {
                entryTable = &entry.AddComponent<GUIItemViewRidePlayerProgressTable>();
                entryTable->from = kStripFrom;
                entryTable->to = kStripTo;
                entryTable->updateRate = kUpdateRate;
                auto& entryRow = entry.AddComponent<GUIItemViewRidePlayer>();
                items.emplace_back(entryTable, item);
                items.emplace_back(&entryRow, item);
                auto& slide = entry.AddComponent<Corvel::Binding::DataReceiverLinkVector3>();
                slide._sourceProperty = Bind(*entryTable, "position");
                slide._targetProperty = Bind(marker.transform(), "localPosition");
            }
            stripMarkers.push_back(&marker.transform());
            stripNames.push_back(&NameLabel(Node("Name", &marker), racer, bound, items));
        }

        // The local racer's emotes and perks; the clock entry makes the bars redraw at its rate.
        const Engine::Any local{std::shared_ptr<IRidePlayer>(racers.front())};
        if (bound) {
            auto& smiles = Node("Smiles", &root).AddComponent<GUIItemViewRidePlayerSmiles>();
            items.emplace_back(&smiles, local);
        }
        Engine::SceneNode& perksNode = Node("Perks", &root);
        GUIItemViewRidePlayerProgressTable* clock = nullptr;
        if (bound) {
            clock = &Node("Clock", &perksNode).AddComponent<GUIItemViewRidePlayerProgressTable>();
            clock->updateRate = kUpdateRate;
            items.emplace_back(clock, local);
        }
        const auto gauge = [&](const char* name, auto* view, const char* viewProperty, const char* perkProperty) {
            Engine::SceneNode& node = Node(name, &perksNode);
            ProgressBar& bar = node.AddComponent<ProgressBar>();
            if (!bound) return &bar;
            auto* gaugeView = &node.AddComponent<std::remove_pointer_t<decltype(view)>>();
            node.AddComponent<Corvel::Binding::DataReceiverIItemModel>()._itemProperty = Bind(*perks, perkProperty);
            auto& sum = node.AddComponent<Corvel::Binding::DataTranslatorProgressSum>();
            sum.progressProperties = {{Bind(*gaugeView, viewProperty), 1.0f},
                                      {Bind(*clock, "resultPositionProgress"), 0.0f}};
            auto& link = node.AddComponent<Corvel::Binding::DataReceiverLinkFloat>();
            link._sourceProperty = Bind(sum, "progress");
            link._targetProperty = Bind(bar, "value");
            shown.push_back(gaugeView);
            return &bar;
        };
        nitroBar =
            gauge("NitroGauge", static_cast<GUIItemViewPlayerNitro*>(nullptr), "cooldownProgress", "playerNitro");
        durabilityBar = gauge("DurabilityGauge", static_cast<GUIItemViewPlayerDurability*>(nullptr),
                              "durabilityProgress", "playerDurability");

        root.SetActive(true);
        if (!bound) return;
        rideView->Show();
        timers->Show();
        perks->Show();
        for (auto& [view, item] : items) {
            view->SetItem(item);
            view->Show();
        }
        for (Corvel::Forms::GUIView* view : shown) view->Show();
    }

    // The race scene's marker view and its template: each marker follows its rider and shows
    // the racer's name and emote.
    void MakeMarkers(bool bound) {
        Engine::SceneNode& gui = Node("RideGUI", nullptr);
        if (!bound) {
            for (int32_t i = 0; i < kRacers; ++i) {
                Engine::SceneNode& marker = Node("Marker", &gui);
                Engine::SceneNode& follow = Node("Follow", &marker);
                Node("Head", &follow).transform().set_localPosition({0, 2.5f, 0});
                Engine::SceneNode& screen = Node("Screen", &marker);
                markerRoots.push_back(&follow.transform());
                markerNames.push_back(&Node("Name", &screen).AddComponent<Engine::WidgetLabel>());
                Node("Smile", &screen).SetActive(false);
            }
            return;
        }
        gui.SetActive(false);
        Engine::SceneNode& prototype = Node("Marker", &gui);
        prototype.SetActive(false);
        prototype.AddComponent<Corvel::GUICustomForm>();
        auto& follower = prototype.AddComponent<GUI3DRidePlayer>();
        auto& row = prototype.AddComponent<GUIItemViewRidePlayer>();
        auto& smiles = prototype.AddComponent<GUIItemViewRidePlayerSmiles>();
        Engine::SceneNode& follow = Node("Follow", &prototype);
        follower._followRoot = Engine::Ref<Engine::SceneNode>(&follow);
        Node("Head", &follow).transform().set_localPosition({0, 2.5f, 0});
        Engine::SceneNode& screen = Node("Screen", &prototype);
        Engine::SceneNode& name = Node("Name", &screen);
        name.AddComponent<Engine::WidgetLabel>();
        auto& nameView = name.AddComponent<GUIItemViewRidePlayerData>();
        name.AddComponent<Corvel::Binding::DataReceiverIItemModel>()._itemProperty = StoredBind(row, "playerData");
        name.AddComponent<LabelReceiver>()._sourceProperty = StoredBind(nameView, "userName");
        Engine::SceneNode& smile = Node("Smile", &screen);
        smile.SetActive(false);
        smile.AddComponent<Corvel::Binding::ComponentLibrary::DataReceiverSceneNodeActive>()._sourceProperty =
            StoredBind(smiles, "hasUsedSmile");
        auto& markers = gui.AddComponent<GUI3DRide>();
        markers._playerTemplate = Engine::Ref<Engine::SceneNode>(&prototype);
        gui.SetActive(true);
        // The markers come at the view's start.
        player.Step(kStep);
        for (const std::shared_ptr<HudRacer>& racer : racers) {
            const auto found = markers._players.find(std::shared_ptr<IRidePlayer>(racer));
            Engine::SceneNode* marker = found != markers._players.end() ? found->second.get() : nullptr;
            if (marker == nullptr) Fail("a racer has no marker");
            markerRoots.push_back(&marker->transform().Find("Follow")->sceneNode().transform());
            markerNames.push_back(
                marker->transform().Find("Screen/Name")->sceneNode().GetComponent<Engine::WidgetLabel>());
        }
    }

    [[noreturn]] static void Fail(const std::string& message) {
        std::fprintf(stderr, "race hud bench: %s\n", message.c_str());
        std::abort();
    }

    // The race moves on: every racer rides on at its swinging pace, the order follows, the
    // local bike wears.
    void Advance() {
        ++frame;
        for (size_t i = 0; i < racers.size(); ++i) {
            const float swing = std::sin(static_cast<float>(frame) * 0.01f + static_cast<float>(i));
            const float step = speeds[i] * (1.0f + 0.5f * swing) * kStep;
            RidePlayerStateData& state = racers[i]->state();
            state.rideProgress = std::fmod(state.rideProgress + step, 1.0f);
            Engine::Vector3 at = riders[i]->position();
            at.x += step * 1000.0f;
            at.y = 0.5f + 0.25f * swing;
            riders[i]->set_position(at);
        }
        race->UpdatePlayersResultPosition();
        if (race->playersByPosition().front() != racers.front() || race->playersByPosition().back() != racers.back())
            orderChanged = true;
        durability->durabilityValue = 5.0f + 5.0f * std::sin(static_cast<float>(frame) * 0.003f);
    }

    void Frame(bool bound) {
        Advance();
        player.Step(kStep);
        if (!bound) HandFrame();
    }

    // The same as the views: markers every frame, texts, entries and bars at the update rate.
    void HandFrame() {
        // The rider as the race holds it: a respawn rebuilds it.
        for (size_t i = 0; i < racers.size(); ++i) {
            const RideUnit* unit = racers[i]->unit();
            if (const Rider* rider = unit != nullptr ? unit->rider() : nullptr)
                markerRoots[i]->set_position(rider->transform().position());
        }
        const float now = Engine::Time::unscaledTime();
        if (now <= nextUpdateAt) return;
        nextUpdateAt = now + kUpdateRate;
        const int32_t worst = static_cast<int32_t>(racers.size());
        for (size_t i = 0; i < racers.size(); ++i) {
            const RidePlayerStateData& state = racers[i]->stateData();
            const int32_t place = state.rideResultPosition;
            scratch = Engine::Format("{0}/{1}", place, worst);
            if (rowPlaces[i]->text() != scratch) rowPlaces[i]->set_text(scratch);
            scratch = Engine::Format("{0:0%}", state.rideProgress, place);
            if (rowProgress[i]->text() != scratch) rowProgress[i]->set_text(scratch);
            const std::string& name = racers[i]->playerData()->userName;
            if (rowNames[i]->text() != name) rowNames[i]->set_text(name);
            if (stripNames[i]->text() != name) stripNames[i]->set_text(name);
            if (markerNames[i]->text() != name) markerNames[i]->set_text(name);
            stripMarkers[i]->set_localPosition(StripPosition(place, worst));
        }
        nitroBar->set_value(Quantized(nitro->cooldownProgress()));
        durabilityBar->set_value(Quantized(durability->durabilityProgress()));
        if (!countdown->sceneNode().activeSelf()) return;
        countdown->sceneNode().SetActive(false);
    }

    static Engine::Vector3 StripPosition(int32_t place, int32_t worst) {
        const float t = worst <= 1 ? 0.0f : std::clamp(static_cast<float>(place - worst) / (1.0f - worst), 0.0f, 1.0f);
        return {kStripFrom.x + (kStripTo.x - kStripFrom.x) * t, kStripFrom.y + (kStripTo.y - kStripFrom.y) * t,
                kStripFrom.z + (kStripTo.z - kStripFrom.z) * t};
    }

    // The bars move in ten-thousandths, as the progress sum counts.
    static float Quantized(float progress) {
        return static_cast<float>(static_cast<int32_t>(std::floor(std::clamp(progress, 0.0f, 1.0f) * 10000.0f))) /
               10000.0f;
    }

    // With the race held still for longer than the update rate, every label, entry, bar and
    // marker shows the race's values.
    void Check(bool bound) {
        for (int32_t i = 0; i < 40; ++i) {
            player.Step(kStep);
            if (!bound) HandFrame();
        }
        const int32_t worst = static_cast<int32_t>(racers.size());
        for (size_t i = 0; i < racers.size(); ++i) {
            const RidePlayerStateData& state = racers[i]->stateData();
            const std::string& name = racers[i]->playerData()->userName;
            const std::string place = Engine::Format("{0}/{1}", state.rideResultPosition, worst);
            const std::string progress = Engine::Format("{0:0%}", state.rideProgress);
            const struct {
                const char* what;
                const Engine::WidgetLabel* label;
                const std::string& expected;
            } labels[] = {{"row name", rowNames[i], name},
                          {"strip name", stripNames[i], name},
                          {"marker name", markerNames[i], name},
                          {"row place", rowPlaces[i], place},
                          {"row progress", rowProgress[i], progress}};
            for (const auto& [what, label, expected] : labels) {
                if (label->text() != expected)
                    Fail(std::string(what) + " " + std::to_string(i) + " shows \"" + label->text() +
                         "\" instead of \"" + expected + "\"");
            }
            if ((stripMarkers[i]->localPosition() - StripPosition(state.rideResultPosition, worst)).magnitude() > 1e-3f)
                Fail("a strip entry is not at its racer's place");
            if ((markerRoots[i]->position() - riders[i]->position()).magnitude() > 1e-3f)
                Fail("a marker does not follow its rider");
        }
        if (std::fabs(durabilityBar->value() - durability->durabilityProgress()) > 2e-4f ||
            std::fabs(nitroBar->value() - nitro->cooldownProgress()) > 2e-4f)
            Fail("a bar does not show its gauge");
        if (countdown->sceneNode().activeSelf()) Fail("the countdown shows after the start");
        // The places cycle as the racers lap, so the order at this moment may be the first one again.
        if (!orderChanged) Fail("the order never changed");
    }
};

void Run(benchmark::State& state, bool bound) {
    Hud hud(bound);
    // Past several redraws, so the timed frames are the steady state.
    for (int32_t i = 0; i < 200; ++i) hud.Frame(bound);
    int64_t allocations = 0;
    for (auto _ : state) {
        const int64_t before = BenchSupport::AllocationCount();
        hud.Frame(bound);
        allocations += BenchSupport::AllocationCount() - before;
        benchmark::ClobberMemory();
    }
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    hud.Check(bound);
}

void BM_RaceHudFrame8Racers(benchmark::State& state) { Run(state, true); }
BENCHMARK(BM_RaceHudFrame8Racers);

void BM_HandWrittenRaceHudFrame8Racers(benchmark::State& state) { Run(state, false); }
BENCHMARK(BM_HandWrittenRaceHudFrame8Racers);

}  // namespace

BENCHMARK_MAIN();
