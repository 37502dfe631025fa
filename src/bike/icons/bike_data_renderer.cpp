/*
 * Produces and caches icons of whole bikes, keyed by a hash of their parts. GetIcon answers from
 * the request cache and on a miss has the instance registered by Awake start a render. The item
 * renderer receives a routine that builds and places the model, and a callback that stores the
 * texture, destroys the model and raises updated with the key. Callers learn of a new icon through
 * that event or by asking again.
 */
#include "bike/icons/bike_data_renderer.h"

#include <string>
#include <utility>

#include "app/scenes/render_settings_manager.h"
#include "app/scenes/scene_render_settings.h"
#include "bike/assembly/bike_constructor.h"
#include "bike/bike_data.h"
#include "bike/bike_part_data.h"
#include "bike/bike_utils.h"
#include "bike/icons/bike_part_renderer.h"
#include "core/jobs/common_utils.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/lang/format.h"
#include "engine/reflect/module.h"
#include "engine/render/texture2d.h"
#include "forms/item_renderer.h"
#include "utility/scene/scene_node_utils.h"
#include "utility/scene/transform_utils.h"

namespace Corvel::Brolt {

// Only the parts count, so bikes with equal parts share one icon. Null parts are skipped, which
// gives a bike with an empty slot the same key as one whose list lacks the slot; no parts at all
// gives 0.
int32_t BikeDataRenderer::GetIconKey(const BikeData& bike) {
    int32_t h = 0;
    for (const std::shared_ptr<BikePartData>& part : bike.parts) {
        if (part) h = Utils::CommonUtils::MergeHashcode(h, GetBikePartDataKey(*part));
    }
    return h;
}

int32_t BikeDataRenderer::GetBikePartDataKey(const BikePartData& part) { return BikePartRenderer::GetIconKey(part); }

bool BikeDataRenderer::HasIcon(const BikeData& bike) { return _requests.HasIcon(GetIconKey(bike)); }

Engine::Ref<Engine::Texture2D> BikeDataRenderer::GetIcon(const BikeData& bike, bool create) {
    bool missing = false;
    Engine::Ref<Engine::Texture2D> icon = _requests.Icon(GetIconKey(bike), missing);
    // The cache is read before a render is requested, so the call that starts one still returns
    // what the cache held at that moment.
    if (missing && create) CreateIcon(bike);
    return icon;
}

void BikeDataRenderer::CreateIcon(const BikeData& bike) {
    const int32_t key = GetIconKey(bike);
    // The instance is dereferenced only after ShouldCreate agrees, so that check has to cover a
    // missing instance.
    if (_requests.ShouldCreate(key, _instance, "BikeDataRenderer")) _instance->CreateRequest(key, bike);
}

std::vector<Engine::Ref<Engine::Texture2D>> BikeDataRenderer::GetAllIcons() { return _requests.AllIcons(); }

void BikeDataRenderer::ClearAllIcons() { _requests.DestroyFinished(); }

// Drops the listeners without telling them, unlike Clear, which raises updated for each key it
// removes.
void BikeDataRenderer::ResetState() {
    _requests.Clear();
    _instance = {};
    updated.Clear();
}

void BikeDataRenderer::Clear() {
    // Walks a snapshot because the loop removes entries and the listeners it calls may add some.
    for (const auto& [key, request] : _requests.Snapshot()) {
        // A listener may already have asked again for a later key: that new request stays.
        const RequestPtr* cached = _requests.Find(key);
        if (cached == nullptr || *cached != request) continue;
        // The entry is gone before listeners hear of it, so one that asks again from its callback
        // finds a miss and can start a fresh render.
        request->icon = {};
        _requests.Remove(key);
        updated.Invoke(key);
    }
}

void BikeDataRenderer::CreateRequest(int32_t key, const BikeData& bike) {
    auto request = std::make_shared<RenderRequest>();
    request->key = key;
    for (const std::shared_ptr<BikePartData>& part : bike.parts) {
        if (part) request->bikeParts.push_back({part->partInfo, part->styleInfo, part->styleColors});
    }
    // The request keeps its own copy because C_PreRender reads it later, when the caller's bike
    // may no longer exist.
    request->bikeData = std::make_shared<BikeData>(bike);
    // Stored before the renderer starts, so the key is already in the cache while its texture is
    // pending.
    _requests.Set(key, request);

    const Engine::Ref<BikeDataRenderer> self(this);
    ItemRenderer::IconRequest icon = _renderOptions.CreateRequest(
        *_renderer, C_PreRender(self, request), [self, request](const Engine::Ref<Engine::Texture2D>& texture) {
            // The callback holds a handle instead of a raw pointer, so a texture arriving after
            // this component is destroyed is dropped.
            if (self) self->OnFinishRender(request, texture);
        });
    _renderer->MakeTexture(std::move(icon));
}

// Both parameters are taken by value: a coroutine keeps such copies in its frame, while references
// could dangle once CreateRequest has returned.
Engine::Routine BikeDataRenderer::C_PreRender(Engine::Ref<BikeDataRenderer> self, RequestPtr request) {
    Engine::SceneNode& node = Engine::SceneNode::Create("bike");
    const Engine::Ref<Engine::SceneNode> nodeRef(&node);
    BikeConstructor& constructor = node.AddComponent<BikeConstructor>();
    node.set_name(Engine::Format("{0}", request->key));
    constructor.materialIndex = self->_materialIndex;
    constructor.Reconstruct(*request->bikeData);
    // The build runs game code (wake-ups, setup steps) that may destroy either.
    if (!self) co_return;
    // What is kept is the root made around the bike, which OnFinishRender later destroys.
    if (nodeRef) request->node = self->PlaceRenderNode(*nodeRef, *self->_pivot);
    // Paired with the removal in OnFinishRender, which must see the same settings and layer;
    // changing either field in between would leave the two calls unmatched.
    RenderSettingsManager::AddCustomSettings(self->renderSettings, self->renderSettingsLayer);
}

Engine::Ref<Engine::SceneNode> BikeDataRenderer::PlaceRenderNode(Engine::SceneNode& node, Engine::Transform& pivot) {
    const Engine::Ref<Engine::SceneNode> nodeRef(&node);
    Engine::SceneNode& root = Engine::SceneNode::Create(node.name() + "_Root");
    const Engine::Ref<Engine::SceneNode> rootRef(&root);
    Utils::TransformUtils::ResetPRS(root.transform(), &pivot);
    // If either node is gone by now, placement stops and the caller gets the root handle as it
    // stands, possibly empty.
    if (!nodeRef || !rootRef) return rootRef;
    Utils::TransformUtils::ResetPRS(node.transform(), &root.transform());
    Utils::SceneNodeUtils::SetLayerInHierarchy(node, pivot.sceneNode().layer());
    BikeUtils::ResetBikeLocalPositionByWheels(node.transform());
    // Bounds are measured after the wheel alignment, and the fit is applied to the root, apart
    // from the bike's own local position.
    if (_autoScale) {
        BikePartRenderer::FitToSize(root.transform(), BikePartRenderer::CalculateBounds(node), _scaleFactor);
    }
    return rootRef;
}

void BikeDataRenderer::OnFinishRender(const RequestPtr& request, const Engine::Ref<Engine::Texture2D>& texture) {
    RenderSettingsManager::RemoveCustomSettings(renderSettings, renderSettingsLayer);
    request->icon = texture;
    // Without a texture only the naming is skipped; the model is still destroyed and listeners are
    // still told.
    if (Engine::Texture2D* made = texture.get()) {
        // The key is written as eight hexadecimal digits, so 255 gives Bike@RuntimeIcon_000000FF.
        made->set_name(Engine::Format("{0}@RuntimeIcon_{1:X8}", "Bike", request->key));
    }
    // There is no editor here, so placed models are always destroyed.
    if (request->node) Engine::Object::Destroy(Engine::Ref<Engine::Object>(request->node.get()));
    // Raised last, once the icon is stored, so a listener can read it from the cache straight
    // away.
    updated.Invoke(request->key);
}

void BikeDataRenderer::Awake() {
    // The latest instance to wake replaces any earlier one as the target of new requests.
    _instance = Engine::Ref<BikeDataRenderer>(this);
    _renderer = Engine::Ref<ItemRenderer>(GetComponent<ItemRenderer>());
    _renderOptions.ResetState();
}

void BikeDataRenderer::DescribeType(Engine::Reflect::Module& module) {
    using R = BikeDataRenderer;
    namespace Reflect = Engine::Reflect;
    Engine::ComponentClass<R>(module, "Corvel.Brolt.BikeDataRenderer")
        .Base<Engine::Behaviour>()
        .Event("updated", &R::updated)
        .Field("renderSettings", &R::renderSettings)
        .Field("renderSettingsLayer", &R::renderSettingsLayer)
        .Field("_renderOptions", &R::_renderOptions, Reflect::Private | Reflect::Stored)
        .Field("_pivot", &R::_pivot, Reflect::Private | Reflect::Stored)
        .Field("_materialIndex", &R::_materialIndex, Reflect::Private | Reflect::Stored)
        .Field("_debugMode", &R::_debugMode, Reflect::Private | Reflect::Stored)
        .Field("_scaleFactor", &R::_scaleFactor, Reflect::Private | Reflect::Stored)
        .Field("_autoScale", &R::_autoScale, Reflect::Private | Reflect::Stored);
}

}  // namespace Corvel::Brolt
