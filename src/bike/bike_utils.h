#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "bike/bike_data.h"
#include "bike/bike_items.h"
#include "bike/bike_part_data.h"
#include "bike/stat_data.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

namespace Engine {
class Transform;
}  // namespace Engine

namespace Corvel::Brolt {

class BikeWheelModel;

// Every calculation on bike records. Sums are single-precision and run in list order: parts
// in the bike's order, entries in each part's order. Nothing is cached; each call walks the
// parts.
class BikeUtils {
public:
    BikeUtils() = delete;

    static constexpr float PositivePerkWeight = 1.5f;
    static constexpr float NegativePerkWeight = 0.75f;
    static constexpr float PerkDivisor = 100;
    static constexpr int32_t DefaultPartLevel = 1;

    // One new record per distinct item, in the order the items are first met; entries
    // without an item are skipped.
    static std::vector<std::shared_ptr<StatData>> CalculateBikeStats(const BikeData& bike);
    static std::vector<std::shared_ptr<PerkData>> CalculateBikePerks(const BikeData& bike);

    // The stat values plus the weighted perk values, rounded half to even. A total outside
    // the int32 range saturates and NaN gives 0.
    static int32_t GetBikePartValue(const BikePartData& part);
    // The weighted stat sum per part, rounded down; 0 without parts; saturated as above.
    static int32_t CalculateBikePower(const BikeData& bike);

    // The physical value of a derived stat: the bike's total of the stat and its parent,
    // normalised by the parent's range, shaped by the stat's curve and scaled into the
    // stat's range; always inside [minValue, maxValue]. A stat without parent is its own
    // parent (reported once per stat item); a none stat gives 0.
    static float GetStatValue(const StatInfo* stat, const BikeData& bike);
    // The plain sum of the entries whose item is `statInfo`.
    template <typename List>
    static float GetStatValue(const List& list, const DB::IDBItem* statInfo) {
        float sum = 0;
        for (const auto& entry : list) {
            if (entry && statInfo != nullptr && SameItem(entry->statInfo().get(), statInfo)) sum += entry->statValue();
        }
        return sum;
    }
    // The perk's total over the parts, as a fraction (a total of 25 gives 0.25).
    static float GetPerkValue(const PerkInfo* perk, const BikeData& bike);

    // `part`'s stat values sum strictly higher than `other`'s; perks are not counted.
    static bool IsBetterPart(const BikePartData& part, const BikePartData& other);
    // Ascending by value; the inverse is descending.
    static int32_t CompareBikeParts(const BikePartData& a, const BikePartData& b);
    static int32_t InverseCompareBikeParts(const BikePartData& a, const BikePartData& b);
    static int32_t CompareBikePartStats(const BikePartData& a, const BikePartData& b, const StatInfo* stat);
    static int32_t CompareBikePartPerks(const BikePartData& a, const BikePartData& b, const PerkInfo* perk);

    // Repairs a bike received from elsewhere: parts without type dropped, incomplete looks
    // replaced by the type's default, a default part added for every missing type.
    static void FixBikeData(BikeData& bike);
    static void FixBikePartData(BikePartData& part);
    static std::shared_ptr<BikePartData> CreateDefaultBikePart(const Engine::Ref<BikePartType>& type);
    static Engine::Ref<DefaultBikePartInfo> GetDefaultBikePartInfo(const BikePartType* type);

    // A float as int32: saturated to the range, NaN as 0.
    static int32_t SaturateToInt32(float value);

    // Placement of an assembled bike. By its wheels: the root, measured unrotated, moves to
    // the negated midpoint of the wheels' ground contacts and pitches about its own origin
    // so that the line between them is level; false (with a warning per missing wheel, the
    // rotation as it was) without the wheel models "@FrontWheelModel" and "@RearWheelModel".
    static bool ResetBikeLocalPositionByWheels(Engine::Transform& root);
    // By its engine: the part model "@Engine" moves to where the root was (none: the root
    // is only put at its parent's origin). Always true.
    static bool ResetBikeLocalPositionByEngine(Engine::Transform& root);
    // The wheel's ground contact relative to the root (its radius below its centre, in
    // world axes); zero and false, with the warning "No wheel", without a wheel.
    static bool GetWheelPoint(const Engine::Transform& root, const BikeWheelModel* wheel, Engine::Vector3& position);
    // The negated midpoint of the two contacts.
    static Engine::Vector3 GetBottomPoint(const Engine::Vector3& rear, const Engine::Vector3& front);
    // The turn about X that levels the line from the rear contact to the front one.
    static Engine::Quaternion GetBottomRotation(const Engine::Vector3& rear, const Engine::Vector3& front);

    // Forgets which stats were reported without parent (tests).
    static void Reset();

private:
    static bool SameItem(const DB::IDBItem* a, const DB::IDBItem* b) { return a != nullptr && a == b; }
};

}  // namespace Corvel::Brolt
