#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "bike/bike_items.h"
#include "bike/stat_data.h"
#include "core/json/json_coding.h"
#include "economy/economy_services.h"
#include "economy/rewards/reward_data.h"
#include "engine/core/ref.h"
#include "engine/lang/event.h"
#include "engine/math/color.h"
#include "server/server_items.h"

namespace Corvel::Brolt {

// What disassembling a part would give.
class BikePartDisassembleData : public ServerItem {
public:
    bool hasReward = false;
    std::shared_ptr<RewardData> rewardData = std::make_shared<RewardData>();
    std::shared_ptr<const RewardDescription> rewardDescription = RewardDescriptionUtils::GetEmptyDescription();

    // "hasReward"; the reward of "reward" (a missing one reads as a reward without items)
    // and its description.
    void Reload(Json::JsonView json) override;
};

// What the next upgrade of a part gives and costs.
class BikePartUpgradeData : public ServerItem {
public:
    bool hasUpgrade = false;
    int32_t level = 0;
    std::vector<std::shared_ptr<BikePartUpgradeStatData>> stats;
    std::vector<std::shared_ptr<BikePartUpgradePerkData>> perks;
    std::vector<ReceiptBlueprintData> blueprints;
    std::optional<PaymentData> price;

    void Reload(Json::JsonView json) override;
};

// A server-made bike part. The player's own parts live in the server-item registry and are
// reloaded in place; copies decoded from other data (other players' bikes, rewards) are
// independent objects. Always held by shared_ptr: its entries point back at it.
class BikePartData : public ServerItem, public Json::IJsonCoding {
public:
    // Bounds on what one part record keeps: bikes also come from other players, and every
    // entry costs work when the bike is built. The rest is dropped with one warning.
    static constexpr size_t MaxStats = 64;
    static constexpr size_t MaxPerks = 64;
    static constexpr size_t MaxColors = 16;
    static constexpr size_t MaxBlueprints = 64;

    static inline Engine::Event<const std::shared_ptr<BikePartData>&> updated;

    Engine::Ref<GameDivisionInfo> divisionInfo;
    Engine::Ref<ItemRarityInfo> rarityInfo;
    Engine::Ref<BikePartType> partType;
    Engine::Ref<BikePartInfo> partInfo;
    Engine::Ref<BikePartStyleInfo> styleInfo;
    std::vector<Engine::Color> styleColors;
    int32_t level = 0;
    std::vector<std::shared_ptr<BikePartStatData>> stats;
    std::vector<std::shared_ptr<BikePartPerkData>> perks;
    std::shared_ptr<BikePartDisassembleData> disassembleData;
    std::shared_ptr<BikePartUpgradeData> upgradeData;
    // Computed at the end of every Reload; 0 for parts built locally.
    int32_t value = 0;

    // Replaces every field from the part object; nothing of the previous state is kept.
    void Reload(Json::JsonView json) override;
    // The fields the server reads back: no name, upgrade, disassembly or value; colours as
    // six hex digits without alpha.
    void Encode(Json::JsonRef json) const override;
    // Raises `updated` with this part.
    void MarkAsChanged();
};

}  // namespace Corvel::Brolt
