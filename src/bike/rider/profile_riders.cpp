/*
 * Holds the player's suit and style choices beside the ones the profile names, and sends the
 * differences to the server. Awake makes the suit entries, which Reload then fills from the
 * profile. Setters change only the current side, and whatever differs from the profile side counts
 * as a change for SaveSuits. The profile side moves only in Reload, so an edit stays pending until
 * the server's answer arrives there.
 */
#include "bike/rider/profile_riders.h"

#include <vector>

#include "app/db/json_db_item_utils.h"
#include "core/json/json_base_utils.h"
#include "core/json/json_list.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/reflect/module.h"
#include "server/game_server.h"
#include "server/game_server_command_info.h"

namespace Corvel::Brolt {

namespace {

// Null gets key 0, but GetSuitEntry returns before looking up a null suit.
int32_t KeyOf(const RiderSuitInfo* info) { return info != nullptr ? info->GetInstanceID() : 0; }

}  // namespace

void ProfileSuitEntry::set_currentStyleInfo(const Engine::Ref<RiderSuitStyleInfo>& value) {
    _currentStyleInfo = value;
    // The look is a new object each time, so a pointer fetched earlier keeps showing the previous
    // style.
    _currentRiderData = CreateRiderData();
}

std::shared_ptr<RiderData> ProfileSuitEntry::CreateRiderData() const {
    return std::make_shared<RiderData>(info, _currentStyleInfo);
}

void ProfileSuitEntry::Reload(bool reset, const ServerProfileData& data) {
    _stylesMask = data.GetInt32(GetItemKey("stylesMask"));
    Engine::Ref<RiderSuitStyleInfo> style = data.GetDBItem<RiderSuitStyleInfo>(GetItemKey("style"));
    if (!style) style = RiderInfoUtils::GetDefaultStyle(info.get());
    // This runs after the fallback for a missing style, and that fallback may itself be empty,
    // hence the null test first.
    if (style && style->suit.get() != info.get()) {
        Engine::Log::Warning("Incorrect style");
        style = RiderInfoUtils::GetDefaultStyle(info.get());
    }
    _profileStyleInfo = style;
    // Without reset the player's unsaved choice survives. If the profile says A and the player
    // picked B, a reload that brings B makes hasChanges false, while a reset that still brings A
    // drops B.
    if (reset) _currentStyleInfo = style;
    _currentRiderData = CreateRiderData();
}

void ProfileSuitEntry::Save(Json::JsonRef localData) const {
    DB::JsonDBItemUtils::Set(localData, GetItemKey("style"), _currentStyleInfo.get());
}

void ProfileRiders::Awake() {
    // Reload only updates entries that exist, so they have to be made here first. A suit listed
    // twice keeps its first entry.
    for (const Engine::Ref<RiderSuitInfo>& suit : RiderInfoUtils::suits()) {
        if (!_suits.ContainsKey(KeyOf(suit.get()))) {
            _suits.Add(KeyOf(suit.get()), std::make_shared<ProfileSuitEntry>(suit));
        }
    }
}

void ProfileRiders::set_riderSuit(const Engine::Ref<RiderSuitInfo>& value) {
    // Setting the same suit again returns early and raises no event.
    if (value.get() == _currentRiderSuit.get()) return;
    _currentRiderSuit = value;
    riderChanged.Invoke();
}

std::shared_ptr<RiderData> ProfileRiders::currentRiderData() const {
    const ProfileSuitEntry* entry = GetSuitEntry(_currentRiderSuit.get());
    return entry != nullptr ? entry->currentRiderData() : nullptr;
}

ProfileSuitEntry* ProfileRiders::GetSuitEntry(const RiderSuitInfo* info) const {
    if (info == nullptr) return nullptr;
    const auto* found = _suits.Find(KeyOf(info));
    return found != nullptr ? found->get() : nullptr;
}

Engine::Ref<RiderSuitStyleInfo> ProfileRiders::GetSuitStyle(const RiderSuitInfo* info) const {
    const ProfileSuitEntry* entry = GetSuitEntry(info);
    return entry != nullptr ? entry->currentStyleInfo() : Engine::Ref<RiderSuitStyleInfo>();
}

void ProfileRiders::SetSuitStyle(const RiderSuitInfo* info, const Engine::Ref<RiderSuitStyleInfo>& style) {
    ProfileSuitEntry* entry = GetSuitEntry(info);
    if (entry == nullptr) return;
    entry->set_currentStyleInfo(style);
    // Raised after the entry has changed, so listeners already read the new style and look. A suit
    // without an entry raises nothing.
    riderChanged.Invoke();
}

std::shared_ptr<RiderData> ProfileRiders::CreateRiderData() const {
    if (GetSuitEntry(_currentRiderSuit.get()) == nullptr) {
        return std::make_shared<RiderData>(RiderSuitInfoUtils::defaultSuit());
    }
    return CreateRiderData(_currentRiderSuit.get());
}

std::shared_ptr<RiderData> ProfileRiders::CreateRiderData(const RiderSuitInfo* info) const {
    // The reference type takes a non-const pointer; the suit itself is not modified here.
    const Engine::Ref<RiderSuitInfo> suit(const_cast<RiderSuitInfo*>(info));
    if (const ProfileSuitEntry* entry = GetSuitEntry(info)) {
        return std::make_shared<RiderData>(suit, entry->currentStyleInfo());
    }
    // Without an entry there is no chosen style to pass, so the look is made from the suit alone.
    return std::make_shared<RiderData>(suit);
}

Engine::Ref<RiderInfo> ProfileRiders::defaultRider() {
    const auto& riders = DB::DBList::GetItems<RiderInfo>();
    // The first rider in the item list counts as the default; an empty list gives an empty
    // reference.
    return riders.empty() ? Engine::Ref<RiderInfo>() : riders.front();
}

bool ProfileRiders::HasChanges() const {
    if (_currentRiderSuit.get() != _profileRiderSuit.get()) return true;
    // Entries of suits other than the current one count too, so restyling a suit that isn't worn
    // is also a change.
    for (const auto& [key, entry] : _suits) {
        if (entry->hasChanges()) return true;
    }
    return false;
}

void ProfileRiders::SaveSuits() {
    if (!HasChanges()) return;
    if (GetSuitEntry(_currentRiderSuit.get()) == nullptr) {
        Engine::Log::Warning("No current suit to save", Engine::Ref<Engine::Object>(this));
        return;
    }
    GameServer* server = GameServer::instance();
    if (server == nullptr || !equipCommand) {
        Engine::Log::Error(server == nullptr ? "No game server for the rider command" : "No rider command item");
        return;
    }
    auto styles = std::make_shared<Json::JsonList>();
    // Only styles that differ from the profile are sent, whichever suit they belong to. With three
    // suits and one restyled the list has one name; if just the suit was switched, the list is
    // empty but still sent.
    for (const auto& [key, entry] : _suits) {
        if (entry->hasChanges()) {
            Engine::Any name;
            DB::JsonDBItemUtils::ConvertFromDBItem(entry->currentStyleInfo().get(), name);
            styles->push_back(std::move(name));
        }
    }
    Server::ServerCommandPtr command = server->CreateCommand(*equipCommand);
    DB::JsonDBItemUtils::Set(command->data, "suit", _currentRiderSuit.get());
    Json::JsonBaseUtils::Set(command->data, "styles", Engine::Any(styles));
    // Starting the command leaves both sides as they are, so HasChanges stays true, and another
    // call sends again, until Reload brings matching values.
    command->start();
}

void ProfileRiders::Reload(bool reset, const ServerProfileData& data) {
    const Json::JsonObjectPtr riderData = data.GetObjectOrCreate("currentRiderData");
    _profileRiderSuit = DB::JsonDBItemUtils::GetDBItem<RiderSuitInfo>(riderData, "suit");
    // As in the entries, the suit being edited is replaced only on reset; otherwise just the
    // profile side moves.
    if (reset) _currentRiderSuit = _profileRiderSuit;
    // A copy: an entry's reload must not see the list change under it.
    std::vector<std::shared_ptr<ProfileSuitEntry>> entries;
    for (const auto& [key, entry] : _suits) entries.push_back(entry);
    for (const auto& entry : entries) entry->Reload(reset, data);
}

void ProfileRiders::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<ProfileRiders>(module, "Corvel.Brolt.ProfileRiders")
        .Base<Engine::Behaviour>()
        .Field("equipCommand", &ProfileRiders::equipCommand);
}

}  // namespace Corvel::Brolt
