// The localised text table: 1,000 look-ups by key that hit a text of the current language,
// fall back to the English text or miss (giving the key), each against a bare
// std::unordered_map doing the same look-up and copy; and a language switch that refills
// the table from both languages' texts and re-notifies 1,000 enabled item-text
// translators, each read by a receiver, against a bare refill of a map from the same JSON
// texts and 1,000 callbacks that each look their text up.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/db/binding/data_translator_db_item_value.h"
#include "app/db/db_text.h"
#include "app/db/db_text_utils.h"
#include "binding/data_receiver.h"
#include "binding/data_source.h"
#include "binding/delegates/property_delegate.h"
#include "core/json/hash.h"
#include "core/json/json_values_utils.h"
#include "engine/core/component_factory.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/reflect/registry.h"
#include "engine/resources/resource_store.h"
#include "utility/reflection/corvel_types.h"

namespace {

using Corvel::DB::DBText;
using Corvel::DB::DBTextUtils;

constexpr int32_t kKeys = 2000;  // English has them all, Russian the first half
constexpr int32_t kLookups = 1000;
constexpr int32_t kTranslators = 1000;

// Stands for a screen's data source: it hands out one database item through the property
// registered as "item", which the translator's delegate looks up by that name. The benchmark sets
// item_ directly, before the node is activated.
class Holder : public Corvel::Binding::DataSource {
public:
    Engine::Ref<Corvel::DB::IDBItem> item() const { return item_; }
    Engine::Ref<Corvel::DB::IDBItem> item_;
};

// The end of the notification chain: on each update it copies the translator's current text into
// shown, so a language switch pays for reading the text as well as for the call. The translator
// pointer has to be set before the node is activated.
class Label : public Corvel::Binding::DataReceiver {
public:
    Corvel::DB::Binding::DataTranslatorDBItemText* translator = nullptr;
    std::string shown;

protected:
    void GetDataSources(IDataSourceApplier& applier) override { applier.ApplyDataSource(translator); }
    void OnUpdateReceiver() override { shown = translator->text(); }
};

// Key(7) is "Item7@Title": the name of an item and the field to show. The item files are named to
// match.
std::string Key(int32_t i) { return "Item" + std::to_string(i) + "@Title"; }

// Writes a small game data tree into a temporary directory and deletes it again when destroyed.
// The two language texts also stay in memory, so that the bare map is filled from the same JSON
// that the text table loads from disk.
struct Tree {
    std::filesystem::path root;
    std::string english;
    std::string russian;

    Tree() {
        // The process id keeps two runs at the same time out of each other's directory.
        root = std::filesystem::temp_directory_path() / ("corvel_bench_text_" + std::to_string(::getpid()));
        std::filesystem::create_directories(root / "Languages");
        english = "{";
        russian = "{";
        for (int32_t i = 0; i < kKeys; ++i) {
            // The comma goes before every entry but the first. Entry 3 is "Item3@Title":"Title
            // number 3"; keys from 1000 up get no Russian text, which makes them the fallback
            // cases.
            english += (i ? ",\"" : "\"") + Key(i) + "\":\"Title number " + std::to_string(i) + "\"";
            if (i < kKeys / 2) russian += (i ? ",\"" : "\"") + Key(i) + "\":\"Название " + std::to_string(i) + "\"";
        }
        english += "}";
        russian += "}";
        Write("Languages/English@Text.txt", english);
        Write("Languages/Russian@Text.txt", russian);
        std::string items = "[";
        for (const char* name : {"English", "Russian"}) {
            Write(std::string("Languages/") + name + ".json",
                  std::string(R"([{"type": "Corvel.DB.LanguageInfo,Corvel.Brolt", "name": ")") + name + "\"}]");
        }
        // Items whose titles the translators show: the first kTranslators keys.
        for (int32_t i = 0; i < kTranslators; ++i) {
            const std::string name = "Item" + std::to_string(i);
            Write("Items/" + name + ".json", R"([{"type": "Corvel.DB.DBItem,Corvel.Brolt", "name": ")" + name + "\"}]");
            // Index entry of the item: Item5 gets the path "Items/Item5", without the extension,
            // and the guid "i5".
            items += R"({"name": ")" + name + R"(", "path": "Items/)" + name + R"(", "guid": "i)" + std::to_string(i) +
                     "\"},";
        }
        // Every item entry above ends in a comma, so these two have to come last to close the
        // array as valid JSON.
        items += R"({"name": "English", "path": "Languages/English", "guid": "e"},
                    {"name": "Russian", "path": "Languages/Russian", "guid": "r"}])";
        Write("DBLoader.json", R"([{"type": "Corvel.DB.DBLoaderResources,Corvel.Brolt", "name": "DBLoader"}])");
        Write("DBLoader@Data.json",
              R"([{"type": "Corvel.DB.DBLoaderResourcesData,Corvel.Brolt", "fields": {"items": )" + items + "}}]");
    }
    ~Tree() {
        // The error_code overload reports a failed removal without throwing, which a destructor
        // must not do.
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    void Write(const std::string& path, const std::string& text) const {
        // Creates the parent directory first, since opening an output file does not create missing
        // directories.
        std::filesystem::create_directories((root / path).parent_path());
        std::ofstream(root / path) << text;
    }
};

const Tree& TheTree() {
    // Built on the first call and destroyed at normal program exit, which also removes the
    // directory. Both sides of the comparison share it.
    static const Tree tree;
    return tree;
}

Engine::TestPlayer& Player() {
    // Made once on the first call and never deleted, so the types are registered a single time and
    // the benchmarks share one player, with Russian as its current language.
    static Engine::TestPlayer* player = [] {
        Corvel::RegisterCorvelTypes();
        Engine::Reflect::Registry::RegisterLibrary("text bench", [] {
            Engine::Reflect::Module& module = Engine::Reflect::Registry::DefineModule("TextBench");
            Engine::ComponentClass<Holder>(module, "TextBench.Holder")
                .Base<Corvel::Binding::DataSource>()
                .Property("item", &Holder::item);
            Engine::ComponentClass<Label>(module, "TextBench.Label").Base<Corvel::Binding::DataReceiver>();
        });
        auto* made = new Engine::TestPlayer();
        // The data root has to be set before the language is asked for, because the language
        // records lie in that tree.
        made->context().resources().set_dataRoot(TheTree().root);
        DBText::SetCurrentLanguage(DBText::GetLanguage("Russian"));
        return made;
    }();
    return *player;
}

// The same table as a bare map: English, then the other language over it.
std::unordered_map<std::string, std::string> Fill(const std::string& english, const std::string& other) {
    std::unordered_map<std::string, std::string> table;
    for (const std::string* text : {&english, &other}) {
        // Parsing is part of every fill, so the bare language switch pays for reading the JSON
        // too.
        const Corvel::Json::HashPtr parsed = Corvel::Json::Hash::FromString(*text);
        for (const auto& [key, value] : *parsed) {
            std::string form;
            Corvel::Json::JsonValuesUtils::TryGetTextForm(value, form);
            // Assignment lets the second text replace the first: Item5@Title ends as the Russian
            // text, while Item1500@Title, absent there, keeps "Title number 1500".
            table[key] = std::move(form);
        }
    }
    return table;
}

// Keys of the look-ups: hits in Russian, English fallbacks, misses.
std::vector<std::string> Keys(int32_t from, int32_t to) {
    std::vector<std::string> keys;
    // 7919 shares no factor with 1000 or 2000, so the keys come in scattered order without
    // repeats. From 1000 to 2000, the first are Item1000, Item1919 and Item1838.
    for (int32_t i = 0; i < kLookups; ++i) keys.push_back(Key(from + (i * 7919) % (to - from)));
    return keys;
}

void Ours(benchmark::State& state, const std::vector<std::string>& keys) {
    // Called before the loop so that the player's setup is not timed.
    Player();
    for (auto _ : state) {
        for (const std::string& key : keys) {
            std::string text = DBTextUtils::Localize(key);
            benchmark::DoNotOptimize(text);
        }
    }
}

void Bare(benchmark::State& state, const std::vector<std::string>& keys) {
    // Filled once and shared by the three bare look-up benchmarks.
    static const std::unordered_map<std::string, std::string> table = Fill(TheTree().english, TheTree().russian);
    for (auto _ : state) {
        for (const std::string& key : keys) {
            const auto found = table.find(key);
            // Copies the text, or the key on a miss, to match the string that Localize gives back.
            std::string text = found != table.end() ? found->second : key;
            benchmark::DoNotOptimize(text);
        }
    }
}

// The three ranges decide the case: 0 to 999 is in both languages, 1000 to 1999 in English alone,
// and 2000 to 3999 in neither.
void BM_TextHit(benchmark::State& state) { Ours(state, Keys(0, kKeys / 2)); }
void BM_BareMapHit(benchmark::State& state) { Bare(state, Keys(0, kKeys / 2)); }
void BM_TextFallback(benchmark::State& state) { Ours(state, Keys(kKeys / 2, kKeys)); }
void BM_BareMapFallback(benchmark::State& state) { Bare(state, Keys(kKeys / 2, kKeys)); }
void BM_TextMiss(benchmark::State& state) { Ours(state, Keys(kKeys, 2 * kKeys)); }
void BM_BareMapMiss(benchmark::State& state) { Bare(state, Keys(kKeys, 2 * kKeys)); }

void BM_LanguageSwitch1000(benchmark::State& state) {
    Player();
    Engine::SceneNode& node = Engine::SceneNode::Create("Screen");
    // The node stays inactive until every translator has its delegate and every label its
    // translator.
    node.SetActive(false);
    std::vector<Label*> labels;
    for (int32_t i = 0; i < kTranslators; ++i) {
        auto& holder = node.AddComponent<Holder>();
        holder.item_ = Corvel::DB::DBList::GetItem("Item" + std::to_string(i));
        auto& translator = node.AddComponent<Corvel::DB::Binding::DataTranslatorDBItemText>();
        // All the holders sit on one node, so each translator is bound to its own holder by
        // reference.
        translator._itemProperty =
            Corvel::Delegates::PropertyDelegate::Create(Engine::Ref<Engine::Object>(&holder), "item");
        auto& label = node.AddComponent<Label>();
        label.translator = &translator;
        labels.push_back(&label);
    }
    node.SetActive(true);
    const auto english = DBText::GetLanguage("English");
    const auto russian = DBText::GetLanguage("Russian");
    bool flip = false;
    for (auto _ : state) {
        // Russian is current on entry, so starting with English makes every iteration a real
        // change of language.
        DBText::SetCurrentLanguage(flip ? russian : english);
        flip = !flip;
    }
    benchmark::DoNotOptimize(labels.back()->shown);
    state.counters["shown"] = static_cast<double>(labels.size());
    Engine::Object::DestroyImmediate(Engine::Ref<Engine::Object>(&node));
    // An odd number of iterations ends in English. Going back to Russian gives the next benchmark,
    // or the next call of this one, the state it expects.
    DBText::SetCurrentLanguage(russian);
}

void BM_BareLanguageSwitch1000(benchmark::State& state) {
    const Tree& tree = TheTree();
    std::unordered_map<std::string, std::string> table;
    std::vector<std::string> shown(kTranslators);
    std::vector<std::function<void()>> listeners;
    for (int32_t i = 0; i < kTranslators; ++i) {
        // The listeners refer to the table itself, which each iteration refills by assignment, so
        // the references stay valid. The index and key are copied because they end with the loop
        // pass.
        listeners.push_back([&table, &shown, i, key = Key(i)] {
            const auto found = table.find(key);
            shown[static_cast<size_t>(i)] = found != table.end() ? found->second : key;
        });
    }
    const std::string empty = "{}";
    bool flip = false;
    for (auto _ : state) {
        // The empty object adds no entries, so this alternates between English alone and Russian
        // over English: listener 5 shows "Title number 5", then the Russian title.
        table = Fill(tree.english, flip ? tree.russian : empty);
        flip = !flip;
        for (const auto& listener : listeners) listener();
    }
    benchmark::DoNotOptimize(shown.back());
}

BENCHMARK(BM_TextHit);
BENCHMARK(BM_BareMapHit);
BENCHMARK(BM_TextFallback);
BENCHMARK(BM_BareMapFallback);
BENCHMARK(BM_TextMiss);
BENCHMARK(BM_BareMapMiss);
BENCHMARK(BM_LanguageSwitch1000);
BENCHMARK(BM_BareLanguageSwitch1000);

}  // namespace

BENCHMARK_MAIN();
