#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bike/bike_part_data.h"
#include "binding/delegates/property_delegate.h"
#include "economy/rewards/reward_data.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/lang/event.h"
#include "forms/binding/gui_view_data_source.h"
#include "forms/views/gui_item_view.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

class ProfileBike;

// The parts ticked for disassembly and the joined reward of them all. The selection holds the
// part records by identity and is repaired by part id after every profile change.
class BikeDisassembleMenu : public Engine::Behaviour {
public:
    // After every change the screens must show.
    static inline Engine::Event<> changed;

    bool menuEnabled() const { return _menuEnabled; }
    bool hasRewardDescription() const { return _hasRewardDescription; }
    const std::shared_ptr<const RewardDescription>& rewardDescription() const { return _rewardDescription; }
    int32_t selectedPartCount() const { return static_cast<int32_t>(_selectedParts.size()); }
    // In the order they were ticked.
    const std::vector<std::shared_ptr<BikePartData>>& selectedParts() const { return _selectedParts; }

    bool IsPartSelected(const BikePartData* part) const;
    void SelectPart(const std::shared_ptr<BikePartData>& part);
    void UnselectPart(const BikePartData* part);
    // Ticks every part, and raises changed also when all were ticked already.
    void SelectParts(const std::vector<std::shared_ptr<BikePartData>>& parts);
    void UnselectAll();
    void SetMenuEnabled(bool enabled);
    // Joins the reward when it is not valid yet, then raises changed.
    void RefreshRewardDescription();
    void ClearRewardDesctption();
    void RefreshSelectedParts();
    // Sends the multi-part disassembly for the ticked parts; nothing when none is ticked.
    void DisassembleSelected();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // A fresh (reset) or kept reward description of the selection.
    void UpdateRewardDescription(bool reset);
    void ChangedWithReset();

    std::vector<std::shared_ptr<BikePartData>> _selectedParts;
    std::vector<std::string> _refreshPartsCache;
    bool _menuEnabled = false;
    bool _hasRewardDescription = false;
    std::shared_ptr<const RewardDescription> _rewardDescription;
};

// The disassembly panel: switches the mode, ticks the candidate parts of the list bound by
// bikePartListProperty (never a part of the current bike) and starts the disassembly.
class GUIViewBikeDisassembleMenu : public Forms::Binding::GUIViewDataSource {
public:
    // Set from scene data: a property yielding the list of parts shown.
    Delegates::PropertyDelegate bikePartListProperty;

    const std::vector<std::shared_ptr<BikePartData>>& bikeParts() const { return _bikeParts; }
    int32_t partCount() const { return static_cast<int32_t>(_bikeParts.size()); }
    int32_t selectedPartCount() const;
    bool hasSelectedParts() const { return selectedPartCount() > 0; }
    bool menuEnabled() const;
    std::shared_ptr<const RewardDescription> rewardDescription() const;
    bool hasRewardDescription() const;
    bool sourceEnabled() const override { return showed() && _menu; }

    void EnableMenu();
    void DisableMenu();
    void InverseMenuEnabled();
    void DisassembleSelected();
    void UpdateBikePartList();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnShow() override;

private:
    void OnMenuChanged() { MarkAsChanged(); }

    Engine::Ref<BikeDisassembleMenu> _menu;
    std::vector<std::shared_ptr<BikePartData>> _bikeParts;
};

// What disassembling a part gives, read from the part.
class GUIItemViewBikePartDataDisassemble : public GUIItemView {
public:
    std::shared_ptr<BikePartData> partData() const { return GetItem<std::shared_ptr<BikePartData>>(); }
    std::shared_ptr<BikePartDisassembleData> disassembleData() const;
    bool hasDisassembleData() const { return disassembleData() != nullptr; }

    static void DescribeType(Engine::Reflect::Module& module);
};

class GUIItemViewBikePartDisassembleData : public GUIItemView {
public:
    std::shared_ptr<BikePartDisassembleData> data() const {
        return GetItem<std::shared_ptr<BikePartDisassembleData>>();
    }
    bool hasReward() const;
    std::shared_ptr<RewardData> rewardData() const;
    std::shared_ptr<const RewardDescription> rewardDescription() const;

    static void DescribeType(Engine::Reflect::Module& module);
};

void DescribeBikeDisassembleTypes(Engine::Reflect::Module& module);

}  // namespace Corvel::Brolt
