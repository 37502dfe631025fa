/*
 * Describes the render types to the reflection module and supplies the readers that turn asset
 * data into textures, meshes and materials. RegisterRenderTypes drives it all: enumerations first,
 * then the classes with each base ahead of its derived classes, then the readers. The DescribeType
 * methods bind names to members, and the readers' Fill relies on those bindings before finishing
 * what plain field values cannot express, such as a mesh's bounds. The name strings identify
 * members in data, so they can differ from the C++ names and should not change along with them.
 */
#include "engine/render/render_types.h"

#include <memory>
#include <span>
#include <string>

#include "engine/core/component_factory.h"
#include "engine/core/transform.h"
#include "engine/reflect/module.h"
#include "engine/reflect/type.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/render/texture2d.h"
#include "engine/resources/asset_loading.h"
#include "engine/resources/asset_reader.h"
#include "engine/resources/data_asset.h"

namespace Engine {

namespace {

using Reflect::Private;
using Reflect::Stored;

// Textures come as PNG files of their own, or as a JSON description (size and format).
class TextureReader final : public AssetReader {
public:
    const Reflect::Type* BaseType() const override { return Reflect::Type::Of<Texture2D>(); }
    // The extension is given without its dot. Of the three readers here, only this one overrides
    // Extensions and ReadFile.
    std::vector<std::string> Extensions() const override { return {"png"}; }
    MadeAsset ReadFile(const std::string& name, const std::string& bytes) const override {
        auto texture = std::make_unique<Texture2D>();
        texture->set_name(name);
        // The span views the caller's bytes without copying them, so it is good only while that
        // string lives. If decoding fails, the exception leaves through the unique_ptr, which
        // destroys the half-made texture.
        if (!texture->LoadImage(
                std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()))) {
            throw DataError("", "not a readable PNG file");
        }
        // The raw pointer must be taken before the move, because the move leaves texture null.
        // Both members then refer to the same object, and only owned holds it.
        MadeAsset made;
        made.object = texture.get();
        made.owned = std::move(texture);
        return made;
    }
    // A texture described by its size and format counts as applied, as a PNG does.
    void Fill(Object& asset, const AssetDescription& description, AssetLoading& loading) const override {
        // The inherited Fill has to run first: Apply must see the size and format from the
        // description, not the defaults.
        AssetReader::Fill(asset, description, loading);
        static_cast<Texture2D&>(asset).Apply();
    }
};

// Meshes are described in data by their streams and sub-meshes; bounds follow from them.
class MeshReader final : public AssetReader {
public:
    const Reflect::Type* BaseType() const override { return Reflect::Type::Of<Mesh>(); }
    // Completes a mesh after its stored fields are filled. Those fields are bound to the private
    // vectors, not to setters such as set_vertices and SetTriangles, so the index check and the
    // switch to 32-bit indices are made here.
    void Fill(Object& asset, const AssetDescription& description, AssetLoading& loading) const override {
        AssetReader::Fill(asset, description, loading);
        // The cast is unchecked; it relies on this reader being given only objects of its
        // BaseType.
        auto& mesh = static_cast<Mesh&>(asset);
        for (int32_t i = 0; i < mesh.subMeshCount(); ++i) {
            for (const int32_t index : mesh.GetTriangles(i)) {
                // Indices are signed, so both ends are tested. With 4 vertices, 0 to 3 pass while
                // -1 and 4 throw; with no vertices every index throws, and a mesh without
                // sub-meshes passes the loop untouched.
                if (index < 0 || index >= mesh.vertexCount()) {
                    throw DataError(".fields.subMeshes", "a triangle index is outside the vertices");
                }
            }
        }
        // The index format is not a stored field, so it is derived from the vertex count: 65,535
        // vertices leave it alone, 65,536 make it 32-bit.
        if (mesh.vertexCount() > 65535) {
            mesh.set_indexFormat(IndexFormat::UInt32);
        }
        // Bounds are not stored either, and they have to be computed after the positions are in
        // place.
        mesh.RecalculateBounds();
    }
};

// Materials are their stored fields: shader, properties, keywords and queue.
class MaterialReader final : public AssetReader {
public:
    // Naming the type is all this reader adds; filling is inherited and works from the fields that
    // Material::DescribeType marks as Stored.
    const Reflect::Type* BaseType() const override { return Reflect::Type::Of<Material>(); }
};

}  // namespace

// Being a static member, as the other DescribeType methods are, lets this take pointers to private
// members. A new member stays out of the stored data until it gets a Field line with the Stored
// flag. The filter and wrap modes are not repeated, since they are registered on the Texture base.
void RenderTexture::DescribeType(Reflect::Module& module) {
    AssetClass<RenderTexture>(module, "Engine.RenderTexture")
        .Base<Texture>()
        .Field("width", &RenderTexture::width_, Private | Stored)
        .Field("height", &RenderTexture::height_, Private | Stored)
        .Field("depth", &RenderTexture::depth_, Private | Stored)
        .Field("antiAliasing", &RenderTexture::antiAliasing_, Private | Stored);
}

// Registers size and format only; no face pixels are among the stored fields.
void Cubemap::DescribeType(Reflect::Module& module) {
    AssetClass<Cubemap>(module, "Engine.Cubemap")
        .Base<Texture>()
        .Field("width", &Cubemap::width_, Private | Stored)
        .Field("height", &Cubemap::height_, Private | Stored)
        .Field("format", &Cubemap::format_, Private | Stored);
}

// Size and format are stored but pixels are not: a description can set up a texture's shape, while
// picture content comes in through TextureReader::ReadFile.
void Texture2D::DescribeType(Reflect::Module& module) {
    AssetClass<Texture2D>(module, "Engine.Texture2D")
        .Base<Texture>()
        .Field("width", &Texture2D::width_, Private | Stored)
        .Field("height", &Texture2D::height_, Private | Stored)
        .Field("format", &Texture2D::format_, Private | Stored)
        .Method("Apply", &Texture2D::Apply);
}

// Registers the four named-entry structs ahead of Material, whose stored lists hold a material's
// values by property name. A texture entry carries an offset and scale of its own besides the
// texture.
void Material::DescribeType(Reflect::Module& module) {
    module.Struct<MaterialFloat>("Engine.MaterialFloat")
        .Field("name", &MaterialFloat::name)
        .Field("value", &MaterialFloat::value);
    module.Struct<MaterialColor>("Engine.MaterialColor")
        .Field("name", &MaterialColor::name)
        .Field("value", &MaterialColor::value);
    module.Struct<MaterialVector>("Engine.MaterialVector")
        .Field("name", &MaterialVector::name)
        .Field("value", &MaterialVector::value);
    module.Struct<MaterialTexture>("Engine.MaterialTexture")
        .Field("name", &MaterialTexture::name)
        .Field("texture", &MaterialTexture::texture)
        .Field("offset", &MaterialTexture::offset)
        .Field("scale", &MaterialTexture::scale);
    // The color and mainTexture properties go through getter and setter and carry no Stored flag,
    // unlike the fields above them. Vectors and textures have stored lists but no reflected Get or
    // Set method here.
    AssetClass<Material>(module, "Engine.Material")
        .Base<Object>()
        .Field("shader", &Material::shader_, Private | Stored)
        .Field("colors", &Material::colors_, Private | Stored)
        .Field("floats", &Material::floats_, Private | Stored)
        .Field("vectors", &Material::vectors_, Private | Stored)
        .Field("textures", &Material::textures_, Private | Stored)
        .Field("keywords", &Material::keywords_, Private | Stored)
        .Field("renderQueue", &Material::renderQueue_, Private | Stored)
        .Property("color", &Material::color, &Material::set_color)
        .Property("mainTexture", &Material::mainTexture, &Material::set_mainTexture)
        .Method("HasProperty", &Material::HasProperty)
        .Method("SetFloat", &Material::SetFloat)
        .Method("GetFloat", &Material::GetFloat)
        .Method("SetColor", &Material::SetColor)
        .Method("GetColor", &Material::GetColor);
}

// Registers the element structs of the sub-mesh and bone weight lists, then the mesh with its
// streams. Index format and bounds are left out of the fields on purpose of loading:
// MeshReader::Fill works them out from the vertices.
void Mesh::DescribeType(Reflect::Module& module) {
    module.Struct<SubMeshIndices>("Engine.SubMeshIndices").Field("triangles", &SubMeshIndices::triangles);
    module.Struct<BoneWeight>("Engine.BoneWeight")
        .Field("weight0", &BoneWeight::weight0)
        .Field("weight1", &BoneWeight::weight1)
        .Field("weight2", &BoneWeight::weight2)
        .Field("weight3", &BoneWeight::weight3)
        .Field("boneIndex0", &BoneWeight::boneIndex0)
        .Field("boneIndex1", &BoneWeight::boneIndex1)
        .Field("boneIndex2", &BoneWeight::boneIndex2)
        .Field("boneIndex3", &BoneWeight::boneIndex3);
    // Both counts are registered with a getter alone, so reflection can read them but not resize
    // the mesh through them.
    AssetClass<Mesh>(module, "Engine.Mesh")
        .Base<Object>()
        .Field("vertices", &Mesh::vertices_, Private | Stored)
        .Field("normals", &Mesh::normals_, Private | Stored)
        .Field("uv", &Mesh::uv_, Private | Stored)
        .Field("uv2", &Mesh::uv2_, Private | Stored)
        .Field("colors", &Mesh::colors_, Private | Stored)
        .Field("subMeshes", &Mesh::subMeshes_, Private | Stored)
        .Field("boneWeights", &Mesh::boneWeights_, Private | Stored)
        .Field("bindposes", &Mesh::bindposes_, Private | Stored)
        .Property("vertexCount", &Mesh::vertexCount)
        .Property("subMeshCount", &Mesh::subMeshCount)
        .Method("RecalculateNormals", &Mesh::RecalculateNormals)
        .Method("RecalculateBounds", &Mesh::RecalculateBounds);
}

// Only sharedMesh is registered. The mesh() accessor returns the same member, so a second entry
// would store the same reference twice.
void MeshFilter::DescribeType(Reflect::Module& module) {
    ComponentClass<MeshFilter>(module, "Engine.MeshFilter")
        .Base<Component>()
        .Field("sharedMesh", &MeshFilter::sharedMesh_, Private | Stored);
}

// Describes what the concrete renderers share. NoFactory marks the class as one that reflection
// does not create by itself; the derived classes below use ComponentClass instead. The stored name
// sharedMaterials is bound to materials_, so data must use the former. The enabled flag is
// registered here because this class derives from Component, while Camera and Light derive from
// Behaviour and list no such field of their own.
void Renderer::DescribeType(Reflect::Module& module) {
    module.Class<Renderer>("Engine.Renderer")
        .Base<Component>()
        .NoFactory()
        .Field("enabled", &Renderer::enabled_, Private | Stored)
        .Field("sharedMaterials", &Renderer::materials_, Private | Stored)
        .Field("lightmapIndex", &Renderer::lightmapIndex_, Private | Stored)
        .Field("lightmapScaleOffset", &Renderer::lightmapScaleOffset_, Private | Stored)
        .Field("receiveShadows", &Renderer::receiveShadows_, Private | Stored)
        .Field("shadowCastingMode", &Renderer::shadowCastingMode_, Private | Stored)
        .Property("sharedMaterial", &Renderer::sharedMaterial, &Renderer::set_sharedMaterial)
        .Property("material", &Renderer::material, &Renderer::set_material);
}

// Adds no fields: its mesh comes from the MeshFilter on the same node, and the rest is inherited
// from Renderer.
void MeshRenderer::DescribeType(Reflect::Module& module) {
    ComponentClass<MeshRenderer>(module, "Engine.MeshRenderer").Base<Renderer>();
}

// Unlike MeshRenderer, this one stores its own mesh reference. The order of bones matters: vertex
// weights select bones by index into the mesh's bind poses, so entry 2 here has to be the bone of
// bind pose 2.
void SkinnedMeshRenderer::DescribeType(Reflect::Module& module) {
    ComponentClass<SkinnedMeshRenderer>(module, "Engine.SkinnedMeshRenderer")
        .Base<Renderer>()
        .Field("sharedMesh", &SkinnedMeshRenderer::sharedMesh_, Private | Stored)
        .Field("bones", &SkinnedMeshRenderer::bones_, Private | Stored)
        .Field("rootBone", &SkinnedMeshRenderer::rootBone_, Private | Stored);
}

// Stores the settings that a view is built from, not the matrices themselves. The four conversion
// methods are callable through reflection in matching pairs, to and from screen and viewport
// points.
void Camera::DescribeType(Reflect::Module& module) {
    ComponentClass<Camera>(module, "Engine.Camera")
        .Base<Behaviour>()
        .Field("fieldOfView", &Camera::fieldOfView_, Private | Stored)
        .Field("orthographic", &Camera::orthographic_, Private | Stored)
        .Field("orthographicSize", &Camera::orthographicSize_, Private | Stored)
        .Field("nearClipPlane", &Camera::nearClipPlane_, Private | Stored)
        .Field("farClipPlane", &Camera::farClipPlane_, Private | Stored)
        .Field("rect", &Camera::rect_, Private | Stored)
        .Field("depth", &Camera::depth_, Private | Stored)
        .Field("cullingMask", &Camera::cullingMask_, Private | Stored)
        .Field("clearFlags", &Camera::clearFlags_, Private | Stored)
        .Field("backgroundColor", &Camera::backgroundColor_, Private | Stored)
        .Field("targetTexture", &Camera::targetTexture_, Private | Stored)
        .Method("WorldToScreenPoint", &Camera::WorldToScreenPoint)
        .Method("ScreenToWorldPoint", &Camera::ScreenToWorldPoint)
        .Method("WorldToViewportPoint", &Camera::WorldToViewportPoint)
        .Method("ViewportToWorldPoint", &Camera::ViewportToWorldPoint);
}

// Stores the light's own settings; position and direction are not among them, although a LightDraw
// carries both.
void Light::DescribeType(Reflect::Module& module) {
    ComponentClass<Light>(module, "Engine.Light")
        .Base<Behaviour>()
        .Field("type", &Light::type_, Private | Stored)
        .Field("color", &Light::color_, Private | Stored)
        .Field("intensity", &Light::intensity_, Private | Stored)
        .Field("range", &Light::range_, Private | Stored)
        .Field("spotAngle", &Light::spotAngle_, Private | Stored)
        .Field("shadows", &Light::shadows_, Private | Stored)
        .Field("shadowStrength", &Light::shadowStrength_, Private | Stored)
        .Field("cullingMask", &Light::cullingMask_, Private | Stored)
        .Field("renderMode", &Light::renderMode_, Private | Stored);
}

// Registers the render types with the given module in one pass. A new type needs its call here as
// well as its DescribeType, placed after the call for its base class.
void RegisterRenderTypes(Reflect::Module& engine) {
    engine.Enum<TextureFormat>("Engine.TextureFormat")
        .Value("Alpha8", TextureFormat::Alpha8)
        .Value("RGB24", TextureFormat::RGB24)
        .Value("RGBA32", TextureFormat::RGBA32)
        .Value("ARGB32", TextureFormat::ARGB32)
        .Value("RGB565", TextureFormat::RGB565)
        .Value("DXT1", TextureFormat::DXT1)
        .Value("DXT5", TextureFormat::DXT5);
    engine.Enum<CameraClearFlags>("Engine.CameraClearFlags")
        .Value("Skybox", CameraClearFlags::Skybox)
        .Value("SolidColor", CameraClearFlags::SolidColor)
        .Value("Depth", CameraClearFlags::Depth)
        .Value("Nothing", CameraClearFlags::Nothing);
    engine.Enum<LightType>("Engine.LightType")
        .Value("Spot", LightType::Spot)
        .Value("Directional", LightType::Directional)
        .Value("Point", LightType::Point)
        .Value("Area", LightType::Area);
    engine.Enum<LightShadows>("Engine.LightShadows")
        .Value("None", LightShadows::None)
        .Value("Hard", LightShadows::Hard)
        .Value("Soft", LightShadows::Soft);
    engine.Enum<LightRenderMode>("Engine.LightRenderMode")
        .Value("Auto", LightRenderMode::Auto)
        .Value("ForcePixel", LightRenderMode::ForcePixel)
        .Value("ForceVertex", LightRenderMode::ForceVertex);
    // The registered name may carry a Rendering part that the C++ namespace lacks. This applies to
    // ShadowCastingMode, AmbientMode, DefaultReflectionMode and IndexFormat; a lookup by name has
    // to use the string as written here.
    engine.Enum<ShadowCastingMode>("Engine.Rendering.ShadowCastingMode")
        .Value("Off", ShadowCastingMode::Off)
        .Value("On", ShadowCastingMode::On)
        .Value("TwoSided", ShadowCastingMode::TwoSided)
        .Value("ShadowsOnly", ShadowCastingMode::ShadowsOnly);
    engine.Enum<FogMode>("Engine.FogMode")
        .Value("Linear", FogMode::Linear)
        .Value("Exponential", FogMode::Exponential)
        .Value("ExponentialSquared", FogMode::ExponentialSquared);
    engine.Enum<AmbientMode>("Engine.Rendering.AmbientMode")
        .Value("Skybox", AmbientMode::Skybox)
        .Value("Trilight", AmbientMode::Trilight)
        .Value("Flat", AmbientMode::Flat)
        .Value("Custom", AmbientMode::Custom);
    engine.Enum<DefaultReflectionMode>("Engine.Rendering.DefaultReflectionMode")
        .Value("Skybox", DefaultReflectionMode::Skybox)
        .Value("Custom", DefaultReflectionMode::Custom);
    engine.Enum<LightmapsMode>("Engine.LightmapsMode")
        .Value("NonDirectional", LightmapsMode::NonDirectional)
        .Value("CombinedDirectional", LightmapsMode::CombinedDirectional);
    engine.Enum<IndexFormat>("Engine.Rendering.IndexFormat")
        .Value("UInt16", IndexFormat::UInt16)
        .Value("UInt32", IndexFormat::UInt32);
    engine.Enum<FilterMode>("Engine.FilterMode")
        .Value("Point", FilterMode::Point)
        .Value("Bilinear", FilterMode::Bilinear)
        .Value("Trilinear", FilterMode::Trilinear);
    engine.Enum<TextureWrapMode>("Engine.TextureWrapMode")
        .Value("Repeat", TextureWrapMode::Repeat)
        .Value("Clamp", TextureWrapMode::Clamp);
    // Texture is described in place, ahead of the three classes that name it as their base. Its
    // width and height are read-only properties here, while each derived class registers stored
    // width and height fields of its own.
    engine.Class<Texture>("Engine.Texture")
        .Base<Object>()
        .NoFactory()
        .Property("width", &Texture::width)
        .Property("height", &Texture::height)
        .Field("filterMode", &Texture::filterMode_, Private | Stored)
        .Field("wrapMode", &Texture::wrapMode_, Private | Stored);
    Texture2D::DescribeType(engine);
    RenderTexture::DescribeType(engine);
    Cubemap::DescribeType(engine);
    Material::DescribeType(engine);
    Mesh::DescribeType(engine);
    MeshFilter::DescribeType(engine);
    // Renderer comes before MeshRenderer and SkinnedMeshRenderer, which inherit its fields.
    Renderer::DescribeType(engine);
    MeshRenderer::DescribeType(engine);
    SkinnedMeshRenderer::DescribeType(engine);
    Camera::DescribeType(engine);
    Light::DescribeType(engine);
    Sprite::DescribeType(engine);
    // The readers come last because their BaseType methods name Texture2D, Mesh and Material,
    // which the calls above have described by now.
    AssetReaders::Register(std::make_shared<TextureReader>());
    AssetReaders::Register(std::make_shared<MeshReader>());
    AssetReaders::Register(std::make_shared<MaterialReader>());
}

}  // namespace Engine
