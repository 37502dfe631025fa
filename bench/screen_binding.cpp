/*
 * Times two ways of refreshing the same 400 labels over a scene that is built once per benchmark
 * call. The Screen constructor makes the nodes, with receivers on the labels only for the bound
 * variant. BoundFrame then changes the sources and leaves the labels to the binding, while
 * HandFrame computes and writes each text itself. Both move the shared progress through Advance,
 * so they go through the same values. Each benchmark runs three frames and a label check before it
 * takes the allocation count that Report later subtracts.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/db/db_item.h"
#include "app/extended/text/custom_localization.h"
#include "app/extended/text/custom_localization_module.h"
#include "bench/support/allocation_counter.h"
#include "binding/data_source.h"
#include "binding/delegates/property_delegate.h"
#include "engine/core/component_factory.h"
#include "engine/core/player_context.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/lang/number_text.h"
#include "engine/lang/time_span.h"
#include "engine/reflect/registry.h"
#include "engine/resources/resource_store.h"
#include "engine/widgets/widget_label.h"
#include "screens/gui/game_binding_components.h"
#include "utility/reflection/corvel_types.h"
#include "widgets/binding/data_receiver_widget.h"

// One frame of a race screen's texts: 200 time texts (a clock counting up, through the
// shipped hours-minutes-seconds module) and 200 integer count-ups (`progress` rising), each
// shown by a label receiver, every source changing every frame, through the binding's pass.
// The limit formats the same times with the same module, computes the same integers and
// writes the changed texts into the same labels by hand. Allocations are reported per frame
// ("allocs").

namespace {

// Nodes of each kind. One frame covers kEach * 2 = 400 texts, the figure Report uses for items per
// iteration.
constexpr int kEach = 200;

class Clock : public Corvel::Binding::DataSource {
public:
    // Written directly by the frames; the bound frame has to follow the write with MarkAsChanged.
    float seconds = 0.0f;
    float time() const { return seconds; }
};

class Range : public Corvel::Binding::DataSource {
public:
    // The constructor sets this to 1000 + i, and HandFrame rebuilds the same end from the index
    // instead of reading it, so the two expressions must change together.
    int32_t to = 1000;
    int32_t from() const { return 0; }
    int32_t target() const { return to; }
};

// Runs again for each Screen. The property names given here are the strings Screen passes to Bind,
// so renaming one means changing both places.
void RegisterBenchTypes() {
    Corvel::RegisterCorvelTypes();
    Engine::Reflect::Registry::RegisterLibrary("screen binding bench", [] {
        Engine::Reflect::Module& module = Engine::Reflect::Registry::DefineModule("ScreenBindingBench");
        Engine::ComponentClass<Clock>(module, "ScreenBindingBench.Clock")
            .Base<Corvel::Binding::DataSource>()
            .Property("time", &Clock::time);
        Engine::ComponentClass<Range>(module, "ScreenBindingBench.Range")
            .Base<Corvel::Binding::DataSource>()
            .Property("from", &Range::from)
            .Property("target", &Range::target);
    });
}

// The property is named by a string, so a misspelt name still compiles.
template <typename T>
Corvel::Delegates::PropertyDelegate Bind(T& target, const char* property) {
    return Corvel::Delegates::PropertyDelegate::Create(Engine::Ref<T>(&target), property);
}

// The player is the first member, so it exists before the constructor body creates nodes and is
// destroyed after the other members. The vectors hold plain pointers that own nothing; equal
// indexes in clocks and timeLabels, or in lerps and countLabels, belong to the same node.
struct Screen {
    Engine::TestPlayer player;
    Corvel::Extended::Text::CustomLocalizationTime* module = nullptr;
    std::vector<Clock*> clocks;
    std::vector<Corvel::Brolt::DataTranslatorSmoothLerpInt*> lerps;
    std::vector<Engine::WidgetLabel*> timeLabels;
    std::vector<Engine::WidgetLabel*> countLabels;
    float progress = 0.0f;

    // With `bound`, each label shows its translator through a receiver.
    explicit Screen(bool bound) {
        RegisterBenchTypes();
        // The data root is set and the list cleared before GetItem asks for the HMSTime item.
        player.context().resources().set_dataRoot(Engine::ResourceStore::DefaultDataRoot());
        Corvel::DB::DBList::Clear();
        auto& texts = Engine::SceneNode::Create("Texts").AddComponent<Corvel::Extended::Text::CustomLocalization>();
        const auto info = Corvel::DB::DBList::GetItem<Corvel::Extended::Text::CustomLocalizationModuleInfo>("HMSTime");
        // The cast gives null both for a missing module and for one of another type, so the single
        // check below covers both cases.
        module = dynamic_cast<Corvel::Extended::Text::CustomLocalizationTime*>(texts.GetModule(info.get()).get());
        if (module == nullptr) {
            std::fprintf(stderr, "screen binding bench: no shipped HMSTime module\n");
            std::abort();
        }
        Engine::SceneNode& root = Engine::SceneNode::Create("Screen");
        for (int i = 0; i < kEach; ++i) {
            Engine::SceneNode& node = Engine::SceneNode::Create("Time");
            // The node stays inactive until its components are added and their properties bound;
            // activating it last means they become active fully set up.
            node.SetActive(false);
            node.transform().SetParent(&root.transform(), false);
            Clock& clock = node.AddComponent<Clock>();
            // Staggered starts give the clocks different times: after the three warm-up frames the
            // last one stands at 199 + 3 = 202 seconds.
            clock.seconds = static_cast<float>(i);
            clocks.push_back(&clock);
            timeLabels.push_back(&node.AddComponent<Engine::WidgetLabel>());
            auto& timer = node.AddComponent<Corvel::Brolt::DataTranslatorTimerText>();
            timer._sourceProperty = Bind(clock, "time");
            timer._localizationInfo = info;
            // The translator is added in both variants. Without a receiver the label has no link
            // to it, and HandFrame supplies the text.
            if (bound) {
                auto& receiver = node.AddComponent<Corvel::Widgets::Binding::DateReceiverWidgetLabel>();
                receiver._sourceProperty = Bind(timer, "text");
            }
            node.SetActive(true);
        }
        for (int i = 0; i < kEach; ++i) {
            Engine::SceneNode& node = Engine::SceneNode::Create("Count");
            node.SetActive(false);
            node.transform().SetParent(&root.transform(), false);
            Range& range = node.AddComponent<Range>();
            range.to = 1000 + i;
            countLabels.push_back(&node.AddComponent<Engine::WidgetLabel>());
            auto& lerp = node.AddComponent<Corvel::Brolt::DataTranslatorSmoothLerpInt>();
            lerp._fromProperty = Bind(range, "from");
            lerp._toProperty = Bind(range, "target");
            lerps.push_back(&lerp);
            if (bound) {
                auto& receiver = node.AddComponent<Corvel::Widgets::Binding::DateReceiverWidgetLabel>();
                receiver._sourceProperty = Bind(lerp, "current");
            }
            node.SetActive(true);
        }
    }

    // Keeps progress between 0 and 1: a step that would pass 1 starts again at 0, so a cycle takes
    // roughly a thousand frames.
    void Advance() {
        progress += 0.001f;
        if (progress > 1.0f) progress = 0.0f;
    }

    // One frame through the binding.
    void BoundFrame() {
        Advance();
        for (Clock* clock : clocks) {
            clock->seconds += 1.0f;
            // The mark comes after the write, so a reader that reacts to it finds the new second.
            // No player step follows in this method, and CheckLabels reads the label straight
            // after the warm-up, so the text has to be current by then.
            clock->MarkAsChanged();
        }
        for (Corvel::Brolt::DataTranslatorSmoothLerpInt* lerp : lerps) lerp->set_progress(progress);
    }

    // The same frame by hand.
    void HandFrame(std::string& scratch) {
        Advance();
        for (size_t i = 0; i < clocks.size(); ++i) {
            clocks[i]->seconds += 1.0f;
            // The caller owns scratch and passes it to every frame, so the string is reused from
            // label to label.
            Corvel::Brolt::DataTranslatorTimerText::Format(*module, clocks[i]->seconds, scratch);
            // Comparing first means a label whose text has not changed is not set again.
            if (timeLabels[i]->text() != scratch) timeLabels[i]->set_text(scratch);
        }
        for (size_t i = 0; i < lerps.size(); ++i) {
            // Takes the ends from the index, matching the Range on that node: for i = 5 they are 0
            // and 1005.
            const int32_t value =
                Corvel::Brolt::DataTranslatorSmoothLerpInt::Compute(0, 1000 + static_cast<int32_t>(i), progress);
            scratch = Engine::Number::ToString(value);
            if (countLabels[i]->text() != scratch) countLabels[i]->set_text(scratch);
        }
    }
};

// Samples the last time label against a fresh format of its clock's current seconds and aborts on
// a difference, so figures from a screen that shows stale text are never reported.
void CheckLabels(const Screen& screen) {
    const std::string& shown = screen.timeLabels.back()->text();
    std::string expected;
    Corvel::Brolt::DataTranslatorTimerText::Format(*screen.module, screen.clocks.back()->seconds, expected);
    if (shown != expected) {
        std::fprintf(stderr, "screen binding bench: a time label shows \"%s\" instead of \"%s\"\n", shown.c_str(),
                     expected.c_str());
        std::abort();
    }
}

// The caller takes `before` right ahead of its timed loop and calls this right after it, so that
// only the frames' allocations lie between the two readings. kAvgIterations divides the difference
// by the iterations, which makes it a per-frame number.
void Report(benchmark::State& state, int64_t before) {
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(BenchSupport::AllocationCount() - before),
                                                  benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations() * kEach * 2);
}

void BM_ScreenBindingFrame(benchmark::State& state) {
    Screen screen(true);
    // Warm-up frames keep first-time work out of both the timing and the allocation count.
    for (int i = 0; i < 3; ++i) screen.BoundFrame();
    CheckLabels(screen);
    const int64_t before = BenchSupport::AllocationCount();
    for (auto _ : state) screen.BoundFrame();
    Report(state, before);
    // Checked only after Report has read the counter, because the check builds strings of its own.
    CheckLabels(screen);
}
BENCHMARK(BM_ScreenBindingFrame);

void BM_ScreenHandWrittenFrame(benchmark::State& state) {
    Screen screen(false);
    // Lives outside the loop, so any buffer it gained in the warm-up is there when counting
    // starts.
    std::string scratch;
    for (int i = 0; i < 3; ++i) screen.HandFrame(scratch);
    CheckLabels(screen);
    const int64_t before = BenchSupport::AllocationCount();
    for (auto _ : state) screen.HandFrame(scratch);
    Report(state, before);
    CheckLabels(screen);
}
BENCHMARK(BM_ScreenHandWrittenFrame);

}  // namespace

BENCHMARK_MAIN();
