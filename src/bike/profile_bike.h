#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "bike/bike_data.h"
#include "bike/bike_part_data.h"
#include "bike/stat_data.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/lang/any.h"
#include "engine/lang/event.h"
#include "engine/lang/hash_set.h"
#include "server/profile_data.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

class GameServerCommandInfo;

// The player's bike parts as the game server reports them: the owned parts (the server-item
// registry's records, reloaded in place), the bike the server has on record, the bike the
// player assembled and races with, and the parts not looked at yet. The commands change
// nothing here: their effects come back as profile changes.
class ProfileBike : public Engine::Behaviour, public ILoginResultLoader, public IProfileCustomLoader {
public:
    // The current bike, its stats or its perks were recomputed.
    static inline Engine::Event<> bikeChanged;
    // The list of owned parts was rebuilt.
    static inline Engine::Event<> partsChanged;
    // A disassemble command finished with a true result.
    static inline Engine::Event<> partsRemoved;

    Engine::Ref<GameServerCommandInfo> equipBikePartCommand;
    Engine::Ref<GameServerCommandInfo> disassembleBikePartCommand;
    Engine::Ref<GameServerCommandInfo> disassembleBikePartsCommand;
    Engine::Ref<GameServerCommandInfo> upgradeBikePartCommand;

    // The bike as the player assembled it; replaced by a new object on every reload, so
    // holders fetch it again after bikeChanged.
    std::shared_ptr<BikeData> currentBikeData;
    // The bike the profile's "currentBikeData" names.
    std::shared_ptr<BikeData> profileBikeData;

    // Owned parts, by value descending.
    const std::vector<std::shared_ptr<BikePartData>>& bikeParts() const { return bikeParts_; }
    // By stat item name.
    const std::vector<std::shared_ptr<StatData>>& currentBikeStats() const { return currentBikeStats_; }
    // By perk item name.
    const std::vector<std::shared_ptr<PerkData>>& currentBikePerks() const { return currentBikePerks_; }

    void LoadLoginResult(const Json::JsonObject& loginResult) override;
    void Reload(const ProfileReloadData& reloadData) override;

    std::shared_ptr<BikePartData> GetPart(std::string_view id) const;
    bool IsNew(const BikePartData& part) const;
    void MarkAsViewed(BikePartData& part);
    void MarkAsUnviewed(BikePartData& part);

    // Recomputes the current bike's stats and perks and raises bikeChanged; the garage calls
    // it after changing the current bike with SetPart.
    void UpdateCurrentBikeData();
    // Equips the parts of the current bike that differ from the bike on record; sends
    // nothing when none differ.
    void SaveCurrentBike();
    void EquipParts(const std::vector<std::shared_ptr<BikePartData>>& parts);
    void UpgradePart(const BikePartData& part);
    void DisassemblePart(const BikePartData& part);
    void DisassembleParts(const std::vector<std::shared_ptr<BikePartData>>& parts);

    // One random owned part per part type (types without owned parts left out).
    std::shared_ptr<BikeData> CreateRandomBikeData() const;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void LoadParts(const Json::JsonObject& loginResult);
    void ClearNewParts();
    void BikePartListChanged();
    void MergeParts(const Json::JsonObject& changes);
    void LoadCurrentBike(bool resetCurrent, const Json::JsonObject& data);
    // `substituted` receives the types whose named part is missing and was replaced.
    std::shared_ptr<BikeData> CreateProfileBikeData(
        const std::unordered_map<const BikePartType*, std::string>& ids,
        std::unordered_set<const BikePartType*>* substituted = nullptr) const;
    void CheckNewBikeParts(bool reset);
    void LoadSettings();
    void SaveSettings();
    static Engine::Any IdList(const std::vector<std::shared_ptr<BikePartData>>& parts);
    // Builds the command from its item, stores `value` under `key` and starts it; a
    // disassembly also reports its result and hands the reply's rewards on.
    static void SendCommand(const Engine::Ref<GameServerCommandInfo>& commandInfo, std::string_view key,
                            Engine::Any value, bool disassembles);

    std::vector<std::shared_ptr<BikePartData>> bikeParts_;
    std::vector<std::shared_ptr<StatData>> currentBikeStats_;
    std::vector<std::shared_ptr<PerkData>> currentBikePerks_;
    Engine::HashSet<std::string> newPartIds_;
    // The parts owned at the last check, by identity.
    std::unordered_set<std::shared_ptr<BikePartData>> seenParts_;
    std::unordered_map<std::string, std::shared_ptr<BikePartData>> partsById_;
    // Types of profileBikeData whose part the server's record does not name.
    std::unordered_set<const BikePartType*> unsavedTypes_;
};

}  // namespace Corvel::Brolt
