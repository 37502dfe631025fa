/*
 * Keeps the player's owned parts and the bike being assembled in step with the server's profile.
 * Login fills the part list; each later reload merges changed rows, rebuilds the bike and then
 * decides which parts count as new. Commands carry part ids to the server and leave the local
 * lists alone until a reload brings the outcome. Events raised on the way may run handlers that
 * destroy this module, so the longer methods hold an `alive` handle and stop when it reads none.
 * Ids of new parts persist through the settings.
 */
#include "bike/profile_bike.h"

#include <algorithm>

#include "app/app.h"
#include "app/app_modules.h"
#include "app/db/db_item.h"
#include "app/stores/db_store.h"
#include "bike/bike_utils.h"
#include "core/json/json_list.h"
#include "core/json/json_values_utils.h"
#include "economy/rewards/rewards.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/lang/format.h"
#include "engine/reflect/module.h"
#include "server/game_server.h"
#include "server/game_server_command_info.h"
#include "server/server_command.h"
#include "server/server_command_utils.h"
#include "server/server_items.h"
#include "utility/collections/array_utils.h"

namespace Corvel::Brolt {

namespace {

// A missing key or a value that is not a list gives the shared empty list, so callers can loop
// over the result without a null check.
const Json::JsonList& ListOf(const Json::JsonObject& json, std::string_view key) {
    static const Json::JsonList empty;
    const Engine::Any* stored = json.Get(key);
    const Json::JsonList* list = stored ? stored->GetIfShared<Json::JsonList>() : nullptr;
    return list ? *list : empty;
}
// The list lives in the object: a temporary object would leave it dangling.
const Json::JsonList& ListOf(const Json::JsonObject&& json, std::string_view key) = delete;

// The owned parts of one type, in inventory order.
std::vector<std::shared_ptr<BikePartData>> PartsOfType(const std::vector<std::shared_ptr<BikePartData>>& parts,
                                                       const BikePartType* type) {
    std::vector<std::shared_ptr<BikePartData>> result;
    for (const auto& part : parts) {
        if (part->partType.get() == type) result.push_back(part);
    }
    return result;
}

}  // namespace

void ProfileBike::OnEnable() { App::reloadSettings.Add(this, &ProfileBike::LoadSettings); }

void ProfileBike::OnDisable() { App::reloadSettings.Remove(this, &ProfileBike::LoadSettings); }

void ProfileBike::LoadLoginResult(const Json::JsonObject& loginResult) {
    const Engine::Ref<ProfileBike> alive(this);
    // The parts go first because ClearNewParts checks ids against `partsById_`, which this call
    // rebuilds.
    LoadParts(loginResult);
    if (!alive) return;
    ClearNewParts();
}

void ProfileBike::LoadParts(const Json::JsonObject& loginResult) {
    ServerItems::SetItems<BikePartData>(ListOf(loginResult, "bikeParts"));
    BikePartListChanged();
}

// Drops new marks whose part is no longer owned: with marks a and b and owned parts b and c, a
// goes. The ids are collected first so that the set is not changed while it is walked, and
// settings are saved only if something went.
void ProfileBike::ClearNewParts() {
    std::vector<std::string> gone;
    for (const std::string& id : newPartIds_) {
        if (!partsById_.contains(id)) gone.push_back(id);
    }
    for (const std::string& id : gone) newPartIds_.Remove(id);
    if (!gone.empty()) SaveSettings();
}

// Rebuilds the sorted list and the id index from the registry, both sharing the same part objects.
// The sort is stable, so parts that compare equal keep the registry's order.
void ProfileBike::BikePartListChanged() {
    bikeParts_ = ServerItems::GetItems<BikePartData>();
    std::stable_sort(bikeParts_.begin(), bikeParts_.end(),
                     [](const std::shared_ptr<BikePartData>& a, const std::shared_ptr<BikePartData>& b) {
                         return BikeUtils::InverseCompareBikeParts(*a, *b) < 0;
                     });
    partsById_.clear();
    for (const auto& part : bikeParts_) partsById_[part->id()] = part;
    // Comes last for two reasons: handlers calling GetPart see the new index, and nothing here
    // touches the module after a handler may have destroyed it.
    partsChanged.Invoke();
}

// The order matters: parts are merged before the bike looks them up by id, and new marks are
// settled last because they depend on both the merged parts and the rebuilt bike.
void ProfileBike::Reload(const ProfileReloadData& reloadData) {
    const Engine::Ref<ProfileBike> alive(this);
    // The lists are the caller's: a handler below may change them, so each set is held.
    const std::vector<Json::HashPtr> customChanges = reloadData.customChangesList;
    for (const Json::HashPtr& changes : customChanges) {
        if (changes) MergeParts(*changes);
        if (!alive) return;
    }
    // The player's choice is replaced on a full reset or when a change set names the current bike.
    // A change that only brings parts leaves the choice in place.
    bool resetCurrent = reloadData.reset;
    if (!resetCurrent) {
        for (const Json::HashPtr& changes : reloadData.profileChangesList) {
            if (changes && changes->Get("currentBikeData") != nullptr) resetCurrent = true;
        }
    }
    // Taken out of `reloadData` before the bike loads, because that raises `bikeChanged` and a
    // handler may alter the caller's data. The shared pointer keeps the profile alive while it is
    // read by reference.
    const bool reset = reloadData.reset;
    const std::shared_ptr<const ServerProfileData> profile = reloadData.profileDataPtr();
    LoadCurrentBike(resetCurrent, profile->data());
    if (!alive) return;
    CheckNewBikeParts(reset);
}

void ProfileBike::MergeParts(const Json::JsonObject& changes) {
    // The registry announces every record it adds, reloads or drops, and a handler may
    // destroy this module; the lists are copies for the same reason.
    const Engine::Ref<ProfileBike> alive(this);
    bool changed = false;
    const Json::JsonList updated = ListOf(changes, "updatedBikeParts");
    for (const Engine::Any& value : updated) {
        const Json::JsonObjectPtr row = Json::ToJsonObjectPtr(value);
        if (!row) continue;
        ServerItems::UpdateItem<BikePartData>(row);
        changed = true;
        if (!alive) return;
    }
    // Removals follow updates, so an id found in both lists ends with its removal.
    const Json::JsonList removed = ListOf(changes, "removedBikeParts");
    for (const Engine::Any& value : removed) {
        std::string id;
        if (!Json::JsonValuesUtils::ConvertToString(value, id)) continue;
        ServerItems::RemoveItem<BikePartData>(id);
        changed = true;
        if (!alive) return;
    }
    // One rebuild covers the whole change set, instead of a sort and an event per row; a set with
    // no usable rows raises no `partsChanged`.
    if (changed) BikePartListChanged();
}

void ProfileBike::LoadCurrentBike(bool resetCurrent, const Json::JsonObject& data) {
    const Json::JsonObjectPtr record = Json::JsonValuesUtils::GetChild<Json::JsonObjectPtr>(data, "currentBikeData");
    std::unordered_map<const BikePartType*, std::string> ids;
    for (const Engine::Ref<BikePartType>& type : DB::DBList::GetItems<BikePartType>()) {
        // The record maps type names to part ids, so a type named Frame reads its id under the key
        // Frame. Without a record, each type is given an empty id.
        ids[type.get()] = record ? Json::JsonValuesUtils::GetString(record, type->name()) : std::string();
    }
    // Only this call passes `unsavedTypes_`, so the set goes on describing the gaps in the
    // server's record and not those of the player's choice rebuilt below.
    profileBikeData = CreateProfileBikeData(ids, &unsavedTypes_);
    if (resetCurrent || !currentBikeData) {
        // A separate bike holding the same parts: changing the current one must not change
        // `profileBikeData`, against which SaveCurrentBike compares it.
        auto bike = std::make_shared<BikeData>();
        for (const auto& part : profileBikeData->parts) bike->SetPart(part);
        currentBikeData = std::move(bike);
    } else {
        // The player's choice stays, with the freshly loaded part objects.
        std::unordered_map<const BikePartType*, std::string> held;
        for (const Engine::Ref<BikePartType>& type : DB::DBList::GetItems<BikePartType>()) {
            const std::shared_ptr<BikePartData> part = currentBikeData->GetPart(type.get());
            held[type.get()] = part ? part->id() : std::string();
        }
        // A held part that is no longer owned is replaced here by a random owned one of its type.
        currentBikeData = CreateProfileBikeData(held);
    }
    UpdateCurrentBikeData();
}

// Each type takes the owned part matching both id and type, else a random owned part of that type,
// which is reported in `substituted`. A type with no owned part stays off the bike and is not
// reported.
std::shared_ptr<BikeData> ProfileBike::CreateProfileBikeData(
    const std::unordered_map<const BikePartType*, std::string>& ids,
    std::unordered_set<const BikePartType*>* substituted) const {
    auto bike = std::make_shared<BikeData>();
    if (substituted != nullptr) substituted->clear();
    for (const Engine::Ref<BikePartType>& type : DB::DBList::GetItems<BikePartType>()) {
        const auto found = ids.find(type.get());
        // The second branch is a temporary, so the conditional yields a temporary string in both
        // cases; binding it to a const reference keeps it alive for the loop body.
        const std::string& id = found != ids.end() ? found->second : std::string();
        std::shared_ptr<BikePartData> part;
        for (const auto& owned : bikeParts_) {
            if (owned->id() == id && owned->partType.get() == type.get()) {
                part = owned;
                break;
            }
        }
        if (!part) {
            Engine::Log::Info(Engine::Format("Missing {0} part: {1}", type->name(), id));
            part = Utils::ArrayUtils::RandomItem(PartsOfType(bikeParts_, type.get()));
            if (!part) continue;
            if (substituted != nullptr) substituted->insert(type.get());
        }
        bike->SetPart(part);
    }
    return bike;
}

// Stats and perks are derived from the bike here, so code that changes `currentBikeData` has to
// call this to refresh them. Sorting by name makes their order independent of how they were
// calculated.
void ProfileBike::UpdateCurrentBikeData() {
    if (!currentBikeData) currentBikeData = std::make_shared<BikeData>();
    currentBikeStats_ = BikeUtils::CalculateBikeStats(*currentBikeData);
    std::stable_sort(currentBikeStats_.begin(), currentBikeStats_.end(),
                     [](const std::shared_ptr<StatData>& a, const std::shared_ptr<StatData>& b) {
                         return a->statInfo()->name() < b->statInfo()->name();
                     });
    currentBikePerks_ = BikeUtils::CalculateBikePerks(*currentBikeData);
    std::stable_sort(currentBikePerks_.begin(), currentBikePerks_.end(),
                     [](const std::shared_ptr<PerkData>& a, const std::shared_ptr<PerkData>& b) {
                         return a->statInfo()->name() < b->statInfo()->name();
                     });
    bikeChanged.Invoke();
}

// With parts A and B seen and A, B and C owned, C is marked new, and unmarked again below if it is
// on the bike. On a reset nothing is marked and the whole collection simply becomes seen.
void ProfileBike::CheckNewBikeParts(bool reset) {
    const Engine::Ref<ProfileBike> alive(this);
    // Copies: marking a part raises its `updated`, whose handlers may change anything.
    const std::vector<std::shared_ptr<BikePartData>> owned = bikeParts_;
    if (!reset) {
        for (const auto& part : owned) {
            // The set compares objects, not ids, so a part counts as seen only while the registry
            // hands out the same object for it.
            if (!seenParts_.contains(part)) MarkAsUnviewed(*part);
            if (!alive) return;
        }
    }
    // Replaced after the loop, which still needs the previous set. It shares ownership, so a
    // removed part lives at least until the next check.
    seenParts_ = std::unordered_set<std::shared_ptr<BikePartData>>(owned.begin(), owned.end());
    if (!currentBikeData) return;
    const std::vector<std::shared_ptr<BikePartData>> onBike = currentBikeData->parts;
    for (const auto& part : onBike) {
        MarkAsViewed(*part);
        if (!alive) return;
    }
}

// Gives null for an id that is not owned.
std::shared_ptr<BikePartData> ProfileBike::GetPart(std::string_view id) const {
    const auto found = partsById_.find(std::string(id));
    return found != partsById_.end() ? found->second : nullptr;
}

bool ProfileBike::IsNew(const BikePartData& part) const { return newPartIds_.Contains(part.id()); }

void ProfileBike::MarkAsUnviewed(BikePartData& part) {
    // Add reports whether the id was absent, so a repeated call neither saves nor raises anything.
    // MarkAsChanged comes last: its handlers already get the new answer from IsNew, and may
    // destroy this module.
    if (!newPartIds_.Add(part.id())) return;
    SaveSettings();
    part.MarkAsChanged();
}

void ProfileBike::MarkAsViewed(BikePartData& part) {
    if (!newPartIds_.Remove(part.id())) return;
    SaveSettings();
    part.MarkAsChanged();
}

void ProfileBike::LoadSettings() {
    DB::DBSettingsUtils::LoadSettings(this, [this](const std::shared_ptr<Json::Hash>& settings) {
        // Cleared before the null check, so absent settings leave no marks from an earlier load.
        // Ids are then added directly, since MarkAsUnviewed would save the settings again while
        // they are being read.
        newPartIds_.Clear();
        if (!settings) return;
        for (const Engine::Any& value : ListOf(*settings, "newParts")) {
            std::string id;
            if (Json::JsonValuesUtils::ConvertToString(value, id)) newPartIds_.Add(id);
        }
    });
}

void ProfileBike::SaveSettings() {
    // Committed to the saved copy only: the stores are written when the application
    // pauses, resumes or quits.
    DB::DBSettingsUtils::SaveSettings(this, [this](const std::shared_ptr<Json::Hash>& settings) {
        if (!settings) return;
        // Built afresh from the whole set, so ids that have lost their mark disappear from the
        // saved list too.
        auto list = std::make_shared<Json::JsonList>();
        for (const std::string& id : newPartIds_) list->push_back(Engine::Any(id));
        settings->SetValue("newParts", Engine::Any(std::move(list)));
    });
}

// Picks each type independently from the owned parts and returns a new bike, leaving the current
// one untouched. Types without owned parts stay empty.
std::shared_ptr<BikeData> ProfileBike::CreateRandomBikeData() const {
    auto bike = std::make_shared<BikeData>();
    for (const Engine::Ref<BikePartType>& type : DB::DBList::GetItems<BikePartType>()) {
        if (auto part = Utils::ArrayUtils::RandomItem(PartsOfType(bikeParts_, type.get()))) bike->SetPart(part);
    }
    return bike;
}

void ProfileBike::SaveCurrentBike() {
    if (!currentBikeData) return;
    std::vector<std::shared_ptr<BikePartData>> changed;
    for (const Engine::Ref<BikePartType>& type : DB::DBList::GetItems<BikePartType>()) {
        const std::shared_ptr<BikePartData> part = currentBikeData->GetPart(type.get());
        if (!part) continue;
        // A part standing in for one the server does not name is not saved yet.
        const std::shared_ptr<BikePartData> recorded = profileBikeData && !unsavedTypes_.count(type.get())
                                                           ? profileBikeData->GetPart(type.get())
                                                           : std::shared_ptr<BikePartData>();
        if (part != recorded) changed.push_back(part);
    }
    if (!changed.empty()) EquipParts(changed);
}

void ProfileBike::EquipParts(const std::vector<std::shared_ptr<BikePartData>>& parts) {
    SendCommand(equipBikePartCommand, "partIds", IdList(parts), false);
}

void ProfileBike::UpgradePart(const BikePartData& part) {
    SendCommand(upgradeBikePartCommand, "partId", Engine::Any(part.id()), false);
}

void ProfileBike::DisassemblePart(const BikePartData& part) {
    SendCommand(disassembleBikePartCommand, "partId", Engine::Any(part.id()), true);
}

void ProfileBike::DisassembleParts(const std::vector<std::shared_ptr<BikePartData>>& parts) {
    SendCommand(disassembleBikePartsCommand, "partIds", IdList(parts), true);
}

// Null entries are skipped, so the list sent may be shorter than the one given.
Engine::Any ProfileBike::IdList(const std::vector<std::shared_ptr<BikePartData>>& parts) {
    auto ids = std::make_shared<Json::JsonList>();
    for (const auto& part : parts) {
        if (part) ids->push_back(Engine::Any(part->id()));
    }
    return Engine::Any(std::move(ids));
}

// Without a server or a command item the request is logged and dropped; the caller gets no result.
// `disassembles` decides whether the end of the command is handled here.
void ProfileBike::SendCommand(const Engine::Ref<GameServerCommandInfo>& commandInfo, std::string_view key,
                              Engine::Any value, bool disassembles) {
    GameServer* server = GameServer::instance();
    if (server == nullptr || !commandInfo) {
        Engine::Log::Error(server == nullptr ? "No game server for a bike command" : "No bike command item");
        return;
    }
    const Server::ServerCommandPtr command = server->CreateCommand(*commandInfo);
    command->data->SetValue(key, std::move(value));
    if (disassembles) {
        // The callback needs nothing of this module: the event is static and the rewards
        // module is looked up when the command ends.
        command->argumentedCallback = [](std::shared_ptr<Server::ServerCommand> finished) {
            // `partsRemoved` is raised only when the result flag is set, while the rewards module,
            // if present, receives the finished command either way.
            if (ServerCommandUtils::GetResultFlag(*finished)) partsRemoved.Invoke();
            if (Rewards* rewards = AppModules::GetInstance<Rewards>()) rewards->ShowRewardDataFromCommand(finished);
        };
    }
    // Started last, once the data and the callback are in place.
    command->start();
}

// The four command items are exposed as fields because nothing in this module's methods assigns
// them; one left unset makes SendCommand log an error.
void ProfileBike::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<ProfileBike>(module, "Corvel.Brolt.ProfileBike")
        .Base<Engine::Behaviour>()
        .Field("equipBikePartCommand", &ProfileBike::equipBikePartCommand)
        .Field("disassembleBikePartCommand", &ProfileBike::disassembleBikePartCommand)
        .Field("disassembleBikePartsCommand", &ProfileBike::disassembleBikePartsCommand)
        .Field("upgradeBikePartCommand", &ProfileBike::upgradeBikePartCommand);
}

}  // namespace Corvel::Brolt
