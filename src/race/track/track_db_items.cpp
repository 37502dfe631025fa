/*
 * Keeps a dictionary from piece names to track objects and answers the track builder's lookups
 * from it. Awake fills it from the current scene, and TrackBase::CreateTrack then calls
 * GetTrackItem for each name of a level. The three LoadTrack functions bypass the dictionary and
 * query TrackUtils on every call.
 */
#include "race/track/track_db_items.h"

#include "app/db/db_resources.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"
#include "race/track/ride_scene_info.h"
#include "race/track/track_item_base.h"
#include "race/track/track_scene_object_info.h"
#include "race/track/track_utils.h"

namespace Corvel::Brolt {

namespace {

std::vector<const ITrackItemInfo*> Infos(TrackObjectType type) {
    std::vector<const ITrackItemInfo*> infos;
    for (const Engine::Ref<TrackSceneObjectInfo>& item : TrackUtils::GetSceneObjects(type)) infos.push_back(item.get());
    return infos;
}

}  // namespace

// Without a scene it returns before Clear, so entries already in the dictionary stay.
void TrackDBItems::Awake() {
    const Engine::Ref<RideSceneInfo> sceneInfo = TrackUtils::GetCurrentScene(true);
    if (!sceneInfo) return;
    sceneObjects.Clear();
    // The order decides clashes: a later entry replaces an earlier one of the same name, so a
    // finish wins over a start.
    for (const TrackObjectType type :
         {TrackObjectType::TrackStart, TrackObjectType::TrackItem, TrackObjectType::TrackFinsih}) {
        for (const Engine::Ref<TrackSceneObjectInfo>& item : TrackUtils::GetSceneObjects(sceneInfo, type)) {
            AddSceneObject(item);
        }
    }
}

void TrackDBItems::AddSceneObject(const Engine::Ref<TrackSceneObjectInfo>& item) {
    if (!item) return;
    sceneObjects.Set(item->trackItemName.empty() ? item->name() : item->trackItemName, item);
}

ITrackItem* TrackDBItems::GetTrackItem(const std::string& name) {
    Engine::Ref<TrackSceneObjectInfo> item;
    // Fails both for a name never entered and for an entry whose object is null; the builder logs
    // a null answer as an unknown item and goes on with the next name.
    if (!sceneObjects.TryGetValue(name, item) || !item) return nullptr;
    return DB::DBUtils::LoadTemplate<TrackItemCustom>(item.get()).get();
}

std::vector<const ITrackItemInfo*> TrackDBItems::LoadTrackStarts() { return Infos(TrackObjectType::TrackStart); }

std::vector<const ITrackItemInfo*> TrackDBItems::LoadTrackItems() { return Infos(TrackObjectType::TrackItem); }

std::vector<const ITrackItemInfo*> TrackDBItems::LoadTrackFinishes() { return Infos(TrackObjectType::TrackFinsih); }

void TrackDBItems::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<TrackDBItems>(module, "Corvel.Brolt.TrackDBItems").Base<TrackBase>();
}

}  // namespace Corvel::Brolt
