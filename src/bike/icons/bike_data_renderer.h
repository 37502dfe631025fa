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

class BikeData;
class BikePartData;
class BikePartInfo;
class BikePartStyleInfo;
class SceneRenderSettings;

// Icons of whole bikes, the twin of BikePartRenderer: the bike is assembled by a
// BikeConstructor at the pivot (without physics, its material jobs loading at once and
// not waited for), stood on its wheels, optionally fitted to size, and rendered once per
// look. The key folds the part keys in the bike's order. Cache, instance and event are
// class-level, with ResetState for tests.
class BikeDataRenderer : public Engine::Behaviour {
public:
    struct BikePartRenderData {
        Engine::Ref<BikePartInfo> partInfo;
        Engine::Ref<BikePartStyleInfo> styleInfo;
        std::vector<Engine::Color> styleColors;
    };
    struct RenderRequest {
        int32_t key = 0;
        std::vector<BikePartRenderData> bikeParts;
        // A copy of the bike as asked for (its parts shared), so the render shows the
        // look the key was made from whatever the caller does with its record meanwhile.
        std::shared_ptr<BikeData> bikeData;
        Engine::Ref<Engine::Texture2D> icon;
        Engine::Ref<Engine::SceneNode> node;
    };
    using RequestPtr = std::shared_ptr<RenderRequest>;

    // An icon for the key has been made or forgotten.
    static inline Engine::Event<int32_t> updated;

    Engine::Ref<SceneRenderSettings> renderSettings;
    int32_t renderSettingsLayer = 1000;

    // 0 folded with MergeHashcode over the part keys, in the bike's order.
    static int32_t GetIconKey(const BikeData& bike);
    // The same key as BikePartRenderer::GetIconKey.
    static int32_t GetBikePartDataKey(const BikePartData& part);
    static bool HasIcon(const BikeData& bike);
    static Engine::Ref<Engine::Texture2D> GetIcon(const BikeData& bike, bool create);
    static void CreateIcon(const BikeData& bike);
    static std::vector<Engine::Ref<Engine::Texture2D>> GetAllIcons();
    static void ClearAllIcons();
    static Engine::Ref<BikeDataRenderer> instance() { return _instance; }
    static void ResetState();

    // Forgets every request without destroying its texture, raising `updated` per key.
    void Clear();
    void CreateRequest(int32_t key, const BikeData& bike);
    // A root named after the node with "_Root" under `pivot`; the node reset under it in
    // the pivot's layer and stood on its wheels, fitted to size when `_autoScale` is set.
    Engine::Ref<Engine::SceneNode> PlaceRenderNode(Engine::SceneNode& node, Engine::Transform& pivot);

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;

private:
    static Engine::Routine C_PreRender(Engine::Ref<BikeDataRenderer> self, RequestPtr request);
    void OnFinishRender(const RequestPtr& request, const Engine::Ref<Engine::Texture2D>& texture);

    static inline IconRequestCache<RenderRequest> _requests;
    static inline Engine::Ref<BikeDataRenderer> _instance;

    ItemRenderOptions _renderOptions;
    Engine::Ref<Engine::Transform> _pivot;
    int32_t _materialIndex = 0;
    // Keeps placed models inside the editor; there is none here, so it changes nothing.
    bool _debugMode = false;
    Engine::Vector3 _scaleFactor;
    bool _autoScale = false;
    Engine::Ref<ItemRenderer> _renderer;
};

}  // namespace Corvel::Brolt
