#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "bike/rider/rider_data.h"
#include "core/json/json_object.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/lang/dictionary.h"
#include "engine/lang/event.h"
#include "server/profile_data.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

class GameServerCommandInfo;

// One suit's choices: the style the profile names and the style chosen now, under the
// profile keys "<suit>@stylesMask" and "<suit>@style".
class ProfileSuitEntry : public DBItemEntry<RiderSuitInfo> {
public:
    explicit ProfileSuitEntry(Engine::Ref<RiderSuitInfo> info) : DBItemEntry<RiderSuitInfo>(std::move(info)) {}

    const Engine::Ref<RiderSuitStyleInfo>& currentStyleInfo() const { return _currentStyleInfo; }
    // Also rebuilds currentRiderData.
    void set_currentStyleInfo(const Engine::Ref<RiderSuitStyleInfo>& value);
    const Engine::Ref<RiderSuitStyleInfo>& profileStyleInfo() const { return _profileStyleInfo; }
    const std::shared_ptr<RiderData>& currentRiderData() const { return _currentRiderData; }
    int32_t stylesMask() const { return _stylesMask; }
    bool hasChanges() const { return _profileStyleInfo.get() != _currentStyleInfo.get(); }

    std::shared_ptr<RiderData> CreateRiderData() const;
    // A profile style of another suit gives way to the suit's default ("Incorrect style").
    void Reload(bool reset, const ServerProfileData& data);
    // Writes the current style's name under the suit's "style" key.
    void Save(Json::JsonRef localData) const;

private:
    Engine::Ref<RiderSuitStyleInfo> _currentStyleInfo;
    Engine::Ref<RiderSuitStyleInfo> _profileStyleInfo;
    std::shared_ptr<RiderData> _currentRiderData;
    int32_t _stylesMask = 0;
};

// The player's rider choices: the suit the profile names and the suit and styles being
// edited, sent back with the equip command. The command changes nothing here: the
// server's profile change comes back through Reload.
class ProfileRiders : public Engine::Behaviour, public IProfileLoader {
public:
    static inline Engine::Event<> riderChanged;

    Engine::Ref<GameServerCommandInfo> equipCommand;

    const Engine::Ref<RiderSuitInfo>& riderSuit() const { return _currentRiderSuit; }
    // Raises riderChanged when the suit changes.
    void set_riderSuit(const Engine::Ref<RiderSuitInfo>& value);
    // The current suit's entry's look; none without a current suit or entry.
    std::shared_ptr<RiderData> currentRiderData() const;

    // The entry of a suit, or none (a suit that is not enabled has none). Valid while this
    // module lives.
    ProfileSuitEntry* GetSuitEntry(const RiderSuitInfo* info) const;
    Engine::Ref<RiderSuitStyleInfo> GetSuitStyle(const RiderSuitInfo* info) const;
    // Always raises riderChanged, also for the style already current.
    void SetSuitStyle(const RiderSuitInfo* info, const Engine::Ref<RiderSuitStyleInfo>& style);

    // A new look of the current suit and its entry's style; without a current entry, the
    // default suit with its default style (none when no suit is enabled).
    std::shared_ptr<RiderData> CreateRiderData() const;
    std::shared_ptr<RiderData> CreateRiderData(const RiderSuitInfo* info) const;

    static Engine::Ref<RiderInfo> defaultRider();

    bool HasChanges() const;
    // Sends the equip command when anything changed; without a current suit entry it
    // sends nothing and warns.
    void SaveSuits();

    void Reload(bool reset, const ServerProfileData& data) override;

    const Engine::Dictionary<int32_t, std::shared_ptr<ProfileSuitEntry>>& suits() const { return _suits; }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;

private:
    Engine::Ref<RiderSuitInfo> _profileRiderSuit;
    Engine::Ref<RiderSuitInfo> _currentRiderSuit;
    // By the suit's instance id, in the order of RiderInfoUtils::suits.
    Engine::Dictionary<int32_t, std::shared_ptr<ProfileSuitEntry>> _suits;
};

}  // namespace Corvel::Brolt
