#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "bike/bike_data.h"
#include "bike/bike_items.h"
#include "bike/bike_part_data.h"
#include "bike/stat_data.h"
#include "binding/call_watch.h"
#include "economy/prices/payment_data.h"
#include "engine/core/ref.h"
#include "forms/views/gui_item_view.h"
#include "screens/garage/bike_item_views.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

class BikeDisassembleMenu;
class BikeMenu;
class ProfileBike;

// A part card of the bike screen: the part against the current bike's and the preview's part
// of its type, and the operations of its buttons. Without a BikeMenu in the scene the preview
// reads none, Select and Unselect only warn, and Equip skips the preview.
class GUIItemViewBikePartDataMenu : public GUIItemView {
public:
    // The held part, taken from the item when it is written; an item of another type throws
    // here, as GetItem does.
    std::shared_ptr<BikePartData> partData() const;
    Engine::Ref<BikePartType> partType() const;
    std::shared_ptr<BikeData> currentBikeData() const;
    std::shared_ptr<BikeData> menuBikeData() const;
    std::shared_ptr<BikePartData> currentBikePartData() const;
    std::shared_ptr<BikePartData> menuBikePartData() const;
    bool isCurrent() const;
    bool isCurrentInMenu() const;
    bool isNew() const;
    // A strictly higher stat sum than the current part's (than 0 without one).
    bool isBetterThenCurrent() const;
    // The inventory holds another part of the type.
    bool canRecycle() const;
    bool disassembleMenuEnabled() const;
    bool disassembleSelected() const;

    void Select();
    void Unselect();
    void Equip();
    void Unequip();
    void Upgrade();
    void Recycle();
    void MarkAsViewed();
    void DisassembleSelect();
    void DisassembleUnselect();
    void InverseDisassembleSelection();

    static void DescribeType(Engine::Reflect::Module& module);

    ~GUIItemViewBikePartDataMenu() override { Binding::CallWatch::MarkDestroyed(_redrawing); }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnShow() override;
    void OnUpdateItem() override;
    void OnClear() override { _part.reset(); }
    void OnDataChanged() override;

private:
    // The five flags a redraw's receivers read, worked out together: they share the part's
    // look-ups on both bikes.
    struct Flags {
        bool isCurrent = false;
        bool isCurrentInMenu = false;
        bool isNew = false;
        bool isBetterThenCurrent = false;
        bool disassembleSelected = false;
    };

    void FindModules();
    void OnChanged() {
        _flagsHeld = false;
        MarkAsChanged();
    }
    void OnPartUpdated(const std::shared_ptr<BikePartData>& part);
    Flags ReadFlags(const BikePartData* part) const;
    // The part without a reference taken: what the flags compare and read.
    const BikePartData* HeldPart() const { return _part ? _part.get() : partData().get(); }
    // The current-bike and the preview part of the card's type, without a reference taken.
    const BikePartData* CurrentPart(const BikePartData& part) const;
    const BikePartData* MenuPart(const BikePartData& part) const;

    // Every flag reads the part, and casting the item to it costs more than the flag itself.
    std::shared_ptr<BikePartData> _part;
    // Held only while the card's own redraw runs, and dropped by any change the card hears
    // of or makes itself: its receivers read the flags worked out at the redraw's start. A
    // change no event tells of, made by a receiver during the redraw, shows from the next.
    Flags _flags;
    bool _flagsHeld = false;
    Binding::CallWatch* _redrawing = nullptr;
    Engine::Ref<ProfileBike> _profileBike;
    Engine::Ref<BikeMenu> _menu;
    Engine::Ref<BikeDisassembleMenu> _disassembleMenu;
};

class GUIItemViewBikePartDataUpgrade : public GUIItemView {
public:
    std::shared_ptr<BikePartData> partData() const { return GetItem<std::shared_ptr<BikePartData>>(); }
    std::shared_ptr<BikePartUpgradeData> upgradeData() const;
    bool hasUpgradeData() const { return upgradeData() != nullptr; }

    static void DescribeType(Engine::Reflect::Module& module);
};

// A stat or perk value after the next upgrade against its value now. Entry is the upgrade
// entry type; the item is a std::shared_ptr<Entry>.
template <typename Entry>
class GUIItemViewUpgradeRow : public GUIItemViewIStatData {
public:
    std::shared_ptr<Entry> data() const { return GetItem<std::shared_ptr<Entry>>(); }
    std::shared_ptr<IStatData> stat() const override { return data(); }
    float currentStatValue() const {
        const std::shared_ptr<Entry> held = data();
        return held ? held->currentValue : 0.0f;
    }
    float deltaStatValue() const { return statValue() - currentStatValue(); }
    bool hasDelta() const { return deltaStatValue() != 0.0f; }
};

class GUIItemViewBikePartUpgradeStatData : public GUIItemViewUpgradeRow<BikePartUpgradeStatData> {
public:
    static void DescribeType(Engine::Reflect::Module& module);
};

class GUIItemViewBikePartUpgradePerkData : public GUIItemViewUpgradeRow<BikePartUpgradePerkData> {
public:
    std::shared_ptr<PerkData> perkData() const;

    static void DescribeType(Engine::Reflect::Module& module);
};

// The next upgrade of a part: its level, blueprints against those owned, price, stats, perks.
class GUIItemViewBikePartUpgradeData : public GUIItemView {
public:
    std::shared_ptr<BikePartUpgradeData> data() const { return GetItem<std::shared_ptr<BikePartUpgradeData>>(); }
    bool hasUpgrade() const;
    int32_t level() const;
    std::vector<ReceiptBlueprintData> blueprints() const;
    bool hasEnough() const;
    float blueprintsProgress() const;
    // The free price without one.
    PaymentData priceData() const;
    std::vector<std::shared_ptr<BikePartUpgradeStatData>> stats() const;
    std::vector<std::shared_ptr<BikePartUpgradePerkData>> perks() const;

    static void DescribeType(Engine::Reflect::Module& module);
};

// One blueprint kind an upgrade needs, against the owned count.
class GUIItemViewReceiptBlueprintData : public GUIItemView {
public:
    // The empty entry without an item.
    ReceiptBlueprintData data() const;
    Engine::Ref<BikeBlueprintInfo> blueprintInfo() const { return data().blueprintInfo; }
    int32_t count() const { return data().count; }
    int32_t profileCount() const;
    bool hasEnough() const { return profileCount() >= count(); }

    static void DescribeType(Engine::Reflect::Module& module);
};

void DescribeBikePartCardTypes(Engine::Reflect::Module& module);

}  // namespace Corvel::Brolt
