#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "app/scenes/item_render_options.h"
#include "bike/icons/icon_request_cache.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/lang/event.h"
#include "engine/math/bounds.h"
#include "engine/math/color.h"
#include "engine/math/vector3.h"

namespace Engine {
class SceneNode;
class Texture2D;
class Transform;
}  // namespace Engine

namespace Engine::Reflect {
class Module;
}  // namespace Engine::Reflect

namespace Corvel {
class ItemRenderer;
}  // namespace Corvel

namespace Corvel::Brolt {

class BikePartData;
class BikePartInfo;
class BikePartStyleInfo;
class SceneRenderSettings;

// Icons of single bike parts, rendered off screen once per look and kept for the run.
//
// The key of a look is made from the part model, the style and the colours only, so parts
// that look alike share one icon. Screens ask with GetIcon(part, true), get none while the
// icon renders, and redraw when `updated` names their key. The cache, the instance and the
// event are class-level: every screen shares them, and tests empty them with ResetState.
//
// One request at a time goes through the item renderer on this node: the part's template
// is loaded over frames, placed at `_pivot` centred and optionally fitted to size, dressed
// in its style and colours, rendered under `renderSettings`, and the placed model is
// destroyed once the texture is in the cache.
class BikePartRenderer : public Engine::Behaviour {
public:
    struct RenderRequest {
        int32_t key = 0;
        Engine::Ref<BikePartInfo> partInfo;
        Engine::Ref<BikePartStyleInfo> styleInfo;
        std::vector<Engine::Color> styleColors;
        // None while pending.
        Engine::Ref<Engine::Texture2D> icon;
        // The placed model while it exists.
        Engine::Ref<Engine::SceneNode> node;
    };
    using RequestPtr = std::shared_ptr<RenderRequest>;

    // An icon for the key has been made.
    static inline Engine::Event<int32_t> updated;

    Engine::Ref<SceneRenderSettings> renderSettings;
    int32_t renderSettingsLayer = 1000;

    // The key of the part's look: part model and style by their engine objects' hashes,
    // then the order-free 64-bit sum of the colours as 32-bit values.
    static int32_t GetIconKey(const BikePartData& part);
    // True when a request with the part's key exists and has its texture.
    static bool HasIcon(const BikePartData& part);
    // The cached texture; none while pending or unknown, in which case `create` asks for it.
    static Engine::Ref<Engine::Texture2D> GetIcon(const BikePartData& part, bool create);
    // Nothing when a request with the key exists; "No instance of type {0}" without a
    // renderer; otherwise a request of the instance.
    static void CreateIcon(const BikePartData& part);
    // The textures of every finished request.
    static std::vector<Engine::Ref<Engine::Texture2D>> GetAllIcons();
    // Destroys the texture of every finished request and forgets the request; pending ones
    // stay and finish normally.
    static void ClearAllIcons();
    // The instance serving requests, none when there is none.
    static Engine::Ref<BikePartRenderer> instance() { return _instance; }
    // Forgets every request (textures are left to the player), the instance and the
    // listeners of `updated`.
    static void ResetState();

    // Replaces any request under the key and queues the new one with the item renderer.
    void CreateRequest(int32_t key, const BikePartData& part);

    // A node named after the template with "_Root" under `pivot`, holding a clone of the
    // template centred on it in the pivot's layer, scaled to fit when `_scaleFactor` asks.
    Engine::Ref<Engine::SceneNode> PlaceTemplate(const Engine::SceneNode& source, Engine::Transform& pivot);
    // The world box of the active renderers under the node; an empty box at the node's
    // position when there is none.
    static Engine::Bounds CalculateBounds(const Engine::SceneNode& node);
    // Scales `root` by 1 / m, m the largest half size weighted by `scaleFactor`, when m > 0.
    static void FitToSize(Engine::Transform& root, const Engine::Bounds& bounds, const Engine::Vector3& scaleFactor);

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;

private:
    // The routine runs on the item renderer's worker: this component may be gone at any
    // wait, so it holds a handle and stops when it reads none.
    static Engine::Routine C_PreRender(Engine::Ref<BikePartRenderer> self, RequestPtr request);
    void OnFinishRender(const RequestPtr& request, const Engine::Ref<Engine::Texture2D>& texture);

    static inline IconRequestCache<RenderRequest> _requests;
    static inline Engine::Ref<BikePartRenderer> _instance;

    ItemRenderOptions _renderOptions;
    Engine::Ref<Engine::Transform> _pivot;
    int32_t _materialIndex = 0;
    // Keeps placed models inside the editor; there is none here, so it changes nothing.
    bool _debugMode = false;
    Engine::Vector3 _scaleFactor;
    Engine::Ref<ItemRenderer> _renderer;
};

}  // namespace Corvel::Brolt
