#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/bounds.h"
#include "engine/math/vector4.h"
#include "engine/render/material.h"
#include "engine/render/render_enums.h"

namespace Engine {

class Mesh;
class RenderWorld;
struct RenderFrame;
struct RendererDraw;

// Draws a mesh with materials, one per sub-mesh. Shared materials are the assets as
// assigned; `material` and `materials` give this renderer its own copies, made on first
// access (named "<name> (Instance)") and destroyed with the renderer. A renderer takes
// part in the frame while it is enabled and its node is active in the hierarchy.
class Renderer : public Component {
public:
    ~Renderer() override;

    bool enabled() const { return enabled_; }
    void set_enabled(bool value) { enabled_ = value; }

    // The first slot's material; none without slots.
    Ref<Material> sharedMaterial() const;
    // Sets the first slot (making one when there is none).
    void set_sharedMaterial(const Ref<Material>& value);
    const std::vector<Ref<Material>>& sharedMaterials() const { return materials_; }
    void set_sharedMaterials(std::vector<Ref<Material>> value) { materials_ = std::move(value); }

    // The first slot's own copy, made now when the slot holds a shared material; none
    // when the slot is empty.
    Ref<Material> material();
    // Puts `value` into the first slot as this renderer's own material: `material` gives
    // it back without copying, and it is not destroyed with the renderer.
    void set_material(const Ref<Material>& value);
    // Every slot's own copy, made now where needed.
    std::vector<Ref<Material>> materials();
    // Slot `index`'s own copy, made now where needed; none when the slot is empty or there
    // is no such slot.
    Ref<Material> materialAt(int32_t index);
    void set_materials(std::vector<Ref<Material>> value) { materials_ = std::move(value); }

    // Index into the lightmap settings' list; -1 for none. Scale x, y and offset x, y.
    int32_t lightmapIndex() const { return lightmapIndex_; }
    void set_lightmapIndex(int32_t value) { lightmapIndex_ = value; }
    const Vector4& lightmapScaleOffset() const { return lightmapScaleOffset_; }
    void set_lightmapScaleOffset(const Vector4& value) { lightmapScaleOffset_ = value; }

    bool receiveShadows() const { return receiveShadows_; }
    void set_receiveShadows(bool value) { receiveShadows_ = value; }
    ShadowCastingMode shadowCastingMode() const { return shadowCastingMode_; }
    void set_shadowCastingMode(ShadowCastingMode value) { shadowCastingMode_ = value; }

    // The drawn mesh's bounds in world space (a point at the node without a mesh).
    Bounds bounds() const;
    // The node is marked static for the engine (see StaticNodes).
    bool isStatic() const;

    // The mesh this renderer draws; null when none.
    virtual const Mesh* drawnMesh() const = 0;
    // For a renderer that draws something other than a mesh (particles, sprites): adds what
    // it draws this frame to `frame` (its instances or its sprite), notes it in `draw` and
    // sets `draw.bounds` (world space). False when it draws nothing.
    virtual bool AppendDrawn(RenderFrame& frame, RendererDraw& draw) const {
        static_cast<void>(frame);
        static_cast<void>(draw);
        return false;
    }

    static void DescribeType(Reflect::Module& module);

protected:
    Renderer() = default;
    void OnActiveInHierarchyChanged(bool active) override;

private:
    friend class RenderWorld;

    Ref<Material> OwnCopy(size_t slot);

    bool enabled_ = true;
    std::vector<Ref<Material>> materials_;
    // The copies this renderer made; never stored, so a clone shares them as plain materials.
    std::vector<Ref<Material>> instances_;
    // Materials handed in through set_material: own, but not this renderer's to destroy.
    std::vector<Ref<Material>> adopted_;
    int32_t lightmapIndex_ = -1;
    Vector4 lightmapScaleOffset_{1.0f, 1.0f, 0.0f, 0.0f};
    bool receiveShadows_ = true;
    ShadowCastingMode shadowCastingMode_ = ShadowCastingMode::On;
    // Place in the render world's list while registered, else -1.
    int32_t worldIndex_ = -1;
};

// Draws the mesh of the MeshFilter on its node.
class MeshRenderer final : public Renderer {
public:
    const Mesh* drawnMesh() const override;

    static void DescribeType(Reflect::Module& module);
};

class Transform;

// Draws a mesh deformed by bones: each vertex by its bone weights, through each bone's
// current world matrix × its bind pose.
class SkinnedMeshRenderer final : public Renderer {
public:
    const Ref<Mesh>& sharedMesh() const { return sharedMesh_; }
    void set_sharedMesh(const Ref<Mesh>& value) { sharedMesh_ = value; }
    const std::vector<Ref<Transform>>& bones() const { return bones_; }
    void set_bones(std::vector<Ref<Transform>> value) { bones_ = std::move(value); }
    const Ref<Transform>& rootBone() const { return rootBone_; }
    void set_rootBone(const Ref<Transform>& value) { rootBone_ = value; }

    const Mesh* drawnMesh() const override { return sharedMesh_.get(); }
    // Bone matrices for the GPU: the first 64 bones (one warning per mesh with more), or a
    // rigid draw at the root bone when the mesh has no weights.
    bool AppendDrawn(RenderFrame& frame, RendererDraw& draw) const override;
    static constexpr size_t kMaxBones = 64;

    static void DescribeType(Reflect::Module& module);

private:
    Ref<Mesh> sharedMesh_;
    mutable int32_t warnedMesh_ = 0;
    std::vector<Ref<Transform>> bones_;
    Ref<Transform> rootBone_;
};

// Nodes marked static for the engine (batching and baking), per player. A mark lasts
// while the node lives.
class StaticNodes {
public:
    StaticNodes() = delete;
    static void Set(const SceneNode& node, bool isStatic);
    static bool IsStatic(const SceneNode& node);
};

}  // namespace Engine
