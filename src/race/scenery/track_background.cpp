/*
 * Builds a strip of scenery clones along z and rebuilds it when a track reports ready.
 * UpdateBackground measures the track, GenerateBackground deals candidate pieces in random order
 * until that length is covered, and CreateBackground replaces the old clones and chains the new
 * ones. Subclasses supply the candidates, either from groups placed in the scene or from templates
 * loaded through the registry. Cloning and activating can run other components' code, so objects
 * are held by handle and checked again after such calls.
 */
#include "race/scenery/track_background.h"

#include <cmath>
#include <queue>

#include "app/db/db_resources.h"
#include "engine/core/component_factory.h"
#include "engine/core/object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/reflect/module.h"
#include "race/track/track_base.h"
#include "race/track/track_item_utils.h"
#include "race/track/track_model.h"
#include "race/track/track_scene_object_info.h"
#include "race/track/track_utils.h"
#include "utility/collections/array_utils.h"
#include "utility/scene/scene_node_utils.h"

namespace Corvel::Brolt {

// The ready event reaches only strips already subscribed, so a track that is ready by now is
// looked up directly. Init is virtual, hence the check that the strip still exists after it.
void TrackBackground::Awake() {
    const Engine::Ref<TrackBackground> self(this);
    Init();
    if (!self) return;
    if (const TrackBase* track = Engine::SceneManager::FindObjectOfType<TrackBase>()) {
        if (track->isReady()) UpdateBackground(*track);
    }
}

void TrackBackground::OnEnable() {
    // The lambda captures a bare `this`, so the handler must not outlive the strip: OnDisable
    // removes it with the token stored here.
    onTrackReady_ = TrackBase::trackReady.Add([this](TrackBase& track) { UpdateBackground(track); });
}

void TrackBackground::OnDisable() {
    TrackBase::trackReady.Remove(onTrackReady_);
    onTrackReady_ = {};
}

void TrackBackground::UpdateBackground(const TrackBase& track) {
    // With the default bonus of 350 and live track items of 100 and 250 the strip has to cover
    // 700. Destroyed items add nothing.
    float length = bonusLength;
    for (const Engine::Ref<ITrackItem>& item : track.generatedItems()) {
        if (const ITrackItem* live = item.get()) length += live->length();
    }
    std::vector<Engine::Ref<ITrackItem>> pieces;
    // The lazy sequence is drained first, so the whole choice is made before any old clone is
    // destroyed or new one wakes.
    for (const Engine::Ref<ITrackItem>& piece : GenerateBackground(length)) pieces.push_back(piece);
    CreateBackground(pieces);
}

Engine::Enumerable<Engine::Ref<ITrackItem>> TrackBackground::GenerateBackground(float length) {
    // The generator runs only when walked, perhaps after the strip is gone, so it gets a handle
    // rather than `this`.
    return Engine::Enumerable<Engine::Ref<ITrackItem>>::FromGenerator(&Generate, Engine::Ref<TrackBackground>(this),
                                                                      length);
}

Engine::Generator<Engine::Ref<ITrackItem>> TrackBackground::Generate(Engine::Ref<TrackBackground> strip, float length) {
    if (!strip) co_return;
    std::vector<Engine::Ref<ITrackItem>> candidates;
    for (const Engine::Ref<ITrackItem>& piece : strip->GetBackgroundItems()) {
        const ITrackItem* live = piece.get();
        // A piece without length would never lower `remaining`, and the loop below could run
        // forever on it.
        if (live != nullptr && live->length() > 0.0f) candidates.push_back(piece);
    }
    if (candidates.empty()) co_return;
    std::queue<Engine::Ref<ITrackItem>> queue = Utils::ArrayUtils::ToRandomQueue(candidates);
    float remaining = length;
    while (remaining > 0.0f) {
        // A fresh shuffle starts once every candidate has been dealt. For a length of 700 with
        // pieces of 300 and 200, the first round leaves 200, and one piece of the second round
        // ends the loop at 0 or -100.
        if (queue.empty()) queue = Utils::ArrayUtils::ToRandomQueue(candidates);
        Engine::Ref<ITrackItem> piece = queue.front();
        queue.pop();
        const ITrackItem* live = piece.get();
        if (live == nullptr) continue;  // destroyed while the sequence was walked
        remaining -= live->length();
        co_yield piece;
    }
}

void TrackBackground::CreateBackground(const std::vector<Engine::Ref<ITrackItem>>& pieces) {
    const Engine::Ref<TrackBackground> self(this);
    // The list holds clones only, so the templates survive a rebuild.
    for (const Engine::Ref<ITrackItem>& item : generatedItems_) {
        if (const ITrackItem* live = item.get())
            Engine::Object::Destroy(Engine::Ref<Engine::Object>(&live->sceneNode()));
    }
    generatedItems_.clear();
    for (const Engine::Ref<ITrackItem>& handle : pieces) {
        const ITrackItem* piece = handle.get();
        if (piece == nullptr) continue;
        // Name and rotation are read before cloning, because the waking clone could destroy the
        // template behind the raw `piece` pointer.
        const std::string name = piece->itemName();
        const Engine::Quaternion rotation = piece->transform().rotation();
        // The clone's components may do anything when it wakes: held by handle.
        const Engine::Ref<Engine::SceneNode> clone(&Engine::Object::Instantiate(piece->sceneNode()));
        if (!self) return;
        ITrackItem* item = clone ? clone->GetComponent<ITrackItem>() : nullptr;
        if (item == nullptr) continue;
        clone->set_name(name);
        clone->transform().SetParent(&transform(), true);
        // Scene templates are switched off by their strip's Init, so a clone has to be switched on
        // explicitly. That may run component code again, which is why strip and clone are both
        // checked afterwards.
        Utils::SceneNodeUtils::ChangeActive(*clone, true);
        if (!self) return;
        if (!clone) continue;
        // Set after parenting, so the template's rotation is what the clone ends up with.
        clone->transform().set_rotation(rotation);
        generatedItems_.emplace_back(item);
    }
    TrackItemUtils::RepositionTrackItems(generatedItems_);
}

Engine::Vector3 TrackBackgroundGroup::deltaStart() const {
    const TrackModel* m = model.get();
    return m != nullptr ? m->startPoint : Engine::Vector3();
}

Engine::Vector3 TrackBackgroundGroup::deltaEnd() const {
    const TrackModel* m = model.get();
    return m != nullptr ? m->endPoint : Engine::Vector3();
}

// Only z counts, whichever way the model runs: a start at z 5 and an end at z -20 give 25. A group
// without a model has length 0 and is therefore dropped by Generate.
float TrackBackgroundGroup::length() const {
    const TrackModel* m = model.get();
    return m != nullptr ? std::fabs(m->endPoint.z - m->startPoint.z) : 0.0f;
}

void TrackBackgroundSceneItems::Init() {
    for (const Engine::Ref<TrackBackgroundGroup>& item : items) {
        if (TrackBackgroundGroup* live = item.get()) live->sceneNode().SetActive(false);
    }
}

// Returns the hidden templates themselves, to be cloned later. A group listed twice is a candidate
// twice, which makes it more frequent.
std::vector<Engine::Ref<ITrackItem>> TrackBackgroundSceneItems::GetBackgroundItems() {
    std::vector<Engine::Ref<ITrackItem>> result;
    for (const Engine::Ref<TrackBackgroundGroup>& item : items) {
        if (TrackBackgroundGroup* live = item.get()) result.emplace_back(static_cast<ITrackItem*>(live));
    }
    return result;
}

// Queries the registry again at each build; entries without info or without a loadable template
// are left out.
std::vector<Engine::Ref<ITrackItem>> TrackBackgroundDBItems::GetBackgroundItems() {
    std::vector<Engine::Ref<ITrackItem>> result;
    for (const Engine::Ref<TrackSceneObjectInfo>& info :
         TrackUtils::GetSceneObjects(TrackObjectType::TrackBackground)) {
        if (!info) continue;
        if (TrackItemCustom* piece = DB::DBUtils::LoadTemplate<TrackItemCustom>(info.get()).get()) {
            result.emplace_back(static_cast<ITrackItem*>(piece));
        }
    }
    return result;
}

void TrackBackground::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<TrackBackground>(module, "Corvel.Brolt.TrackBackground")
        .Base<Engine::Behaviour>()
        .Field("bonusLength", &TrackBackground::bonusLength);
}

void TrackBackgroundGroup::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<TrackBackgroundGroup>(module, "Corvel.Brolt.TrackBackgroundGroup")
        .Base<TrackItemBase>()
        .Field("model", &TrackBackgroundGroup::model);
}

void TrackBackgroundSceneItems::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<TrackBackgroundSceneItems>(module, "Corvel.Brolt.TrackBackgroundSceneItems")
        .Base<TrackBackground>()
        .Field("items", &TrackBackgroundSceneItems::items);
}

void TrackBackgroundDBItems::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<TrackBackgroundDBItems>(module, "Corvel.Brolt.TrackBackgroundDBItems")
        .Base<TrackBackground>();
}

}  // namespace Corvel::Brolt
