/*
 * Serves track pieces by name and by kind from three lists filled in the scene. Awake builds the
 * name table and then hides the templates it holds. GetTrackItem depends on that table, so it
 * finds nothing before Awake, while the Load methods read the lists directly.
 */
#include "race/track/track_scene_items.h"

#include "engine/core/component_factory.h"
#include "engine/core/scene_node.h"
#include "engine/reflect/module.h"

namespace Corvel::Brolt {

namespace {

std::vector<const ITrackItemInfo*> Infos(const std::vector<Engine::Ref<TrackItemBase>>& pieces) {
    std::vector<const ITrackItemInfo*> infos;
    // A dead reference goes in as a null pointer, so the result keeps the list's size and order
    // and callers must check each entry.
    for (const Engine::Ref<TrackItemBase>& piece : pieces) infos.push_back(piece.get());
    return infos;
}

}  // namespace

void TrackSceneItems::Awake() {
    names.Clear();
    for (const auto* list : {&items_, &starts_, &finishes_}) {
        for (const Engine::Ref<TrackItemBase>& piece : *list) {
            if (const TrackItemBase* live = piece.get()) names.Set(live->sceneNode().name(), piece);
        }
    }
    // Collected first: deactivating a template runs its components' callbacks.
    std::vector<Engine::Ref<TrackItemBase>> keyed;
    for (const auto& entry : names) keyed.push_back(entry.second);
    for (const Engine::Ref<TrackItemBase>& piece : keyed) {
        if (TrackItemBase* live = piece.get()) live->sceneNode().SetActive(false);
    }
}

ITrackItem* TrackSceneItems::GetTrackItem(const std::string& name) {
    Engine::Ref<TrackItemBase> piece;
    // An unknown name gives null, and so does a known piece that has since been destroyed.
    if (!names.TryGetValue(name, piece)) return nullptr;
    return piece.get();
}

std::vector<const ITrackItemInfo*> TrackSceneItems::LoadTrackStarts() { return Infos(starts_); }

std::vector<const ITrackItemInfo*> TrackSceneItems::LoadTrackItems() { return Infos(items_); }

std::vector<const ITrackItemInfo*> TrackSceneItems::LoadTrackFinishes() { return Infos(finishes_); }

void TrackSceneItems::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<TrackSceneItems>(module, "Corvel.Brolt.TrackSceneItems")
        .Base<TrackBase>()
        .Field("items", &TrackSceneItems::items_)
        .Field("starts", &TrackSceneItems::starts_)
        .Field("finishes", &TrackSceneItems::finishes_);
}

}  // namespace Corvel::Brolt
