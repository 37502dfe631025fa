#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/math/vector4.h"
#include "engine/render/material.h"
#include "engine/render/render_enums.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"
#include "engine/render/texture2d.h"

namespace Engine::Reflect {
class Module;
}  // namespace Engine::Reflect

namespace Corvel::Brolt {

// Points renderers into the player's global lightmap list. Entries are only ever
// appended: renderers hold indices into the list, so it is never compacted here.
class LightmapUtils {
public:
    LightmapUtils() = delete;

    // Sets the scale-offset, then the index of the entry holding `lightmap` (appending one
    // when none does); false, with the index left alone, when `lightmap` is none.
    // A none target is the null-reference error.
    static bool AddLightmap(const Engine::Ref<Engine::Renderer>& target, const Engine::Ref<Engine::Texture2D>& lightmap,
                            const Engine::Vector4& offsetScale);
    // Index -1 and scale-offset (1, 1, 0, 0); the entry stays in the list.
    static void UnloadLightmap(const Engine::Ref<Engine::Renderer>& target);
    static void GetLightmapSettings(const Engine::Ref<Engine::Renderer>& target, int32_t& index,
                                    Engine::Vector4& offsetScale);

    // The index of the first entry whose colour lightmap is `lightmap`; -1 when none.
    static int32_t FindLightmap(const std::vector<Engine::LightmapData>& list, const Engine::Texture2D* lightmap);

    static void DescribeType(Engine::Reflect::Module& module);
};

// A template that carries its own baked lightmaps: when it is created, its textures join
// the global list and its renderers are pointed at them.
class TemplateLightmapData : public Engine::Behaviour {
public:
    struct RendererInfo {
        Engine::Ref<Engine::Renderer> renderer;
        int32_t lightmapIndex = 0;  // into _lightmaps
        Engine::Vector4 lightmapOffsetScale{1.0f, 1.0f, 0.0f, 0.0f};
    };

    std::vector<RendererInfo> _renderers;
    std::vector<Engine::Ref<Engine::Texture2D>> _lightmaps;
    Engine::LightmapsMode _lightmapsMode = Engine::LightmapsMode::NonDirectional;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;
};

// A track piece whose lightmaps are sub-assets "Lightmap<index, two digits at least>" of
// the data item its node stands for.
class TrackItemLightmaps : public Engine::Behaviour {
public:
    struct ModelLightmapData {
        std::string path;                        // below this node
        Engine::Ref<Engine::Material> material;  // authoring record only
        int32_t lightmapIndex = -1;
        Engine::Vector4 lightmapOffsetScale{1.0f, 1.0f, 0.0f, 0.0f};
    };

    bool manualLoading = false;
    std::vector<ModelLightmapData> lightmaps;

    // "Lightmap07", "Lightmap12", "Lightmap123".
    static std::string GetLightmapKey(int32_t index);

    void LoadLightmaps();
    // Releases the renderers; the textures stay in the global list.
    void UnloadLightmaps();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Start() override;

private:
    // The mesh renderer on the node at the entry's path; null when either is missing.
    Engine::MeshRenderer* FindRenderer(const ModelLightmapData& data) const;
};

// A lightmap scale per material, for the tools that bake track models.
class TrackLightmapScaleSettings : public Engine::Behaviour {
public:
    struct MaterialScale {
        Engine::Ref<Engine::Material> material;
        float scale = 1.0f;
    };

    float defaultScale = 1.0f;
    std::vector<MaterialScale> materials;

    // The first entry's scale whose material is set and is `material`; else defaultScale.
    float GetScale(const Engine::Ref<Engine::Material>& material) const;

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt
