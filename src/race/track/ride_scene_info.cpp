/*
 * Builds level strings from a scene's piece lists, measures them again and keeps the sorted list
 * of enabled scenes. GenerateLevel walks the sequence from GetRandomItems, whose coroutine
 * RandomItems draws the names one at a time, and joins them; GetTrackLength splits a string at the
 * same "|" and looks each name up among the middle pieces. The scene list is shared state: the
 * first call of scenes() builds it from the registry, and later calls return that same list until
 * Reset drops it.
 */
#include "race/track/ride_scene_info.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <queue>

#include "app/db/db_item.h"
#include "economy/rewards/reward_data.h"
#include "engine/core/log.h"
#include "engine/lang/format.h"
#include "engine/lang/generator.h"
#include "engine/reflect/module.h"
#include "engine/resources/data_asset.h"
#include "race/ride_info.h"
#include "utility/collections/array_utils.h"

namespace Corvel::Brolt {

namespace {

using Items = std::vector<RideSceneInfo::TrackItemInfo>;

// Guards the fill loop in RandomItems: if no piece has a positive length, the remainder never
// falls and the loop would not end.
bool HasLength(const Items& items) {
    return std::any_of(items.begin(), items.end(), [](const RideSceneInfo::TrackItemInfo& i) { return i.length > 0; });
}

// The item is held by handle: items live as long as the registry, and a sequence walked
// after a registry reset simply ends.
Engine::Generator<std::string> RandomItems(Engine::Ref<RideSceneInfo> scene, float length) {
    // The body runs only while the sequence is walked, so the scene can vanish before the first
    // step or between two steps. The handle is therefore tested again after a yield, before the
    // scene is next read.
    if (!scene) co_return;
    if (scene->starts.empty()) {
        Engine::Log::Error(Engine::Format("No track starts in {0}", scene->name()));
    } else {
        co_yield Utils::ArrayUtils::RandomItem(scene->starts).name;
    }
    if (!scene) co_return;
    if (HasLength(scene->items)) {
        std::queue<RideSceneInfo::TrackItemInfo> queue = Utils::ArrayUtils::ToRandomQueue(scene->items);
        float remaining = length;
        // The last piece may overshoot, since pieces are not cut to fit. With length 100 and
        // pieces of 30 and 50, the first round leaves 20, and the next piece takes it to -10 or
        // -30, giving 110 or 130 in all. A length of 0 or less yields no middle piece.
        while (remaining > 0) {
            // Refilling only when the queue is empty uses up one round before the next starts, so
            // a piece can follow itself only where two rounds meet, unless it is listed twice.
            if (queue.empty()) queue = Utils::ArrayUtils::ToRandomQueue(scene->items);
            // Copied, because pop destroys the front element and the name is still needed for the
            // yield.
            const RideSceneInfo::TrackItemInfo next = queue.front();
            queue.pop();
            // A piece of no length takes its place but never shortens the remainder; a
            // negative one must not lengthen it, or the sequence would never end.
            if (next.length > 0) remaining -= next.length;
            co_yield next.name;
            if (!scene) co_return;
        }
    }
    if (scene->finishes.empty()) {
        Engine::Log::Error(Engine::Format("No track finishes in {0}", scene->name()));
    } else {
        co_yield Utils::ArrayUtils::RandomItem(scene->finishes).name;
    }
}

}  // namespace

Engine::Enumerable<std::string> RideSceneInfo::GetRandomItems(float length) const {
    return Engine::Enumerable<std::string>::FromGenerator(
        &RandomItems, Engine::Ref<RideSceneInfo>(const_cast<RideSceneInfo*>(this)), length);
}

// A flag marks the first name rather than a test for an empty string, so an empty first name still
// gets its separator: "" and "a" give "|a".
std::string RideSceneInfo::GenerateLevel(float length) const {
    std::string level;
    bool first = true;
    for (const std::string& name : GetRandomItems(length)) {
        if (!first) level += '|';
        level += name;
        first = false;
    }
    return level;
}

// Matches by name alone, counting a repeated piece each time and adding nothing for unknown names.
// With A 30 and B 12.5 among the middle pieces, "S|A|B|A|F" sums to 72.5 and returns 72. A start
// or finish that shares its name with a middle piece is counted as that piece.
int32_t RideSceneInfo::GetTrackLength(const std::string& track) const {
    float sum = 0.0f;
    size_t begin = 0;
    for (;;) {
        const size_t bar = track.find('|', begin);
        const std::string_view part =
            std::string_view(track).substr(begin, bar == std::string::npos ? std::string::npos : bar - begin);
        const auto found =
            std::find_if(items.begin(), items.end(), [&](const TrackItemInfo& item) { return item.name == part; });
        if (found != items.end()) sum += found->length;
        // Tested after the lookup, so that the part behind the last bar, or the whole string when
        // it has none, is still counted.
        if (bar == std::string::npos) break;
        begin = bar + 1;
    }
    // nearbyint rounds half to even in the default rounding mode.
    return static_cast<int32_t>(std::nearbyint(sum));
}

namespace {

// A null pointer means the list is not built yet, which keeps that state apart from a built list
// that came out empty.
std::unique_ptr<std::vector<Engine::Ref<RideSceneInfo>>>& ScenesCache() {
    static std::unique_ptr<std::vector<Engine::Ref<RideSceneInfo>>> cache;
    return cache;
}

}  // namespace

// The returned reference holds until Reset destroys the list.
const std::vector<Engine::Ref<RideSceneInfo>>& RideSceneInfoUtils::scenes() {
    auto& cache = ScenesCache();
    if (!cache) {
        auto list = std::make_unique<std::vector<Engine::Ref<RideSceneInfo>>>();
        for (const Engine::Ref<RideSceneInfo>& scene : DB::DBList::GetItems<RideSceneInfo>()) {
            if (scene && scene->enabled) list->push_back(scene);
        }
        std::stable_sort(list->begin(), list->end(),
                         [](const Engine::Ref<RideSceneInfo>& a, const Engine::Ref<RideSceneInfo>& b) {
                             return a->index < b->index;
                         });
        // Stored only once it is filled and sorted, so a build that throws leaves the cache null
        // and the next call starts again.
        cache = std::move(list);
    }
    return *cache;
}

void RideSceneInfoUtils::Reset() { ScenesCache().reset(); }

void RideSceneInfo::TrackItemInfo::DescribeType(Engine::Reflect::Module& module) {
    module.Struct<TrackItemInfo>("Corvel.Brolt.RideSceneInfo+TrackItemInfo")
        .Field("name", &TrackItemInfo::name)
        .Field("length", &TrackItemInfo::length)
        .Field("development", &TrackItemInfo::development)
        .Field("minDivision", &TrackItemInfo::minDivision)
        .Field("maxDivision", &TrackItemInfo::maxDivision);
}

void RideSceneInfo::DescribeType(Engine::Reflect::Module& module) {
    auto type = Engine::AssetClass<RideSceneInfo>(module, "Corvel.Brolt.RideSceneInfo");
    // The nested record is registered inside its enclosing type, before the fields using it.
    TrackItemInfo::DescribeType(module);
    type.Base<GameSceneInfo>()
        .Field("index", &RideSceneInfo::index)
        .Field("enabled", &RideSceneInfo::enabled)
        .Field("minDivision", &RideSceneInfo::minDivision)
        .Field("starts", &RideSceneInfo::starts)
        .Field("finishes", &RideSceneInfo::finishes)
        .Field("items", &RideSceneInfo::items);
}

void RideRoomInfo::DescribeType(Engine::Reflect::Module& module) {
    Engine::AssetClass<RideRoomInfo>(module, "Corvel.Brolt.RideRoomInfo")
        .Base<DB::DBItem>()
        .Field("rideInfo", &RideRoomInfo::rideInfo);
}

}  // namespace Corvel::Brolt
