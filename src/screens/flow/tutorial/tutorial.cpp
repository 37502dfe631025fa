/*
 * Keeps two kinds of tutorial progress: level completion copied from the server profile, and hint
 * usage counts kept in local stores. Init builds one entry per level and per hint from the item
 * database, so it has to run before Reload or any lookup has something to work on. Reload then
 * overwrites the completion flags and rereads the counts, while the settings event rereads the
 * counts alone. Choosing the next level is a scan over the entries at each call, so no cursor has
 * to be kept in step with the profile.
 */
#include "screens/flow/tutorial/tutorial.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "app/app.h"
#include "app/app_modules.h"
#include "app/db/db_text_utils.h"
#include "core/json/hash.h"
#include "core/json/json_values_utils.h"
#include "engine/core/component_factory.h"
#include "engine/lang/any.h"
#include "engine/reflect/module.h"
#include "race/track/ride_scene_info.h"
#include "server/game_server_command_info.h"

namespace Corvel::Brolt {

namespace {

constexpr std::string_view kCountKey = "count";

}  // namespace

// ---- levels

IPlayableModuleBase* TutorialLevelInfo::GetModule() const { return AppModules::GetInstance<Tutorial>(); }

// Goes from the level to the module's entry and hands out the completion object inside it, under
// the entry's own reference count. Whoever holds the result therefore keeps the whole entry alive.
std::shared_ptr<ICompletableEntry> TutorialLevelInfo::GetEntry() const {
    const Tutorial* module = AppModules::GetInstance<Tutorial>();
    if (module == nullptr) return nullptr;
    std::shared_ptr<TutorialLevelEntry> entry = module->GetLevelEntry(this);
    if (entry == nullptr) return nullptr;
    // Shares the entry's ownership: the completion lives inside it.
    ICompletableEntry* completion = &entry->completion();
    // The completion's address has to be taken before this move, which leaves `entry` empty.
    return std::shared_ptr<ICompletableEntry>(std::move(entry), completion);
}

// A completed level is not playable again through this check, even while it stays unlocked.
bool TutorialLevelEntry::canPlay() const { return LocakableUtils::IsUnlocked(item().get()) && !_completed; }

std::string TutorialLevelEntry::title() const { return DB::DBTextUtils::GetTitle(item().get()); }

// ---- hints

bool TutorialActionEntry::canUse() const {
    const TutorialActionInfo* hint = item().get();
    // With the default maximum of 1, a count of 0 passes and a count of 1 does not. A maximum of 0
    // means the hint can never be used.
    return hint != nullptr && currentUsageCount < hint->maxUsageCount;
}

// ---- the module

void Tutorial::Init() {
    for (const Engine::Ref<TutorialLevelInfo>& level : DB::DBList::GetItems<TutorialLevelInfo>()) {
        if (level) AddItemEntry(std::make_shared<TutorialLevelEntry>(level));
    }
    // The hint list is rebuilt from scratch, so a second Init does not list a hint twice.
    _tutorialActions.clear();
    for (const Engine::Ref<TutorialActionInfo>& hint : DB::DBList::GetItems<TutorialActionInfo>()) {
        // Hint and entry are stored as a pair and the entry is never null, which is why the loops
        // below dereference it without a check.
        if (hint) _tutorialActions.emplace_back(hint, std::make_shared<TutorialActionEntry>(hint));
    }
    // New entries start at 0, so the stored counts are read before anyone can ask whether a hint
    // may be used.
    LoadTutorialActions();
}

void Tutorial::Awake() {
    // The first live module keeps the slot; a second one waking up does not replace it.
    if (!_instance) _instance = Engine::Ref<Tutorial>(this);
    PlayableModule::Awake();
}

void Tutorial::OnEnable() { App::reloadSettings.Add(this, &Tutorial::OnReloadSettings); }

void Tutorial::OnDisable() { App::reloadSettings.Remove(this, &Tutorial::OnReloadSettings); }

void Tutorial::OnDestroy() {
    // A module that never held the slot must not empty it when it goes away.
    if (_instance.get() == this) _instance = {};
}

// Locked levels are passed over and do not end the search: with A completed, B locked and C
// unlocked but not completed, the result is C.
const TutorialLevelInfo* Tutorial::currentLevelInfo() const {
    for (const std::shared_ptr<TutorialLevelEntry>& entry : entries()) {
        if (entry != nullptr && entry->canPlay()) return entry->item().get();
    }
    return nullptr;
}

bool Tutorial::allLevelsCompleted() const {
    return std::all_of(entries().begin(), entries().end(), [](const std::shared_ptr<TutorialLevelEntry>& entry) {
        // Locked levels count as done here, matching what currentLevelInfo skips: with A completed
        // and B locked this is true, and there is no current level either.
        return entry == nullptr || entry->completed() || !LocakableUtils::IsUnlocked(entry->item().get());
    });
}

void Tutorial::StartNextTutorialLevel(std::function<void(bool)> done) {
    if (const TutorialLevelInfo* level = currentLevelInfo()) {
        Play(level, true, std::move(done));
    } else if (done) {
        // A caller waiting for an answer gets one even when no race can start. The check above
        // matters because calling an empty std::function throws.
        done(false);
    }
}

std::shared_ptr<TutorialLevelEntry> Tutorial::GetLevelEntry(const TutorialLevelInfo* level) const {
    for (const std::shared_ptr<TutorialLevelEntry>& entry : entries()) {
        if (entry != nullptr && entry->item().get() == level) return entry;
    }
    return nullptr;
}

std::shared_ptr<TutorialActionEntry> Tutorial::GetActionEntry(const TutorialActionInfo* info) const {
    // Without this check a null argument would match a listed hint whose reference has gone empty.
    if (info == nullptr) return nullptr;
    for (const auto& [hint, entry] : _tutorialActions) {
        if (hint.get() == info) return entry;
    }
    return nullptr;
}

void Tutorial::Reload(bool reset, const ServerProfileData& data) {
    (void)reset;
    for (const std::shared_ptr<TutorialLevelEntry>& entry : entries()) {
        // A level the profile does not mention reads as not completed, so a reload can also take
        // back a completion set earlier.
        if (entry != nullptr) entry->set_completed(data.GetBool(entry->GetItemKey("isCompleted"), false));
    }
    LoadTutorialActions();
}

void Tutorial::LoadTutorialActions() {
    for (const auto& [hint, entry] : _tutorialActions) {
        // Declared inside the loop so that each hint starts from 0; a load that never calls back
        // cannot inherit the previous hint's count.
        int32_t count = 0;
        // The callback writes to a local by reference and the result is used right after, so it
        // has to run before LoadSettings returns.
        DB::DBSettingsUtils::LoadSettings(hint.get(), [&count](const std::shared_ptr<Json::Hash>& settings) {
            // A count that is no integer, or a negative one, is a damaged store: the hint starts over.
            count = settings ? Json::JsonValuesUtils::GetInt32(*settings, kCountKey, 0) : 0;
        });
        entry->currentUsageCount = std::max(count, 0);
    }
}

void Tutorial::SaveActionEntry(const TutorialActionEntry& entry) {
    // Copied out so that the callback holds the number itself and does not depend on the entry
    // still being there.
    const int32_t count = entry.currentUsageCount;
    // Saved at once: a hint shown and then killed before the next pause must stay counted.
    DB::DBSettingsUtils::SaveSettings(entry.item().get(), true, [count](const std::shared_ptr<Json::Hash>& settings) {
        if (settings) settings->SetValue(kCountKey, Engine::Any(count));
    });
}

void Tutorial::SyncTutorialActions() {
    for (const auto& [hint, entry] : _tutorialActions) {
        // A zero count needs no write, because loading a store without the key gives 0 as well.
        if (entry->currentUsageCount != 0) SaveActionEntry(*entry);
    }
}

// ---- registration

void TutorialLevelInfo::DescribeType(Engine::Reflect::Module& module) {
    Engine::AssetClass<TutorialLevelInfo>(module, "Corvel.Brolt.TutorialLevelInfo")
        .Base<DB::DBItem>()
        .Interface<ICompletable>()
        .Field("lockItems", &TutorialLevelInfo::_lockItems);
}

void TutorialLevelEntry::DescribeType(Engine::Reflect::Module& module) {
    using T = TutorialLevelEntry;
    module.Class<T>("Corvel.Brolt.TutorialLevelEntry")
        .Property("completed", &T::completed)
        .Property("index", &T::index)
        .Property("minBikePower", &T::minBikePower)
        .Property("canPlay", &T::canPlay)
        .Property("title", &T::title);
}

void TutorialActionInfo::DescribeType(Engine::Reflect::Module& module) {
    Engine::AssetClass<TutorialActionInfo>(module, "Corvel.Brolt.TutorialActionInfo")
        .Base<DB::DBItemWithStorage>()
        .Field("maxUsageCount", &TutorialActionInfo::maxUsageCount);
}

void TutorialActionEntry::DescribeType(Engine::Reflect::Module& module) {
    using T = TutorialActionEntry;
    module.Class<T>("Corvel.Brolt.TutorialActionEntry")
        .Field("currentUsageCount", &T::currentUsageCount)
        .Property("canUse", &T::canUse);
}

void Tutorial::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<Tutorial>(module, "Corvel.Brolt.Tutorial")
        .Base<Engine::Behaviour>()
        .Field("roomInfo", &Tutorial::roomInfo_)
        .Field("startRideCommand", &Tutorial::startRideCommand_)
        .Field("finishRideCommand", &Tutorial::finishRideCommand_)
        .Field("canShowMenuIfLocked", &Tutorial::canShowMenuIfLocked)
        .Property("allLevelsCompleted", &Tutorial::allLevelsCompleted)
        .Method("StartNextTutorialLevel", static_cast<void (Tutorial::*)()>(&Tutorial::StartNextTutorialLevel));
}

}  // namespace Corvel::Brolt
