// A grid list of 1,000 item forms re-set in immediate mode: with the same 1,000 items, and
// with 10 of them replaced (alternating with the original set, so every pass replaces
// 10). Each against a hand-written loop in the same run over a second list's forms,
// made alike: the items matched to their forms through a flat hash table (same hash and
// equality), the same grid arithmetic and transform writes, the same reposition calls,
// and for the replaced ones the same hide, clear, set and show of the forms. The item
// views do nothing. The forms come from a provider that pops them from the list's own
// pool (reusing a free one first), so the list's update is what is measured. Every
// benchmark reports its heap allocations per pass ("allocs").
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <span>
#include <vector>

#include "bench/support/allocation_counter.h"
#include "core/pooling/scene_node_pool.h"
#include "core/pooling/scene_node_pool_manager.h"
#include "engine/core/component_factory.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/lang/shared_object.h"
#include "engine/reflect/registry.h"
#include "forms/lists/gui_list_item_form.h"
#include "forms/lists/gui_list_layouts.h"
#include "forms/lists/i_gui_list_item_provider.h"
#include "forms/views/gui_item_view.h"
#include "utility/reflection/corvel_types.h"

namespace {

using Corvel::Forms::Lists::GUIListItemForm;
using Engine::Any;

// Items divides the item count by this to space the replacements, so a set needs at least 10
// items. With fewer the step is 0 and the replacements all land on index 0.
constexpr int32_t kReplaced = 10;

class Item : public Engine::SharedObject {
public:
    explicit Item(int32_t key) : key(key) {}
    int32_t key;
    // Equality is by key, not identity, so two separate Item objects with the same key match. An
    // object of another type fails the cast and is unequal.
    bool Equals(const Engine::SharedObject& other) const override {
        const auto* item = dynamic_cast<const Item*>(&other);
        return item != nullptr && item->key == key;
    }
    // Built from the key alone, so that items which compare equal also hash equal. The probing in
    // HandList::Reset finds a match only under that rule.
    int32_t GetHashCode() const override { return key * 31; }
};

class PoolProvider : public Engine::Behaviour, public Corvel::Forms::Lists::IGUIListItemProvider {
public:
    Engine::Ref<Engine::SceneNode> prototype;

    bool GetListItem(Corvel::Pooling::SceneNodePoolManager& poolManager,
                     std::span<const Engine::Ref<GUIListItemForm>> freeForms, const Any& item,
                     Engine::Ref<GUIListItemForm>& listItem) override {
        (void)item;
        if (!freeForms.empty()) {
            // The span is read-only here, so the form handed out stays in it; keeping track of
            // which forms are taken is left to the caller.
            listItem = freeForms.front();
            return true;
        }
        Engine::SceneNode* node = poolManager.GetPool(*prototype, true)->Pop(poolManager.poolRoot(), true);
        node->SetActive(true);
        // The prototype must carry a GUIListItemForm for this lookup to find one. Screen adds it
        // and checks after the first SetItems that no element was left without a form.
        listItem = Engine::Ref<GUIListItemForm>(node->GetComponent<GUIListItemForm>());
        return true;
    }
};

void RegisterBenchTypes() {
    Corvel::RegisterCorvelTypes();
    Engine::Reflect::Registry::RegisterLibrary("lists bench", [] {
        Engine::Reflect::Module& module = Engine::Reflect::Registry::DefineModule("ListsBench");
        Engine::ComponentClass<PoolProvider>(module, "ListsBench.PoolProvider").Base<Engine::Behaviour>();
    });
}

// The item set, and the same with every 100th item (10 in all) replaced.
struct Items {
    std::vector<Any> original;
    std::vector<Any> replaced;
    explicit Items(int32_t count) {
        for (int32_t i = 0; i < count; ++i) original.emplace_back(std::make_shared<Item>(i));
        replaced = original;
        // For 1,000 items the step is 100, so r = 3 puts key 1003 at index 300. The new keys start
        // at count, above every original key, so a replacement never equals an original item.
        const int32_t step = count / kReplaced;
        for (int32_t r = 0; r < kReplaced; ++r)
            replaced[static_cast<size_t>(r * step)] = Any(std::make_shared<Item>(count + r));
    }
};

struct Screen {
    // Declared first, so it is constructed before the other members and destroyed after them.
    Engine::TestPlayer player;
    Corvel::GUIListGrid* list = nullptr;
    Items items;

    explicit Screen(int32_t count) : items(count) {
        RegisterBenchTypes();
        Engine::SceneNode& prototype = Engine::SceneNode::CreateTemplate("Row");
        prototype.AddComponent<GUIListItemForm>();
        Engine::SceneNode& view = Engine::SceneNode::CreateTemplate("View");
        view.transform().SetParent(&prototype.transform(), false);
        view.AddComponent<Corvel::GUIItemView>();
        Engine::SceneNode& node = Engine::SceneNode::Create("List");
        // Nothing hands the provider to the list explicitly; sharing this node is the only link
        // made here. The prototype is complete before the first SetItems asks for forms.
        node.AddComponent<PoolProvider>().prototype = Engine::Ref<Engine::SceneNode>(&prototype);
        list = &node.AddComponent<Corvel::GUIListGrid>();
        list->cellWidth = 100.0f;
        list->cellHeight = 100.0f;
        list->maxPerLine = 10;
        list->SetItems(items.original);
        // Stops the run on a missing form, since HandList copies these pointers and dereferences
        // them without a check.
        for (int32_t i = 0; i < list->currentListItems().size(); ++i) {
            if (!list->currentListItems()[i]) {
                std::fprintf(stderr, "lists bench: element %d has no form\n", i);
                std::abort();
            }
        }
    }
};

// The hand-written side: the forms of a list made alike, matched by a flat linear-probing
// table over the items' hashes that keeps its storage.
struct HandList {
    Screen screen;
    // Between calls items[i] is the item shown by forms[i]. Reset matches against this pair and
    // replaces both together at its end.
    std::vector<Any> items;
    // Plain pointers to forms made through the list in screen, which therefore has to stay alive
    // as long as they are used.
    std::vector<GUIListItemForm*> forms;
    std::vector<GUIListItemForm*> next;
    std::vector<int32_t> table;
    std::vector<GUIListItemForm*> freed;
    std::vector<uint8_t> used;

    explicit HandList(int32_t count) : screen(count) {
        items = screen.items.original;
        for (int32_t i = 0; i < screen.list->currentListItems().size(); ++i) {
            forms.push_back(screen.list->currentListItems()[i].get());
        }
        // Doubles to a power of two, which the index mask needs, and to at least twice the forms:
        // 1,000 forms give 2,048 slots. The table stays at most half full, so each probe reaches
        // an empty slot and ends.
        size_t size = 16;
        while (size < forms.size() * 2) size *= 2;
        table.resize(size);
    }

    // Expects no more items than are currently held: each unmatched item takes a form from those
    // left over, and no new forms are made. The table is rebuilt from the old items on every call,
    // even if nothing changed.
    [[gnu::noinline]] void Reset(const std::vector<Any>& collection) {
        const size_t mask = table.size() - 1;
        std::fill(table.begin(), table.end(), -1);
        for (size_t i = 0; i < items.size(); ++i) {
            // The cast to unsigned keeps a negative hash from sign-extending. A hash of 3100 in
            // 2,048 slots starts at slot 1052, and probing wraps from the last slot to 0.
            size_t slot = static_cast<uint32_t>(items[i].GetHashCode()) & mask;
            while (table[slot] >= 0) slot = (slot + 1) & mask;
            table[slot] = static_cast<int32_t>(i);
        }
        used.assign(items.size(), 0);
        next.assign(collection.size(), nullptr);
        for (size_t i = 0; i < collection.size(); ++i) {
            const int32_t hash = collection[i].GetHashCode();
            for (size_t slot = static_cast<uint32_t>(hash) & mask; table[slot] >= 0; slot = (slot + 1) & mask) {
                const auto old = static_cast<size_t>(table[slot]);
                // Taken entries are flagged rather than removed, which keeps the probe chains
                // unbroken. The flag also gives two equal items in the collection two different
                // forms.
                if (!used[old] && items[old].Equals(collection[i])) {
                    used[old] = 1;
                    next[i] = forms[old];
                    next[i]->set_index(static_cast<int32_t>(i));
                    break;
                }
            }
        }
        freed.clear();
        // Leftover forms are gathered in their old order. When the 1,000-item set changes to its
        // replaced version, those of indices 0, 100 and so on to 900 fill the same gaps again.
        for (size_t old = 0; old < items.size(); ++old) {
            if (!used[old]) freed.push_back(forms[old]);
        }
        size_t take = 0;
        for (size_t i = 0; i < collection.size(); ++i) {
            if (next[i] != nullptr) continue;
            GUIListItemForm* form = freed[take++];
            // The form is hidden and its old item cleared before it gets the new index and item,
            // so it is shown again only once it is fully set.
            form->Hide();
            form->ClearItem();
            form->set_index(static_cast<int32_t>(i));
            form->SetItem(collection[i]);
            form->Show();
            next[i] = form;
        }
        const auto count = static_cast<int32_t>(next.size());
        int32_t x = 0;
        int32_t y = 0;
        const Corvel::GUIListGrid& grid = *screen.list;
        for (GUIListItemForm* form : next) {
            form->transform().set_localPosition(grid.GetPosition(x, y, count, 1.0f));
            // With 10 per line, form 9 sits at x 9, y 0 and form 10 at x 0, y 1. A limit of 0 or
            // less never wraps, leaving a single line.
            if (grid.maxPerLine > 0 && x + 1 >= grid.maxPerLine) {
                x = 0;
                ++y;
            } else {
                ++x;
            }
        }
        // A separate loop, so that every form already has its final position when the first
        // OnReposition runs.
        for (GUIListItemForm* form : next) form->OnReposition();
        // The old array becomes the next call's scratch space, so its storage is reused.
        forms.swap(next);
        items = collection;
    }
};

// The count is averaged over the iterations: 3,000 allocations in 1,000 passes show as 3. The
// starting count has to be read after the setup, or its allocations are included.
void Report(benchmark::State& state, int64_t before) {
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(BenchSupport::AllocationCount() - before),
                                                  benchmark::Counter::kAvgIterations);
}

void BM_ListResetUnchanged(benchmark::State& state) {
    Screen screen(static_cast<int32_t>(state.range(0)));
    // One untimed pass over the same items, so that one-off work of a first re-set stays out of
    // the count.
    screen.list->SetItems(screen.items.original);
    const int64_t before = BenchSupport::AllocationCount();
    for (auto _ : state) screen.list->SetItems(screen.items.original);
    Report(state, before);
}
BENCHMARK(BM_ListResetUnchanged)->Arg(1000)->Arg(100);

void BM_HandResetUnchanged(benchmark::State& state) {
    HandList hand(static_cast<int32_t>(state.range(0)));
    hand.Reset(hand.screen.items.original);
    const int64_t before = BenchSupport::AllocationCount();
    for (auto _ : state) {
        hand.Reset(hand.screen.items.original);
        // Makes the compiler treat the pass's writes to memory as observed, so they are not
        // optimised away.
        benchmark::ClobberMemory();
    }
    Report(state, before);
}
BENCHMARK(BM_HandResetUnchanged)->Arg(1000);

void BM_ListReset10Replaced(benchmark::State& state) {
    Screen screen(static_cast<int32_t>(state.range(0)));
    bool flip = false;
    // Runs both sets once untimed and ends on the original. The first timed pass flips to the
    // replaced set, so it too changes 10 items.
    screen.list->SetItems(screen.items.replaced);
    screen.list->SetItems(screen.items.original);
    const int64_t before = BenchSupport::AllocationCount();
    for (auto _ : state) {
        flip = !flip;
        screen.list->SetItems(flip ? screen.items.replaced : screen.items.original);
    }
    Report(state, before);
}
// With 100 items the same 10 replacements are a tenth of the list instead of a hundredth.
BENCHMARK(BM_ListReset10Replaced)->Arg(1000)->Arg(100);

void BM_HandReset10Replaced(benchmark::State& state) {
    HandList hand(static_cast<int32_t>(state.range(0)));
    bool flip = false;
    // Same order as in the list's benchmark, so both sides start timing from the original set with
    // both changes already made once.
    hand.Reset(hand.screen.items.replaced);
    hand.Reset(hand.screen.items.original);
    const int64_t before = BenchSupport::AllocationCount();
    for (auto _ : state) {
        flip = !flip;
        hand.Reset(flip ? hand.screen.items.replaced : hand.screen.items.original);
        benchmark::ClobberMemory();
    }
    Report(state, before);
}
BENCHMARK(BM_HandReset10Replaced)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
