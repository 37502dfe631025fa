#pragma once

#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/lang/dictionary.h"
#include "race/track/track_base.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

class TrackSceneObjectInfo;

// A builder whose catalogue is the track objects of the current race scene's item, each
// piece the TrackItemCustom of the object's template.
class TrackDBItems : public TrackBase {
public:
    // The objects by the name level strings use.
    Engine::Dictionary<std::string, Engine::Ref<TrackSceneObjectInfo>> sceneObjects;

    // Enters the object under its trackItemName, or its item name when that is empty; an
    // entry of the same name is replaced.
    void AddSceneObject(const Engine::Ref<TrackSceneObjectInfo>& item);

    // The template's TrackItemCustom, looked up on every call.
    ITrackItem* GetTrackItem(const std::string& name) override;
    std::vector<const ITrackItemInfo*> LoadTrackStarts() override;
    std::vector<const ITrackItemInfo*> LoadTrackItems() override;
    std::vector<const ITrackItemInfo*> LoadTrackFinishes() override;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    // The catalogue of the scene item named like the active scene: starts, then middle
    // pieces, then finishes, each in registry order; empty, with the error "No scene info
    // with name ...", without that item.
    void Awake() override;
};

}  // namespace Corvel::Brolt
