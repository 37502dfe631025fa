/*
 * Builds a bike in passes over one node: clone the part templates, collect named points, hang the
 * models on them, start material jobs, run the setup steps. The order matters, since a model may
 * hang on a point that another part brings, and steps expect the models in place. Calls that can
 * run game code are followed by a check that stops this build if the bike was destroyed or rebuilt
 * meanwhile.
 */
#include "bike/assembly/bike_constructor.h"

#include <algorithm>
#include <string>

#include "app/db/db_resources.h"
#include "bike/assembly/inti_bike_part_material_job.h"
#include "bike/bike_data.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/lang/format.h"
#include "engine/reflect/module.h"
#include "utility/scene/component_utils.h"
#include "utility/scene/transform_utils.h"

namespace Corvel::Brolt {

namespace {

constexpr const char* kRootPoint = "Root";

// Takes the node out of its parent keeping its world pose, then destroys it at the end of
// the frame.
void DetachAndDestroy(Engine::SceneNode& node) {
    // The handle is made first because leaving the parent can run callbacks that destroy the node.
    const Engine::Ref<Engine::SceneNode> ref(&node);
    if (node.parentNode() != nullptr) node.transform().SetParent(nullptr, true);
    Engine::Object::Destroy(ref);
}

}  // namespace

void BikeConstructor::Clear() {
    for (const Engine::Ref<BikePartModel>& model : _models) {
        Utils::ComponentUtils::DestroySceneNode(Engine::Ref<Engine::Component>(model), true);
    }
    _models.clear();
    _points = std::make_shared<BikePoints>();
}

void BikeConstructor::CollectPoints(Engine::Transform& node, BikePoints& points) {
    // Of equal names the later in hierarchy order wins.
    points.Set(node.name(), Engine::Ref<Engine::Transform>(&node));
    // The bike's own node may be called "Root"; only a node below it clashes with the reserved
    // name.
    if (&node != &transform() && node.name() == kRootPoint) {
        Engine::Log::Error(Engine::Format("Bike setup has a node named \"Root\": {0}", node.sceneNode().ToString()),
                           Engine::Ref<Engine::Object>(&node.sceneNode()));
    }
    for (int32_t i = 0; i < node.childCount(); ++i) CollectPoints(node.GetChild(i), points);
}

void BikeConstructor::Reconstruct(const BikeData& bikeData) {
    const Engine::Ref<BikeConstructor> self(this);
    // If build 1 triggers a callback that starts build 2, _build is 2 when control returns, so
    // build 1 sees 1 != 2 and stops without touching the newer models.
    const uint64_t build = ++_build;
    // Every call below may run game code (wake-ups, parent changes, setup steps) that
    // rebuilds or destroys this bike: the handle and the build count tell.
    const auto interrupted = [&] { return !self || _build != build; };
    Clear();
    // The record may change under a callback; its parts are kept as they are now.
    const std::vector<std::shared_ptr<BikePartData>> parts = bikeData.parts;
    Engine::Transform& bike = transform();
    const int32_t layer = sceneNode().layer();

    std::vector<Engine::Ref<BikePartModel>> found;
    for (const std::shared_ptr<BikePartData>& part : parts) {
        if (!part) continue;
        const BikePartInfo* info = part->partInfo.get();
        if (info == nullptr) {
            Engine::Log::Error(Engine::Format("Bike part {0} has no part model: left out", part->id()),
                               Engine::Ref<Engine::Object>(this));
            continue;
        }
        const Engine::Ref<Engine::SceneNode> source = DB::DBUtils::LoadTemplate(info);
        if (!source) {
            Engine::Log::Error(
                Engine::Format("Bike part {0}: the template of {1} does not load, left out", part->id(), info->name()),
                Engine::Ref<Engine::Object>(this));
            continue;
        }
        Engine::SceneNode& clone = Engine::Object::Instantiate(*source, &bike, false);
        if (interrupted()) return;
        const Engine::Ref<Engine::SceneNode> cloneRef(&clone);
        Utils::TransformUtils::ResetPRS(clone.transform());
        // Models are gathered as handles before the first one moves, because moving them changes
        // the tree being searched and may destroy others in the list.
        found.clear();
        for (BikePartModel* model : clone.GetComponentsInChildren<BikePartModel>(false)) found.emplace_back(model);
        for (const Engine::Ref<BikePartModel>& model : found) {
            if (!model) continue;
            // Recorded before the move, so a rebuild started by the parent change finds this model
            // in Clear and destroys it.
            _models.push_back(model);
            // The pose a model has on the way is never seen: its local pose is written in
            // full once it reaches its point, so the moves keep local values, which costs
            // no pose arithmetic.
            model->transform().SetParent(&bike, false);
            if (interrupted()) return;
            if (model) model->sceneNode().set_layer(layer);
        }
        // What the models left behind must go before points are collected, or its node names would
        // end up in the map.
        if (cloneRef) DetachAndDestroy(*cloneRef);
        if (interrupted()) return;
    }

    CollectPoints(bike, *_points);
    // Set after the walk, so it replaces any stray node of that name.
    _points->Set(kRootPoint, Engine::Ref<Engine::Transform>(&bike));
    // Shared ownership keeps this build's map alive for the steps even if one of them starts a
    // build that replaces _points.
    const std::shared_ptr<const BikePoints> points = _points;

    // Loops over a copy, since a callback that rebuilds would change _models during the loop.
    for (const Engine::Ref<BikePartModel>& model : std::vector<Engine::Ref<BikePartModel>>(_models)) {
        if (!model) continue;
        const Engine::Ref<Engine::Transform>* point = points->Find(model->path);
        // A path with no point, or whose point was destroyed, puts the model directly on the bike
        // node.
        Engine::Transform* parent = point != nullptr && *point ? point->get() : &bike;
        model->transform().SetParent(parent, false);
        if (interrupted()) return;
        // Comes after the move because the pose it writes is local to the new parent.
        if (model) model->InitLocalTransform();
    }

    for (const Engine::Ref<BikePartModel>& model : std::vector<Engine::Ref<BikePartModel>>(_models)) {
        if (!model || !model->bikePartInfo) continue;
        // Model and part are matched by part type, and the first part of that type wins. With two
        // parts of one type, the models of both get the first one's style and colours; a model
        // without a type gets no job.
        const BikePartType* type = model->bikePartInfo->partType.get();
        const auto part = std::find_if(parts.begin(), parts.end(), [type](const std::shared_ptr<BikePartData>& p) {
            return p && type != nullptr && p->partType.get() == type;
        });
        if (part == parts.end()) continue;
        auto job = std::make_shared<IntiBikePartMaterialJob>(
            Engine::Ref<Engine::Behaviour>(this), model, (*part)->styleInfo, (*part)->styleColors, materialIndex, true);
        job->Start();
        if (interrupted()) return;
    }

    // Collected only now, so steps that arrived inside part models are included.
    std::vector<Engine::Ref<BikeConstructorComponent>> steps;
    for (BikeConstructorComponent* step : sceneNode().GetComponentsInChildren<BikeConstructorComponent>(true)) {
        steps.emplace_back(step);
    }
    // Equal priorities keep their hierarchy order.
    std::stable_sort(steps.begin(), steps.end(),
                     [](const Engine::Ref<BikeConstructorComponent>& a,
                        const Engine::Ref<BikeConstructorComponent>& b) { return a->priority < b->priority; });
    // Lower priority runs first: steps with 5, 0, 5 run as 0, then the two 5s in hierarchy order.
    // Each handle is tested because an earlier step may have destroyed a later one.
    for (const Engine::Ref<BikeConstructorComponent>& step : steps) {
        if (!step || (step->physics && !initPhysics)) continue;
        step->Init(bike, *points);
        if (interrupted()) return;
    }

    // An interrupted build has already returned, so listeners hear only from a build that ran to
    // its end.
    reconstructed.Invoke();
}

void BikeConstructor::DescribeType(Engine::Reflect::Module& module) {
    using M = BikeConstructor;
    Engine::ComponentClass<M>(module, "Corvel.Brolt.BikeConstructor")
        .Base<Engine::Behaviour>()
        .Event("reconstructed", &M::reconstructed)
        .Field("materialIndex", &M::materialIndex)
        .Field("initPhysics", &M::initPhysics);
}

}  // namespace Corvel::Brolt
