#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/bounds.h"
#include "engine/math/vector3.h"

namespace Engine {

class Mesh;
class PhysicMaterial;
class Rigidbody;
struct PhysicsColliderRecord;

// A shape in the physics world. It belongs to the nearest Rigidbody on its node or above
// (none: a static collider). Sizes take the node's lossy scale; a change of a field, or
// of the node's pose or scale relative to its body, takes effect at the next step. A
// trigger has no contact response. Sizes must be finite: a non-finite value is refused
// with a warning, a zero size makes the collider skipped (warned) until it is fixed.
class Collider : public Component {
public:
    ~Collider() override;

    bool enabled() const { return enabled_; }
    void set_enabled(bool value);
    bool isTrigger() const { return isTrigger_; }
    void set_isTrigger(bool value);
    // Null: the settings' default material.
    const Ref<PhysicMaterial>& sharedMaterial() const { return sharedMaterial_; }
    void set_sharedMaterial(const Ref<PhysicMaterial>& value);
    // The body this collider moves with, as of the last step; null when static.
    Ref<Rigidbody> attachedRigidbody() const;
    // World-space axis-aligned bounds of the scaled shape at the node's current pose.
    Bounds bounds() const;

    const Vector3& center() const { return center_; }
    void set_center(const Vector3& value);

    static void DescribeType(Reflect::Module& module);

    // The shape as the world builds it: kind and scaled sizes (world units) about the
    // scaled, shape-local centre. Zero sizes mean "skip".
    enum class ShapeKind { Sphere, Box, Capsule, Mesh };
    struct ScaledShape {
        ShapeKind kind = ShapeKind::Sphere;
        Vector3 center;       // in the node's axes, scaled
        Vector3 halfExtents;  // box half sizes; sphere: x radius; capsule: x radius, y half
                              // distance between cap centres
        int32_t direction = 1;
        bool valid = true;
        // Mesh: the mesh, its scale per axis and its bounds' centre (unscaled), the shape
        // being built about that centre; halfExtents are the scaled bounds' (mass counts the box).
        const Mesh* mesh = nullptr;
        Vector3 meshScale;
        Vector3 meshCenter;
        bool convex = false;
    };
    ScaledShape Scaled() const;

protected:
    Collider() = default;
    void OnActiveInHierarchyChanged(bool active) override;
    void Changed();
    bool Refuse(bool finite, const char* what);
    virtual ScaledShape ScaledFor(const Vector3& lossyScale) const = 0;
    void OnFieldsSet() { Changed(); }

private:
    friend class PhysicsWorld;

    bool enabled_ = true;
    bool isTrigger_ = false;
    Ref<PhysicMaterial> sharedMaterial_;
    Vector3 center_;
    bool warned_ = false;
    PhysicsColliderRecord* record_ = nullptr;
};

class SphereCollider : public Collider {
public:
    float radius() const { return radius_; }
    void set_radius(float value);
    static void DescribeType(Reflect::Module& module);

protected:
    ScaledShape ScaledFor(const Vector3& lossyScale) const override;

private:
    float radius_ = 0.5f;
};

class BoxCollider : public Collider {
public:
    const Vector3& size() const { return size_; }
    void set_size(const Vector3& value);
    static void DescribeType(Reflect::Module& module);

protected:
    ScaledShape ScaledFor(const Vector3& lossyScale) const override;

private:
    Vector3 size_ = Vector3::one;
};

// A triangle mesh (with a bounding-volume tree, and internal-edge smoothing so that a
// wheel crossing two coplanar triangles feels no seam) when static or kinematic, a convex
// hull of its vertices when `convex`. A non-convex mesh on a dynamic body is used as convex
// with a warning; a mesh of more than kMaxTriangles triangles is refused with an error.
class MeshCollider : public Collider {
public:
    static constexpr int64_t kMaxTriangles = 1000000;

    const Ref<Mesh>& sharedMesh() const { return sharedMesh_; }
    void set_sharedMesh(const Ref<Mesh>& value);
    bool convex() const { return convex_; }
    void set_convex(bool value);
    static void DescribeType(Reflect::Module& module);

protected:
    ScaledShape ScaledFor(const Vector3& lossyScale) const override;

private:
    Ref<Mesh> sharedMesh_;
    bool convex_ = false;
};

// height includes both caps; direction 0, 1, 2 is the node's x, y or z axis. A capsule
// shorter than its diameter is a sphere.
class CapsuleCollider : public Collider {
public:
    float radius() const { return radius_; }
    void set_radius(float value);
    float height() const { return height_; }
    void set_height(float value);
    int32_t direction() const { return direction_; }
    // ArgumentOutOfRangeException outside 0 to 2.
    void set_direction(int32_t value);
    static void DescribeType(Reflect::Module& module);

protected:
    ScaledShape ScaledFor(const Vector3& lossyScale) const override;

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int32_t direction_ = 1;
};

}  // namespace Engine
