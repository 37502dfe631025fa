/*
 * Adds lightmap textures to the engine's global list and points renderers at them by index.
 * TrackItemLightmaps loads textures from its data item and hands them one at a time to
 * LightmapUtils::AddLightmap, which reuses an entry that already holds the texture;
 * TemplateLightmapData merges its own table in Awake and publishes the list once. Both edit a copy
 * of the global list and write it back after appending, so indices handed out earlier stay valid.
 * Unloading changes the renderers and leaves the list as it is. TrackLightmapScaleSettings is
 * separate from this and looks up a number by material.
 */
#include "app/scenes/lightmap_utils.h"

#include "app/db/db_resources.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/reflect/enum_info.h"
#include "engine/reflect/registry.h"
#include "engine/render/render_settings.h"

namespace Corvel::Brolt {

namespace Reflect = Engine::Reflect;

int32_t LightmapUtils::FindLightmap(const std::vector<Engine::LightmapData>& list, const Engine::Texture2D* lightmap) {
    // Without this check a null argument would equal the first entry with no live texture, and
    // that entry's index would be returned as a hit.
    if (lightmap == nullptr) return -1;
    for (size_t i = 0; i < list.size(); ++i) {
        // An entry whose texture is gone reads as none and so never matches.
        if (list[i].lightmapColor().get() == lightmap) return static_cast<int32_t>(i);
    }
    return -1;
}

bool LightmapUtils::AddLightmap(const Engine::Ref<Engine::Renderer>& target,
                                const Engine::Ref<Engine::Texture2D>& lightmap, const Engine::Vector4& offsetScale) {
    // Runs ahead of the texture check, so a call that returns false has still changed the
    // renderer's scale-offset.
    target->set_lightmapScaleOffset(offsetScale);
    if (!lightmap) return false;
    std::vector<Engine::LightmapData> list = Engine::LightmapSettings::lightmaps();
    int32_t index = FindLightmap(list, lightmap.get());
    if (index < 0) {
        // The new index is the size before the push: with three entries it is 3, and the list
        // grows to four.
        index = static_cast<int32_t>(list.size());
        Engine::LightmapData entry;
        entry.set_lightmapColor(lightmap);
        list.push_back(std::move(entry));
        // `list` is a copy, so the engine sees the new entry through this write alone. A texture
        // that was already listed needs no write.
        Engine::LightmapSettings::set_lightmaps(std::move(list));
    }
    target->set_lightmapIndex(index);
    return true;
}

void LightmapUtils::UnloadLightmap(const Engine::Ref<Engine::Renderer>& target) {
    target->set_lightmapIndex(-1);
    target->set_lightmapScaleOffset(Engine::Vector4(1.0f, 1.0f, 0.0f, 0.0f));
}

void LightmapUtils::GetLightmapSettings(const Engine::Ref<Engine::Renderer>& target, int32_t& index,
                                        Engine::Vector4& offsetScale) {
    index = target->lightmapIndex();
    offsetScale = target->lightmapScaleOffset();
}

void TemplateLightmapData::Awake() {
    const Engine::LightmapsMode current = Engine::LightmapSettings::lightmapsMode();
    // The mode is one global setting, so when templates disagree, the last one to run Awake
    // decides it.
    if (_lightmapsMode != current) {
        const Reflect::EnumInfo* info = Reflect::Type::Of<Engine::LightmapsMode>()->Enumeration();
        Engine::Log::Warning("Change lightmaps mode to " + info->ToText(static_cast<int64_t>(_lightmapsMode)));
        Engine::LightmapSettings::set_lightmapsMode(_lightmapsMode);
    }
    // Indices are found in the list as it was, so the same texture twice in this
    // template and new to the list gets two entries, as it was baked.
    std::vector<Engine::LightmapData> list = Engine::LightmapSettings::lightmaps();
    // Bounds the search below to entries that were there before this template, and shows at the
    // end whether anything was appended.
    const size_t existing = list.size();
    // Maps a position in _lightmaps to a position in the global list. If the list holds A, B and
    // the template brings B, C, this becomes 1, 2, and a renderer recorded with index 1 is given
    // 2.
    std::vector<int32_t> indices;
    indices.reserve(_lightmaps.size());
    for (const Engine::Ref<Engine::Texture2D>& lightmap : _lightmaps) {
        int32_t index = -1;
        for (size_t i = 0; i < existing && lightmap; ++i) {
            if (list[i].lightmapColor().get() == lightmap.get()) {
                index = static_cast<int32_t>(i);
                break;
            }
        }
        // A slot without a texture skips the search and gets an entry too, so `indices` keeps one
        // element per slot and later positions don't shift.
        if (index < 0) {
            index = static_cast<int32_t>(list.size());
            Engine::LightmapData entry;
            entry.set_lightmapColor(lightmap);
            list.push_back(std::move(entry));
        }
        indices.push_back(index);
    }
    // Published before the loop below, so that no renderer is given an index the global list
    // doesn't have yet.
    if (list.size() > existing) Engine::LightmapSettings::set_lightmaps(std::move(list));
    for (const RendererInfo& info : _renderers) {
        // A record with no live renderer, or with an index outside this template's table, is
        // skipped and its renderer keeps what it had. With two lightmaps, 0 and 1 pass.
        if (!info.renderer || info.lightmapIndex < 0 || static_cast<size_t>(info.lightmapIndex) >= indices.size()) {
            continue;
        }
        info.renderer->set_lightmapIndex(indices[static_cast<size_t>(info.lightmapIndex)]);
        info.renderer->set_lightmapScaleOffset(info.lightmapOffsetScale);
    }
}

// A negative index would give a name such as "Lightmap-1"; LoadLightmaps skips those entries
// before it asks for a key.
std::string TrackItemLightmaps::GetLightmapKey(int32_t index) {
    // At least two digits, as "D2" writes them.
    return (index >= 0 && index < 10 ? "Lightmap0" : "Lightmap") + std::to_string(index);
}

void TrackItemLightmaps::Start() {
    // With manualLoading set, nothing is loaded until other code calls LoadLightmaps.
    if (!manualLoading) LoadLightmaps();
}

// The path is resolved again on each call, so loading and unloading each work on the hierarchy as
// it stands at that moment.
Engine::MeshRenderer* TrackItemLightmaps::FindRenderer(const ModelLightmapData& data) const {
    Engine::Transform* node = transform().Find(data.path);
    return node == nullptr ? nullptr : node->GetComponent<Engine::MeshRenderer>();
}

void TrackItemLightmaps::LoadLightmaps() {
    // Loading reads data and may run code that edits this component: walk a copy, and
    // hold each renderer by handle across the load.
    const std::vector<ModelLightmapData> entries = lightmaps;
    const Engine::Ref<DB::IDBItem> item = DB::DBUtils::GetDBItem(&sceneNode());
    for (const ModelLightmapData& data : entries) {
        const Engine::Ref<Engine::MeshRenderer> renderer(FindRenderer(data));
        // An entry left at the default index of -1 is passed over before any load, and its
        // renderer isn't touched.
        if (!renderer || data.lightmapIndex < 0) continue;
        const Engine::Ref<Engine::Texture2D> lightmap =
            DB::DBUtils::Load<Engine::Texture2D>(item.get(), GetLightmapKey(data.lightmapIndex));
        // Tested again because the renderer may have been destroyed during the load, and
        // AddLightmap uses its target without a check.
        if (!renderer) continue;
        // The result isn't looked at: when the texture is none, the renderer takes the
        // scale-offset, keeps its old index, and the loop goes on.
        LightmapUtils::AddLightmap(renderer, lightmap, data.lightmapOffsetScale);
    }
}

void TrackItemLightmaps::UnloadLightmaps() {
    // This walks the list as it is now, so an entry must still be present, with its path still
    // valid, for its renderer to be released.
    for (const ModelLightmapData& data : lightmaps) {
        if (Engine::MeshRenderer* renderer = FindRenderer(data)) {
            LightmapUtils::UnloadLightmap(Engine::Ref<Engine::Renderer>(renderer));
        }
    }
}

float TrackLightmapScaleSettings::GetScale(const Engine::Ref<Engine::Material>& material) const {
    for (const MaterialScale& entry : materials) {
        // The first test passes over rows with no live material, so a none argument falls through
        // to defaultScale and doesn't match a blank row.
        if (entry.material && entry.material.get() == material.get()) return entry.scale;
    }
    return defaultScale;
}

void LightmapUtils::DescribeType(Reflect::Module& module) {
    // FindLightmap and GetLightmapSettings aren't registered, so they can't be reached through
    // this description.
    module.StaticClass<LightmapUtils>("Corvel.Brolt.LightmapUtils")
        .Method("AddLightmap", &LightmapUtils::AddLightmap)
        .Method("UnloadLightmap", &LightmapUtils::UnloadLightmap);
}

void TemplateLightmapData::DescribeType(Reflect::Module& module) {
    // The three fields are public in C++ but described as Private and Stored.
    Engine::ComponentClass<TemplateLightmapData>(module, "Corvel.Brolt.TemplateLightmapData")
        .Base<Engine::Behaviour>()
        .Field("_renderers", &TemplateLightmapData::_renderers, Reflect::Private | Reflect::Stored)
        .Field("_lightmaps", &TemplateLightmapData::_lightmaps, Reflect::Private | Reflect::Stored)
        .Field("_lightmapsMode", &TemplateLightmapData::_lightmapsMode, Reflect::Private | Reflect::Stored);
    module.Struct<RendererInfo>("Corvel.Brolt.TemplateLightmapData+RendererInfo")
        .Field("renderer", &RendererInfo::renderer)
        .Field("lightmapIndex", &RendererInfo::lightmapIndex)
        .Field("lightmapOffsetScale", &RendererInfo::lightmapOffsetScale);
}

void TrackItemLightmaps::DescribeType(Reflect::Module& module) {
    Engine::ComponentClass<TrackItemLightmaps>(module, "Corvel.Brolt.TrackItemLightmaps")
        .Base<Engine::Behaviour>()
        .Field("manualLoading", &TrackItemLightmaps::manualLoading)
        .Field("lightmaps", &TrackItemLightmaps::lightmaps)
        .Method("LoadLightmaps", &TrackItemLightmaps::LoadLightmaps)
        .Method("UnloadLightmaps", &TrackItemLightmaps::UnloadLightmaps);
    // The compiler doesn't tie these name strings to the members, so renaming a member leaves its
    // registered name unchanged.
    module.Struct<ModelLightmapData>("Corvel.Brolt.TrackItemLightmaps+ModelLightmapData")
        .Field("path", &ModelLightmapData::path)
        .Field("material", &ModelLightmapData::material)
        .Field("lightmapIndex", &ModelLightmapData::lightmapIndex)
        .Field("lightmapOffsetScale", &ModelLightmapData::lightmapOffsetScale);
}

void TrackLightmapScaleSettings::DescribeType(Reflect::Module& module) {
    Engine::ComponentClass<TrackLightmapScaleSettings>(module, "Corvel.Brolt.TrackLightmapScaleSettings")
        .Base<Engine::Behaviour>()
        .Field("defaultScale", &TrackLightmapScaleSettings::defaultScale)
        .Field("materials", &TrackLightmapScaleSettings::materials)
        .Method("GetScale", &TrackLightmapScaleSettings::GetScale);
    module.Struct<MaterialScale>("Corvel.Brolt.TrackLightmapScaleSettings+MaterialScale")
        .Field("material", &MaterialScale::material)
        .Field("scale", &MaterialScale::scale);
}

}  // namespace Corvel::Brolt
