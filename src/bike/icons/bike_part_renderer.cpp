/*
 * Turns the look of a part into a cached texture. A lookup by key returns the stored icon or
 * starts a request; the request's routine loads, places and dresses the model, and the finish
 * callback stores the texture, destroys the model and raises `updated`. The cache entry is what
 * stops a second render of a look that is still pending. Render settings added at the end of the
 * routine are removed in the finish callback, so the two steps must stay paired. Awake has to run
 * before any request, since it sets the instance and the item renderer.
 */
#include "bike/icons/bike_part_renderer.h"

#include <algorithm>
#include <optional>
#include <string>

#include "app/db/db_resources.h"
#include "app/scenes/render_settings_manager.h"
#include "app/scenes/scene_render_settings.h"
#include "bike/assembly/bike_part_model.h"
#include "bike/assembly/inti_bike_part_material_job.h"
#include "bike/bike_items.h"
#include "bike/bike_part_data.h"
#include "core/jobs/async_job_utils.h"
#include "core/jobs/common_utils.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/lang/format.h"
#include "engine/reflect/module.h"
#include "engine/render/renderer.h"
#include "engine/render/texture2d.h"
#include "forms/item_renderer.h"
#include "utility/scene/scene_node_utils.h"
#include "utility/scene/transform_utils.h"
#include "utility/values/color_utils.h"

namespace Corvel::Brolt {

// Colour values 5 and 7, or 7 and 5, both sum to 12 and so give one key; a part without colours
// still merges a sum of 0.
int32_t BikePartRenderer::GetIconKey(const BikePartData& part) {
    const int32_t h = Utils::CommonUtils::MergeHashcode(part.partInfo.GetHashCode(), part.styleInfo);
    // Unsigned throughout: the sum wraps at 64 bits and ignores the colours' order.
    uint64_t colors = 0;
    for (const Engine::Color& color : part.styleColors) {
        // The cast to unsigned stops sign extension: a colour value of -1 adds 4294967295, not a
        // 64-bit -1.
        colors += static_cast<uint32_t>(Utils::ColorUtils::ColorToInt32(color));
    }
    // A 64-bit value hashes as its two halves combined by exclusive or.
    return Utils::CommonUtils::MergeHashcode(h, colors);
}

bool BikePartRenderer::HasIcon(const BikePartData& part) { return _requests.HasIcon(GetIconKey(part)); }

// `missing` is false for a pending look, so a screen may ask repeatedly without starting another
// render. The call that starts one still returns none.
Engine::Ref<Engine::Texture2D> BikePartRenderer::GetIcon(const BikePartData& part, bool create) {
    bool missing = false;
    Engine::Ref<Engine::Texture2D> icon = _requests.Icon(GetIconKey(part), missing);
    if (missing && create) CreateIcon(part);
    return icon;
}

void BikePartRenderer::CreateIcon(const BikePartData& part) {
    const int32_t key = GetIconKey(part);
    // The check comes first because it also guards the dereference of `_instance`.
    if (_requests.ShouldCreate(key, _instance, "BikePartRenderer")) _instance->CreateRequest(key, part);
}

std::vector<Engine::Ref<Engine::Texture2D>> BikePartRenderer::GetAllIcons() { return _requests.AllIcons(); }

void BikePartRenderer::ClearAllIcons() { _requests.DestroyFinished(); }

// After this, a living renderer serves again only once its Awake sets the instance. A render
// already under way fills its own request, which the cache no longer holds.
void BikePartRenderer::ResetState() {
    _requests.Clear();
    _instance = {};
    updated.Clear();
}

void BikePartRenderer::CreateRequest(int32_t key, const BikePartData& part) {
    auto request = std::make_shared<RenderRequest>();
    request->key = key;
    request->partInfo = part.partInfo;
    request->styleInfo = part.styleInfo;
    request->styleColors = part.styleColors;
    // Stored before the render is asked for, so a CreateIcon for the same key in the meantime
    // finds it pending and stops.
    _requests.Set(key, request);

    const Engine::Ref<BikePartRenderer> self(this);
    // The routine and the callback share one request object; that is how the model placed by the
    // first reaches the second to be destroyed.
    ItemRenderer::IconRequest icon = _renderOptions.CreateRequest(
        *_renderer, C_PreRender(self, request), [self, request](const Engine::Ref<Engine::Texture2D>& texture) {
            if (self) self->OnFinishRender(request, texture);
        });
    _renderer->MakeTexture(std::move(icon));
}

// Both parameters are taken by value, so the coroutine keeps its own handle and request across
// every wait.
Engine::Routine BikePartRenderer::C_PreRender(Engine::Ref<BikePartRenderer> self, RequestPtr request) {
    const auto load = DB::DBUtils::LoadTemplateRequest(request->partInfo.get(), false);
    co_yield Jobs::AsyncJobUtils::AsYieldInstruction(load, true);
    if (!self) co_return;
    const Engine::Ref<Engine::SceneNode> source = load->result();
    if (!source) {
        // The worker serves one request at a time: a template that does not load gives an
        // icon with nothing on it, so the icons queued behind are still made.
        Engine::Log::Error(Engine::Format("The template of the part model {0} does not load: its icon shows nothing",
                                          request->partInfo ? request->partInfo->name() : std::string()),
                           Engine::Ref<Engine::Object>(self.get()));
    } else {
        request->node = self->PlaceTemplate(*source, *self->_pivot);
        // Held as handles, not raw pointers, because a model may be destroyed during the frames
        // its predecessors' jobs take.
        std::vector<Engine::Ref<BikePartModel>> models;
        if (request->node) {
            for (BikePartModel* model : request->node->GetComponentsInChildren<BikePartModel>(false)) {
                models.emplace_back(model);
            }
        }
        for (const Engine::Ref<BikePartModel>& model : models) {
            if (!model) continue;
            auto job = std::make_shared<IntiBikePartMaterialJob>(Engine::Ref<Engine::Behaviour>(self.get()), model,
                                                                 request->styleInfo, request->styleColors,
                                                                 self->_materialIndex, true);
            job->Start();
            // `done` is tested before the first yield, so a job that completes inside Start costs
            // no frame.
            while (!job->done()) {
                co_yield nullptr;
                if (!self) co_return;
            }
        }
    }
    // Added after the last wait, so the settings are not in force while the model loads. The
    // failed-load path comes here too, as OnFinishRender removes them in both cases.
    RenderSettingsManager::AddCustomSettings(self->renderSettings, self->renderSettingsLayer);
}

// Two nodes share the work: the clone carries the centring offset and the root carries the scale,
// so scaling happens about the centred point and does not shift the model.
Engine::Ref<Engine::SceneNode> BikePartRenderer::PlaceTemplate(const Engine::SceneNode& source,
                                                               Engine::Transform& pivot) {
    Engine::SceneNode& root = Engine::SceneNode::Create(source.name() + "_Root");
    const Engine::Ref<Engine::SceneNode> rootRef(&root);
    Utils::TransformUtils::ResetPRS(root.transform(), &pivot);
    Engine::SceneNode& clone = Engine::Object::Instantiate(source, &root.transform(), false);
    if (!rootRef) return {};
    Utils::TransformUtils::ResetPRS(clone.transform());
    Utils::SceneNodeUtils::SetLayerInHierarchy(clone, pivot.sceneNode().layer());
    const Engine::Bounds bounds = CalculateBounds(clone);
    Engine::Transform& placed = clone.transform();
    // With the clone at (0, 0, 0) and the box centre at (0, 1, 0), the offset is (0, -1, 0) and
    // the centre lands on an unrotated, unscaled pivot.
    placed.set_localPosition(placed.localPosition() + (placed.position() - bounds.center));
    FitToSize(root.transform(), bounds, _scaleFactor);
    return rootRef;
}

Engine::Bounds BikePartRenderer::CalculateBounds(const Engine::SceneNode& node) {
    Engine::Bounds bounds(node.transform().position(), Engine::Vector3());
    bool first = true;
    for (const Engine::Renderer* renderer : node.GetComponentsInChildren<Engine::Renderer>(false)) {
        // The first box replaces the starting one. Merging instead would pull in the node's
        // position: a model spanning x 2 to 4 on a node at 0 would measure 0 to 4.
        if (first) {
            bounds = renderer->bounds();
            first = false;
        } else {
            bounds.Encapsulate(renderer->bounds());
        }
    }
    return bounds;
}

// A size of (4, 2, 1) with factors of 1 gives halves 2, 1 and 0.5, so m is 2 and the scale 0.5.
// All-zero factors give m = 0, which leaves the root unscaled and avoids dividing by zero.
void BikePartRenderer::FitToSize(Engine::Transform& root, const Engine::Bounds& bounds,
                                 const Engine::Vector3& scaleFactor) {
    const Engine::Vector3 size = bounds.size();
    const float m = std::max({size.x / 2 * scaleFactor.x, size.y / 2 * scaleFactor.y, size.z / 2 * scaleFactor.z});
    if (m > 0) {
        const float s = 1 / m;
        root.set_localScale(Engine::Vector3(s, s, s));
    }
}

void BikePartRenderer::OnFinishRender(const RequestPtr& request, const Engine::Ref<Engine::Texture2D>& texture) {
    RenderSettingsManager::RemoveCustomSettings(renderSettings, renderSettingsLayer);
    request->icon = texture;
    if (Engine::Texture2D* made = texture.get()) {
        // The key is padded to eight hexadecimal digits: key 42 on a part named Frame gives
        // Frame@RuntimeIcon_0000002A.
        made->set_name(Engine::Format("{0}@RuntimeIcon_{1:X8}",
                                      request->partInfo ? request->partInfo->name() : std::string(), request->key));
    }
    // There is no editor here, so placed models are always destroyed.
    if (request->node) Engine::Object::Destroy(Engine::Ref<Engine::Object>(request->node.get()));
    // Raised last, so a listener that calls GetIcon at once finds the texture already stored.
    updated.Invoke(request->key);
}

// The latest renderer to awake takes over new requests. CreateRequest dereferences `_renderer`, so
// an ItemRenderer must sit on the same node.
void BikePartRenderer::Awake() {
    _instance = Engine::Ref<BikePartRenderer>(this);
    _renderer = Engine::Ref<ItemRenderer>(GetComponent<ItemRenderer>());
    _renderOptions.ResetState();
}

void BikePartRenderer::DescribeType(Engine::Reflect::Module& module) {
    using R = BikePartRenderer;
    Engine::ComponentClass<R>(module, "Corvel.Brolt.BikePartRenderer")
        .Base<Engine::Behaviour>()
        .Event("updated", &R::updated)
        .Field("renderSettings", &R::renderSettings)
        .Field("renderSettingsLayer", &R::renderSettingsLayer)
        .Field("_renderOptions", &R::_renderOptions, Engine::Reflect::Private | Engine::Reflect::Stored)
        .Field("_pivot", &R::_pivot, Engine::Reflect::Private | Engine::Reflect::Stored)
        .Field("_materialIndex", &R::_materialIndex, Engine::Reflect::Private | Engine::Reflect::Stored)
        .Field("_debugMode", &R::_debugMode, Engine::Reflect::Private | Engine::Reflect::Stored)
        .Field("_scaleFactor", &R::_scaleFactor, Engine::Reflect::Private | Engine::Reflect::Stored);
}

}  // namespace Corvel::Brolt
