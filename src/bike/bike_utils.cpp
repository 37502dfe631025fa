/*
 * Computes a bike's stats, perks, power and part comparisons, repairs bikes with missing pieces,
 * and places an assembled bike's root by its wheels or engine. The sums walk the parts and their
 * entries, pass over missing ones, and match stats and perks by item identity. FixBikeData drops
 * unusable parts, fills in defaults and then refreshes the totals. The only state kept between
 * calls is the set of stats already reported as having no parent.
 */
#include "bike/bike_utils.h"

#include <cmath>
#include <limits>
#include <string_view>
#include <unordered_set>

#include "app/db/db_item.h"
#include "bike/assembly/bike_part_model.h"
#include "bike/assembly/bike_wheel_model.h"
#include "engine/core/log.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/lang/format.h"
#include "engine/math/mathf.h"
#include "utility/values/vector3_utils.h"

namespace Corvel::Brolt {

namespace {

// Stats reported without parent, per loaded item database.
struct ReportState {
    uint64_t generation = 0;
    std::unordered_set<const StatInfo*> reported;
};

// The set holds bare item addresses, which mean nothing once the item database is loaded again, so
// a changed generation empties it.
ReportState& Reports() {
    static ReportState state;
    if (state.generation != DB::DBList::generation()) {
        state.generation = DB::DBList::generation();
        state.reported.clear();
    }
    return state;
}

// A NaN counts as 0; the infinities clamp like any other value.
float Clamp01OrZero(float value) { return std::isnan(value) ? 0.0f : Engine::Mathf::Clamp01(value); }

// Returns one record per distinct item, in order of first appearance. If one part has X 2 and the
// next has X 3 and Y 1, the result is X 5, Y 1.
template <typename Record, typename Entries, typename Info>
std::vector<std::shared_ptr<Record>> SumPerItem(const BikeData& bike, Entries BikePartData::*entries,
                                                Info (*infoOf)(const typename Entries::value_type&)) {
    std::vector<std::shared_ptr<Record>> sums;
    for (const auto& part : bike.parts) {
        if (!part) continue;
        for (const auto& entry : (*part).*entries) {
            if (!entry) continue;
            Info info = infoOf(entry);
            if (!info) continue;
            auto found = std::find_if(sums.begin(), sums.end(), [&](const std::shared_ptr<Record>& sum) {
                return sum->statInfo().get() == static_cast<DB::DBItem*>(info.get());
            });
            if (found == sums.end()) {
                sums.push_back(std::make_shared<Record>(info, 0.0f));
                // push_back may move the vector's storage and invalidate iterators, so the
                // position is taken again.
                found = sums.end() - 1;
            }
            (*found)->value += entry->statValue();
        }
    }
    return sums;
}

// The entry itself must not be null, so callers test it first; an entry without a record gives an
// empty handle.
Engine::Ref<StatInfo> StatOf(const std::shared_ptr<BikePartStatData>& entry) {
    return entry->statData ? entry->statData->statInfo_ : Engine::Ref<StatInfo>();
}
Engine::Ref<PerkInfo> PerkOf(const std::shared_ptr<BikePartPerkData>& entry) {
    return entry->perkData ? entry->perkData->perkInfo : Engine::Ref<PerkInfo>();
}

float StatSum(const BikePartData& part) {
    float sum = 0;
    for (const auto& entry : part.stats) {
        if (entry) sum += entry->statValue();
    }
    return sum;
}

// A NaN on either side fails both tests and so compares as equal.
int32_t CompareFloats(float a, float b) { return a < b ? -1 : (a > b ? 1 : 0); }

}  // namespace

std::vector<std::shared_ptr<StatData>> BikeUtils::CalculateBikeStats(const BikeData& bike) {
    return SumPerItem<StatData>(bike, &BikePartData::stats, &StatOf);
}

std::vector<std::shared_ptr<PerkData>> BikeUtils::CalculateBikePerks(const BikeData& bike) {
    return SumPerItem<PerkData>(bike, &BikePartData::perks, &PerkOf);
}

int32_t BikeUtils::SaturateToInt32(float value) {
    // Converting an out-of-range float to an integer is undefined in C++, and a NaN would pass
    // both range checks below, so it is caught first.
    if (std::isnan(value)) return 0;
    // 2^31 is exact as a float; every float below it converts without overflow.
    if (value >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
    // The cast truncates toward zero; the callers in this file round beforehand.
    return static_cast<int32_t>(value);
}

// Adds the plain stat sum to the perk values, which are weighted by sign. A total of 2.5 becomes 2
// and 3.5 becomes 4.
int32_t BikeUtils::GetBikePartValue(const BikePartData& part) {
    const float s = StatSum(part);
    float p = 0;
    for (const auto& entry : part.perks) {
        if (!entry) continue;
        const float v = entry->statValue();
        p += v > 0 ? PositivePerkWeight * v : NegativePerkWeight * v;
    }
    // nearbyint in the default rounding mode sends halves to the even neighbour.
    return SaturateToInt32(std::nearbyint(s + p));
}

// The weighted stat total is averaged over all parts, null ones included: 17 over three parts
// gives 5.67 and so 5, even if one of the three is null. floor goes downward, so -0.5 becomes -1.
int32_t BikeUtils::CalculateBikePower(const BikeData& bike) {
    if (bike.parts.empty()) return 0;
    float total = 0;
    for (const auto& part : bike.parts) {
        if (!part) continue;
        for (const auto& entry : part->stats) {
            const Engine::Ref<StatInfo> info = entry ? StatOf(entry) : Engine::Ref<StatInfo>();
            if (info) total += entry->statValue() * info->bikePower;
        }
    }
    return SaturateToInt32(std::floor(total / static_cast<float>(bike.parts.size())));
}

// Sums the parts' values, scales the sum to 0..1 by the parent's range, bends it by the stat's
// curve and maps it to the stat's own range. With a parent range of 0..200 and a sum of 50, t is
// 0.25; if the curve returns 0.25 as well, a stat range of 10..30 gives 15.
float BikeUtils::GetStatValue(const StatInfo* stat, const BikeData& bike) {
    if (stat == nullptr) return 0;
    const StatInfo* parent = stat->parent.get();
    if (parent == nullptr) {
        // insert reports true only for a stat not yet in the set, so each one is logged once and
        // not on every call.
        if (Reports().reported.insert(stat).second) {
            Engine::Log::Error(Engine::Format("Stat {0} has no parent: its own range is used", stat->name()));
        }
        parent = stat;
    }
    float s = 0;
    for (const auto& part : bike.parts) {
        if (!part) continue;
        for (const auto& entry : part->stats) {
            const StatInfo* info = entry ? StatOf(entry).get() : nullptr;
            // Values stored under the parent or under the stat itself both count. An entry is
            // added once, even when the stat stands in as its own parent.
            if (info != nullptr && (info == parent || info == stat)) s += entry->statValue();
        }
    }
    float t = 0;
    // Equal bounds would divide by zero, so t stays 0. Reversed bounds still work: from 10 down to
    // 0, a sum of 5 gives 0.5.
    if (parent->minValue != parent->maxValue) {
        t = Clamp01OrZero((s - parent->minValue) / (parent->maxValue - parent->minValue));
    }
    // A curve can leave 0..1 between or at its keys; clamping keeps the result between the stat's
    // two bounds.
    const float c = Clamp01OrZero(stat->progressCurve.Evaluate(t));
    return stat->minValue + c * (stat->maxValue - stat->minValue);
}

// Here GetStatValue is the lookup in one part's entry list, not the bike-wide calculation above.
// The perk's own minValue and maxValue are not applied.
float BikeUtils::GetPerkValue(const PerkInfo* perk, const BikeData& bike) {
    float total = 0;
    for (const auto& part : bike.parts) {
        if (part) total += GetStatValue(part->perks, perk);
    }
    return total / PerkDivisor;
}

// Looks at stats alone, so the answer can differ from CompareBikeParts, whose value includes
// perks. Equal sums are not better.
bool BikeUtils::IsBetterPart(const BikePartData& part, const BikePartData& other) {
    return StatSum(part) > StatSum(other);
}

// Uses the value stored by Reload, so a part built locally counts as 0. Comparing instead of
// subtracting avoids integer overflow.
int32_t BikeUtils::CompareBikeParts(const BikePartData& a, const BikePartData& b) {
    return a.value < b.value ? -1 : (a.value > b.value ? 1 : 0);
}

int32_t BikeUtils::InverseCompareBikeParts(const BikePartData& a, const BikePartData& b) {
    return -CompareBikeParts(a, b);
}

int32_t BikeUtils::CompareBikePartStats(const BikePartData& a, const BikePartData& b, const StatInfo* stat) {
    return CompareFloats(GetStatValue(a.stats, stat), GetStatValue(b.stats, stat));
}

int32_t BikeUtils::CompareBikePartPerks(const BikePartData& a, const BikePartData& b, const PerkInfo* perk) {
    return CompareFloats(GetStatValue(a.perks, perk), GetStatValue(b.perks, perk));
}

// The order matters: null parts go first because the next loop dereferences each one, and parts
// without a type go because no default can be looked up for them. Then every part type in the
// database without a part gets a default one.
void BikeUtils::FixBikeData(BikeData& bike) {
    std::erase_if(bike.parts, [](const std::shared_ptr<BikePartData>& part) { return !part || !part->partType; });
    for (const auto& part : bike.parts) FixBikePartData(*part);
    for (const Engine::Ref<BikePartType>& type : DB::DBList::GetItems<BikePartType>()) {
        if (!bike.GetPart(type.get())) bike.SetPart(CreateDefaultBikePart(type));
    }
    // Runs last so that the totals cover the repaired and added parts.
    bike.UpdateStatsAndPerks();
}

// If either the model or the style is missing, both are replaced, so the pair comes from one
// default item; the colours set for the earlier style are dropped. A type without a default leaves
// the part as it was.
void BikeUtils::FixBikePartData(BikePartData& part) {
    if (part.partInfo && part.styleInfo) return;
    const Engine::Ref<DefaultBikePartInfo> defaults = GetDefaultBikePartInfo(part.partType.get());
    if (!defaults) return;
    part.partInfo = defaults->partInfo;
    part.styleInfo = defaults->styleInfo;
    part.styleColors.clear();
}

std::shared_ptr<BikePartData> BikeUtils::CreateDefaultBikePart(const Engine::Ref<BikePartType>& type) {
    auto part = std::make_shared<BikePartData>();
    // The first items of their kinds, or none: a repair never raises.
    const auto& divisions = DB::DBList::GetItems<GameDivisionInfo>();
    if (!divisions.empty()) part->divisionInfo = divisions.front();
    const auto& rarities = DB::DBList::GetItems<ItemRarityInfo>();
    if (!rarities.empty()) part->rarityInfo = rarities.front();
    part->partType = type;
    // Needs partType, which is the key to the defaults, so it must follow the assignment above.
    FixBikePartData(*part);
    part->level = DefaultPartLevel;
    return part;
}

Engine::Ref<DefaultBikePartInfo> BikeUtils::GetDefaultBikePartInfo(const BikePartType* type) {
    if (type == nullptr) return {};
    for (const Engine::Ref<DefaultBikePartInfo>& info : DB::DBList::GetItems<DefaultBikePartInfo>()) {
        if (info && info->partType.get() == type) return info;
    }
    return {};
}

// After this, stats without a parent are reported once more.
void BikeUtils::Reset() { Reports().reported.clear(); }

}  // namespace Corvel::Brolt

namespace Corvel::Brolt {

namespace {

// The first active T under the root whose node has that name.
template <typename T>
T* FindNamed(const Engine::Transform& root, std::string_view name) {
    for (T* found : root.sceneNode().GetComponentsInChildren<T>(false)) {
        if (found->sceneNode().name() == name) return found;
    }
    return nullptr;
}

}  // namespace

// Gives the wheel's lowest point relative to the root, along world axes: with the root at height
// 1, the wheel centre at 1.5 and a radius of 0.3, y is 0.2. The result matches the root's own axes
// only while the root is unrotated.
bool BikeUtils::GetWheelPoint(const Engine::Transform& root, const BikeWheelModel* wheel, Engine::Vector3& position) {
    position = Engine::Vector3::zero;
    if (wheel == nullptr) {
        Engine::Log::Warning("No wheel");
        return false;
    }
    position = wheel->transform().position() - root.position() - Engine::Vector3(0, wheel->radius, 0);
    return true;
}

// The negated midpoint moves the middle between the wheels to the parent's origin, before any
// rotation. Rear (0, -0.3, -0.6) and front (0, -0.3, 0.8) give (0, 0.3, -0.1).
Engine::Vector3 BikeUtils::GetBottomPoint(const Engine::Vector3& rear, const Engine::Vector3& front) {
    return -(rear + (front - rear) * 0.5f);
}

Engine::Quaternion BikeUtils::GetBottomRotation(const Engine::Vector3& rear, const Engine::Vector3& front) {
    Engine::Vector3 d = front - rear;
    const float length = d.magnitude();
    // Points that nearly coincide have no usable direction, and dividing by their distance would
    // blow up, so a zero vector is passed on.
    d = length > 1e-5f ? d / length : Engine::Vector3::zero;
    const float a = Utils::Vector3Utils::Angle(Engine::Vector3::forward, d, Engine::Vector3::right);
    // The angle is negated to cancel the pitch of the line from rear to front.
    return Engine::Quaternion::AngleAxis(-a, Engine::Vector3::right);
}

bool BikeUtils::ResetBikeLocalPositionByWheels(Engine::Transform& root) {
    const Engine::Quaternion remembered = root.rotation();
    // The wheel points must be measured with the root unrotated, or its old tilt would enter the
    // new placement. If a wheel is missing the rotation is put back, so a failed call leaves the
    // root as it was.
    root.set_rotation(Engine::Quaternion::identity);
    const BikeWheelModel* front = FindNamed<BikeWheelModel>(root, "@FrontWheelModel");
    const BikeWheelModel* rear = FindNamed<BikeWheelModel>(root, "@RearWheelModel");
    Engine::Vector3 frontPoint;
    Engine::Vector3 rearPoint;
    // Both are measured, so a bike without wheels reports each.
    const bool hasFront = GetWheelPoint(root, front, frontPoint);
    const bool hasRear = GetWheelPoint(root, rear, rearPoint);
    if (!hasFront || !hasRear) {
        root.set_rotation(remembered);
        return false;
    }
    root.set_localPosition(GetBottomPoint(rearPoint, frontPoint));
    root.set_localRotation(GetBottomRotation(rearPoint, frontPoint));
    return true;
}

bool BikeUtils::ResetBikeLocalPositionByEngine(Engine::Transform& root) {
    const BikePartModel* engine = FindNamed<BikePartModel>(root, "@Engine");
    // Zeroing first makes root.position() the parent's origin, so the next step does not build on
    // an earlier offset.
    root.set_localPosition(Engine::Vector3::zero);
    // Shifts the root by the reverse of the engine's offset, which brings the engine to the
    // parent's origin: an engine at (0, 0.4, 0.1) from the root moves the root by (0, -0.4, -0.1).
    // Without an engine the root stays at the origin, and the result is still true.
    if (engine != nullptr) root.set_position(root.position() + (root.position() - engine->transform().position()));
    return true;
}

}  // namespace Corvel::Brolt
