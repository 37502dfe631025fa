#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/lang/enumerable.h"
#include "race/game_scene_info.h"

namespace Engine::Reflect {
class Module;
}  // namespace Engine::Reflect

namespace Corvel::Brolt {

class GameDivisionInfo;
class RideInfo;

// The data item of a race scene, named like the engine scene it describes; its sub-assets
// (such as "RenderSettings") belong to that scene. It lists the pieces the scene's tracks
// are built from, so that level strings can be generated for it and measured.
class RideSceneInfo : public GameSceneInfo {
public:
    // A piece as level strings name it, with its length in world units.
    struct TrackItemInfo {
        std::string name;
        float length = 0.0f;
        // Configuration the race does not read.
        bool development = false;
        Engine::Ref<GameDivisionInfo> minDivision;
        Engine::Ref<GameDivisionInfo> maxDivision;

        static void DescribeType(Engine::Reflect::Module& module);
    };

    // Sort key among race scenes.
    int32_t index = 0;
    bool enabled = true;
    // Configuration the race does not read.
    Engine::Ref<GameDivisionInfo> minDivision;
    std::vector<TrackItemInfo> starts;
    std::vector<TrackItemInfo> finishes;
    // The middle pieces.
    std::vector<TrackItemInfo> items;

    // Piece names for a track of about `length`, produced as the sequence is walked, every
    // choice from the engine's random source: a random start, middle pieces in shuffled
    // rounds until their lengths reach `length` (pieces of length 0 or less do not count
    // towards it), a random finish. Without middle pieces of positive length: start and
    // finish only. A missing start or finish list is logged and that end is left out.
    Engine::Enumerable<std::string> GetRandomItems(float length) const;
    // GetRandomItems joined by "|".
    std::string GenerateLevel(float length) const;
    // The sum of the lengths of the middle pieces the string names (first entry of each
    // name), rounded half to even; starts and finishes are not counted.
    int32_t GetTrackLength(const std::string& track) const;

    static void DescribeType(Engine::Reflect::Module& module);
};

// The race scenes the scene pickers offer.
class RideSceneInfoUtils {
public:
    RideSceneInfoUtils() = delete;

    // The enabled race scenes by ascending index (ties in registry order), worked out on
    // first use and kept for the process; later changes to the items are not seen.
    static const std::vector<Engine::Ref<RideSceneInfo>>& scenes();
    // Tests: forget the list.
    static void Reset();
};

// A kind of race room and the race kind raced in it.
class RideRoomInfo : public DB::DBItem {
public:
    Engine::Ref<RideInfo> rideInfo;

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt
