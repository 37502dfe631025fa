#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "bike/bike_data.h"
#include "bike/bike_items.h"
#include "bike/bike_part_data.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/lang/event.h"

namespace Engine {
class SceneNode;
class Transform;
namespace Reflect {
class Module;
}
}  // namespace Engine

namespace Corvel::Brolt {

class ProfileBike;

// The garage's bike: a preview record that starts as the profile's current bike, shown as
// a freshly assembled model at bikePoint.
class BikeMenu : public Engine::Behaviour {
public:
    enum class BikePositionMode : int32_t { Wheels = 0, Engine = 1 };

    // After every rebuild and every change of showFullStats.
    static inline Engine::Event<> bikeChanged;

    BikePositionMode positionMode = BikePositionMode::Wheels;
    Engine::Ref<Engine::Transform> bikePoint;

    static BikeMenu* instance() { return _instance.get(); }
    static void ResetInstance() { _instance = {}; }

    const std::shared_ptr<BikeData>& bikeData() const { return _bikeData; }
    void set_bikeData(std::shared_ptr<BikeData> value) { _bikeData = std::move(value); }
    bool showFullStats() const { return _showFullStats; }
    void set_showFullStats(bool value);
    // The built model, named "CurrentBike"; none before the first build.
    const Engine::Ref<Engine::SceneNode>& currentBike() const { return _currentBike; }

    // A new preview holding the very part records of the profile's current bike.
    void ResetBikeData();
    // Builds the preview under bikePoint, without physics; the old model goes at the end of
    // the frame.
    void RecreateCurrentBike();
    void ResetBikePlacement();
    // Equips what differs from the saved bike; sends nothing when nothing does.
    void SaveCurrentBike();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void OnProfileBikeChanged();

    std::shared_ptr<BikeData> _bikeData;
    Engine::Ref<Engine::SceneNode> _currentBike;
    bool _showFullStats = false;
    static inline Engine::Ref<BikeMenu> _instance;
};

// One page of a part type's parts.
class BikePartPageMenuItem {
public:
    int32_t pageNumber = 1;
    std::vector<std::shared_ptr<BikePartData>> bikeParts;
};

// A part type's inventory parts and their pages. Page records are reused across rebuilds.
class BikePartPageContainer {
public:
    std::vector<std::shared_ptr<BikePartData>> bikeParts;
    std::vector<std::shared_ptr<BikePartPageMenuItem>> pageMenuItems;

    // A page size below 1 is used as 1, with one warning.
    void UpdatePages(int32_t partsPerPage);
    // The first page holding `part`; none for none or when no page holds it.
    std::shared_ptr<BikePartPageMenuItem> PageOf(const BikePartData* part) const;
};

class BikePartTypeMenuItem {
public:
    Engine::Ref<BikePartType> partType;
    std::shared_ptr<BikePartPageContainer> pageContainer = std::make_shared<BikePartPageContainer>();
};

// For every part type, the inventory parts split into pages sized to the screen width.
class ProfileBikePartsMenu : public Engine::Behaviour {
public:
    static inline Engine::Event<> pagesChanged;

    int32_t bikePartsPerPage = 20;
    // Widget units of one part element; 0 or less keeps bikePartsPerPage.
    int32_t elementSize = 250;
    int32_t deltaScreenSize = 0;

    const std::vector<std::shared_ptr<BikePartTypeMenuItem>>& partTypeMenuItems() const { return _items; }
    // None for a type without an item.
    std::shared_ptr<BikePartTypeMenuItem> GetMenuItem(const BikePartType* partType) const;
    void UpdateParts();
    void UpdateElementCount();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnScreenResize();

    std::vector<std::shared_ptr<BikePartTypeMenuItem>> _items;
};

// The profile's current bike; none without the bike module or before the login.
std::shared_ptr<BikeData> ProfileCurrentBike();

// The part of `type` the menu bike shows when there is a menu, else the profile's current
// bike's; none without either.
std::shared_ptr<BikePartData> SelectedBikePart(const BikePartType* type);

}  // namespace Corvel::Brolt
