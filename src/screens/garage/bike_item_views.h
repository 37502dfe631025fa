#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bike/bike_data.h"
#include "bike/bike_items.h"
#include "bike/bike_part_data.h"
#include "bike/rider/rider_data.h"
#include "bike/stat_data.h"
#include "core/extra/small_behaviours.h"
#include "economy/rewards/reward_data.h"
#include "engine/core/ref.h"
#include "forms/views/gui_item_view.h"

namespace Engine {
class SceneNode;
class Texture2D;
class Transform;
namespace Reflect {
class Module;
}
}  // namespace Engine

namespace Corvel::Brolt {

// The read-only views of bikes, parts, stats and perks that the garage's lists and panels
// use. They compute values for receivers and format nothing.

class GUIItemViewStatData : public GUIItemView {
public:
    std::shared_ptr<StatData> statData() const { return GetItem<std::shared_ptr<StatData>>(); }
    Engine::Ref<StatInfo> statInfo() const;
    float statValue() const;

    static void DescribeType(Engine::Reflect::Module& module);
};

class GUIItemViewPerkData : public GUIItemView {
public:
    std::shared_ptr<PerkData> perkData() const { return GetItem<std::shared_ptr<PerkData>>(); }
    Engine::Ref<PerkInfo> perkInfo() const;
    float perkValue() const;
    // A value of exactly 0 counts as positive.
    bool positive() const { return perkValue() >= 0; }

    static void DescribeType(Engine::Reflect::Module& module);
};

// A stat or perk value of any origin. The item is held as a std::shared_ptr<IStatData>; a
// derived view whose items are a concrete entry type reads them through its own stat().
class GUIItemViewIStatData : public GUIItemView {
public:
    virtual std::shared_ptr<IStatData> stat() const { return GetItem<std::shared_ptr<IStatData>>(); }
    std::shared_ptr<IStatData> statData() const { return stat(); }
    Engine::Ref<DB::DBItem> statInfo() const;
    float statValue() const;
    bool positive() const { return statValue() >= 0; }

    static void DescribeType(Engine::Reflect::Module& module);
};

// A part's stat entry against the same stat of the current bike's part of its type (a sum of
// 0 without that part or without the stat there). Redraws on ProfileBike.bikeChanged.
class GUIItemViewBikePartStatData : public GUIItemView {
public:
    std::shared_ptr<BikePartStatData> data() const { return GetItem<std::shared_ptr<BikePartStatData>>(); }
    std::shared_ptr<BikePartData> bikePartData() const;
    std::shared_ptr<StatData> statData() const;
    Engine::Ref<BikePartType> partType() const;
    std::shared_ptr<BikeData> currentBikeData() const;
    std::shared_ptr<BikePartData> currentBikePartData() const;
    float currentBikePartValue() const;
    float bikePartTotalValue() const;
    bool isBetterThenCurrent() const { return bikePartTotalValue() > currentBikePartValue(); }
    bool isWorseThenCurrent() const { return bikePartTotalValue() < currentBikePartValue(); }
    bool isEqualToCurrent() const { return bikePartTotalValue() == currentBikePartValue(); }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnBikeChanged() { MarkAsChanged(); }
};

// The same as the stat row, for a part's perk entry.
class GUIItemViewBikePartPerkData : public GUIItemView {
public:
    std::shared_ptr<BikePartPerkData> data() const { return GetItem<std::shared_ptr<BikePartPerkData>>(); }
    std::shared_ptr<BikePartData> bikePartData() const;
    std::shared_ptr<PerkData> perkData() const;
    std::shared_ptr<BikePartData> currentBikePartData() const;
    float currentBikePartValue() const;
    float bikePartTotalValue() const;
    bool isBetterThenCurrent() const { return bikePartTotalValue() > currentBikePartValue(); }
    bool isWorseThenCurrent() const { return bikePartTotalValue() < currentBikePartValue(); }
    bool isEqualToCurrent() const { return bikePartTotalValue() == currentBikePartValue(); }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnBikeChanged() { MarkAsChanged(); }
};

class GUIItemViewBikeData : public GUIItemView {
public:
    std::shared_ptr<BikeData> bikeData() const { return GetItem<std::shared_ptr<BikeData>>(); }
    std::vector<std::shared_ptr<BikePartData>> parts() const;
    std::vector<std::shared_ptr<StatData>> stats() const;
    std::vector<std::shared_ptr<PerkData>> perks() const;
    int32_t bikePower() const;

    static void DescribeType(Engine::Reflect::Module& module);
};

// A part's fields for display. Redraws when the part raises BikePartData.updated.
class GUIItemViewBikePartData : public GUIItemView {
public:
    std::shared_ptr<BikePartData> partData() const { return GetItem<std::shared_ptr<BikePartData>>(); }
    std::string id() const;
    Engine::Ref<BikePartInfo> partInfo() const;
    Engine::Ref<BikePartType> partType() const;
    Engine::Ref<ItemRarityInfo> rarityInfo() const;
    Engine::Ref<ItemColorInfo> rarityColorInfo() const;
    Engine::Ref<GameDivisionInfo> divisionInfo() const;
    std::vector<std::shared_ptr<BikePartStatData>> stats() const;
    bool hasStats() const { return !stats().empty(); }
    std::vector<std::shared_ptr<BikePartPerkData>> perks() const;
    bool hasPerks() const { return !perks().empty(); }
    std::vector<std::shared_ptr<StatData>> simpleStats() const;
    std::vector<std::shared_ptr<PerkData>> simplePerks() const;
    int32_t currentLevel() const;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnPartUpdated(const std::shared_ptr<BikePartData>& part);
};

// A part's icon from the part renderer's cache. Without manualLoading, reading the icon
// queues its rendering; with it, only CheckIcon does. Redraws when the renderer announces the
// part's own icon key, and for no other key.
class GUIItemViewBikePartDataIcon : public GUIItemView {
public:
    bool manualLoading = false;

    std::shared_ptr<BikePartData> partData() const { return GetItem<std::shared_ptr<BikePartData>>(); }
    Engine::Ref<Engine::Texture2D> icon() const;
    bool hasIcon() const;
    void CheckIcon();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnIconUpdated(int32_t key);
};

// The same for a whole bike, from the bike renderer.
class GUIItemViewBikeDataIcon : public GUIItemView {
public:
    bool manualLoading = false;

    std::shared_ptr<BikeData> bikeData() const { return GetItem<std::shared_ptr<BikeData>>(); }
    Engine::Ref<Engine::Texture2D> icon() const;
    bool hasIcon() const;
    void CheckIcon();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnIconUpdated(int32_t key);
};

// A preview model of the item bike: a clone of `template` (which carries a BikeConstructor)
// built without physics under `point`, stood on its wheels, at scale 1, in point's layer.
// CheckModel rebuilds only for another item; the old model goes at the end of the frame.
class GUIItemViewBikeDataModel : public GUIItemView {
public:
    Engine::Ref<Engine::Transform> point;
    Engine::Ref<Engine::SceneNode> template_;

    std::shared_ptr<BikeData> bikeData() const { return GetItem<std::shared_ptr<BikeData>>(); }
    // A source at all times, also without an item.
    bool sourceEnabled() const override { return true; }
    const std::shared_ptr<BikeData>& currentData() const { return _currentData; }
    const Engine::Ref<Engine::SceneNode>& currentModel() const { return _currentModel; }

    void CheckModel();
    void RecreateModel();
    void ClearModel();

    static void DescribeType(Engine::Reflect::Module& module);

private:
    std::shared_ptr<BikeData> _currentData;
    Engine::Ref<Engine::SceneNode> _currentModel;
};

// A preview of the item look: a clone of the "Customization" rider of the look's rider item
// under `point`, dressed by the look, in point's layer.
class GUIItemViewRiderDataModel : public GUIItemView {
public:
    Engine::Ref<Engine::Transform> point;

    std::shared_ptr<RiderData> riderData() const { return GetItem<std::shared_ptr<RiderData>>(); }
    bool sourceEnabled() const override { return true; }
    const std::shared_ptr<RiderData>& currentData() const { return _currentData; }
    const Engine::Ref<Engine::SceneNode>& currentModel() const { return _currentModel; }

    void CheckModel();
    void RecreateModel();
    void ClearModel();

    static void DescribeType(Engine::Reflect::Module& module);

private:
    std::shared_ptr<RiderData> _currentData;
    Engine::Ref<Engine::SceneNode> _currentModel;
};

// Registers the views above.
void DescribeBikeItemViewTypes(Engine::Reflect::Module& module);

}  // namespace Corvel::Brolt
