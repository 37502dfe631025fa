#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bike/bike_items.h"
#include "bike/bike_part_data.h"
#include "bike/stat_data.h"
#include "engine/core/ref.h"
#include "forms/binding/gui_view_data_source.h"
#include "forms/views/gui_item_view.h"
#include "screens/garage/bike_menu.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

class ProfileBike;

// The bike screen's source: the current bike's power, stats and perks and the new parts.
class GUIViewBikeMenu : public Forms::Binding::GUIViewDataSource {
public:
    bool showFullStats() const;
    void set_showFullStats(bool value);
    std::vector<std::shared_ptr<StatData>> currentBikeStats() const;
    std::vector<std::shared_ptr<PerkData>> currentBikePerks() const;
    int32_t currentBikePower() const;
    int32_t newPartCount() const;
    bool hasNewPart() const { return newPartCount() > 0; }
    // Every part type of the data, in data order: the screen's part-type tabs.
    std::vector<Engine::Ref<BikePartType>> partTypes() const;

    // Discards the preview and rebuilds the profile's bike.
    void ResetBike();
    void ShowFullStats() { set_showFullStats(true); }
    void HideFullStats() { set_showFullStats(false); }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnShow() override;

private:
    void OnBikeChanged() { MarkAsChanged(); }

    Engine::Ref<BikeMenu> _menu;
    Engine::Ref<ProfileBike> _profileBike;
};

// A part-type tab: its counts, badges and the camera framing of its type.
class GUIItemViewBikePartType : public GUIItemView {
public:
    Engine::Ref<BikePartType> info() const { return GetItem<Engine::Ref<BikePartType>>(); }
    std::shared_ptr<BikePartTypeMenuItem> menuItem() const;
    std::vector<std::shared_ptr<BikePartData>> profileParts() const;
    int32_t profilePartCount() const;
    std::shared_ptr<BikePartData> currentBikePart() const;
    std::shared_ptr<BikePartData> menuBikePart() const;
    int32_t newCount() const;
    bool hasNew() const { return newCount() > 0; }
    // Some part of the type has a strictly higher stat sum than the current part (than 0
    // without one).
    bool hasBetterThenCurrent() const;
    Engine::Ref<BikeBlueprintInfo> blueprintInfo() const;
    int32_t blueprintCount() const;

    // The first part-type camera mode frames this type.
    void UseCamera();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnShow() override;

private:
    void OnChanged() { MarkAsChanged(); }
    void OnPartUpdated(const std::shared_ptr<BikePartData>& part);

    Engine::Ref<ProfileBike> _profileBike;
};

// A part type's pages.
class GUIItemViewBikePartTypeMenuItem : public GUIItemView {
public:
    std::shared_ptr<BikePartTypeMenuItem> menuItem() const { return GetItem<std::shared_ptr<BikePartTypeMenuItem>>(); }
    Engine::Ref<BikePartType> partType() const;
    std::vector<std::shared_ptr<BikePartData>> bikeParts() const;
    std::vector<std::shared_ptr<BikePartPageMenuItem>> bikePartPages() const;
    // The page holding the selected part of the type; none when none does.
    std::shared_ptr<BikePartPageMenuItem> selectedPage() const;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnChanged() { MarkAsChanged(); }
};

// One page of parts.
class GUIItemViewBikePartPageMenuItem : public GUIItemView {
public:
    std::shared_ptr<BikePartPageMenuItem> page() const { return GetItem<std::shared_ptr<BikePartPageMenuItem>>(); }
    int32_t pageNumber() const;
    std::vector<std::shared_ptr<BikePartData>> bikeParts() const;
    // The first part of the page the menu bike holds; none without a menu.
    std::shared_ptr<BikePartData> menuBikePart() const;
    std::shared_ptr<BikePartData> profileBikePart() const;
    std::shared_ptr<BikePartData> selectedBikePart() const;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnChanged() { MarkAsChanged(); }
};

// A stat row of the bike screen: the stat's name and value.
class GUIItemViewBikeStatRow : public GUIItemView {
public:
    std::shared_ptr<StatData> stat() const { return GetItem<std::shared_ptr<StatData>>(); }
    // Empty without a stat or its item.
    std::string statName() const;
    float statValue() const;

    static void DescribeType(Engine::Reflect::Module& module);
};

// A part row of a page: the part's type and level.
class GUIItemViewBikePartRow : public GUIItemView {
public:
    std::shared_ptr<BikePartData> part() const { return GetItem<std::shared_ptr<BikePartData>>(); }
    // Empty without a part or its type.
    std::string partTypeName() const;
    int32_t level() const;

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt
