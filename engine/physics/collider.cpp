/*
 * Holds the collider components' settings and turns them into the scaled shape that the physics
 * world builds. A collider enters or leaves the world as its node becomes active or inactive, and
 * the setters end in Changed, which marks a collider the world holds as dirty. Scaled is the
 * shared path to a shape: it calls the subclass's ScaledFor, adds the centre offset and rejects
 * sizes that cannot be used. bounds goes through the same path.
 */
#include "engine/physics/collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/lang/errors.h"
#include "engine/physics/physic_material.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/reflect/module.h"
#include "engine/render/mesh.h"

namespace Engine {

namespace {

bool Finite(float v) { return std::isfinite(v); }
bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
Vector3 Abs(const Vector3& v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

}  // namespace

// A record means that the world still holds this collider, so it has to leave before its memory
// goes.
Collider::~Collider() {
    if (record_ != nullptr) {
        PhysicsWorld::Of(sceneNode().context()).Leave(*this);
    }
}

void Collider::OnActiveInHierarchyChanged(bool active) {
    PhysicsWorld& world = PhysicsWorld::Of(sceneNode().context());
    if (active) {
        world.Enter(*this);
    } else {
        world.Leave(*this);
    }
}

// Clearing the flag lets a shape that is still bad, or bad again, warn once more. Without a record
// there is nothing in the world to mark.
void Collider::Changed() {
    warned_ = false;
    if (record_ != nullptr) {
        PhysicsWorld::Of(sceneNode().context()).Dirty(*this);
    }
}

// Takes the result of the finite check, not its opposite, and returns true when the setter must
// stop. Setters call it before assigning, which is what keeps the old value.
bool Collider::Refuse(bool finite, const char* what) {
    if (finite) return false;
    Log::Warning(std::string(what) + ": a non-finite value was refused; the collider keeps its shape",
                 Ref<Object>(this));
    return true;
}

void Collider::set_enabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    Changed();
}

void Collider::set_isTrigger(bool value) {
    if (isTrigger_ == value) return;
    isTrigger_ = value;
    Changed();
}

void Collider::set_sharedMaterial(const Ref<PhysicMaterial>& value) {
    sharedMaterial_ = value;
    Changed();
}

void Collider::set_center(const Vector3& value) {
    if (Refuse(Finite(value), "Collider.center")) return;
    center_ = value;
    Changed();
}

// Starts at the collider's own node, so a body there wins over one further up, and walks the
// parents as they are at the time of the call.
Ref<Rigidbody> Collider::attachedRigidbody() const {
    for (SceneNode* n = &sceneNode(); n != nullptr; n = n->parentNode()) {
        if (auto* body = n->GetComponent<Rigidbody>()) {
            return Ref<Rigidbody>(body);
        }
    }
    return nullptr;
}

Collider::ScaledShape Collider::Scaled() const {
    const Vector3 scale = transform().lossyScale();
    // Sizes get the absolute scale, so a mirrored node still has positive extents. The centre
    // keeps the sign: a centre x of 1 under a scale of -2 lands at -2.
    ScaledShape s = ScaledFor(Abs(scale));
    s.center = s.center + Vector3::Scale(center_, scale);
    // This must come before the zero test, because NaN <= 0 is false and a NaN size would pass
    // there.
    if (!Finite(s.halfExtents) || !Finite(s.center)) {
        s.valid = false;
    }
    if (s.valid) {
        // A box or mesh needs all three extents. A sphere or capsule needs only its radius, kept
        // in x; a capsule's y may be zero, which leaves a sphere.
        const bool zero = s.kind == ShapeKind::Box || s.kind == ShapeKind::Mesh
                              ? (s.halfExtents.x <= 0.0f || s.halfExtents.y <= 0.0f || s.halfExtents.z <= 0.0f)
                              : s.halfExtents.x <= 0.0f;
        if (zero) s.valid = false;
    }
    // One warning until Changed clears the flag, since this can run many times for the same bad
    // shape. A shape that ScaledFor itself marked invalid ends up here too.
    if (!s.valid && !warned_) {
        const_cast<Collider*>(this)->warned_ = true;
        Log::Warning("Collider: a zero or non-finite size; the collider is skipped",
                     Ref<Object>(const_cast<Collider*>(this)));
    }
    return s;
}

Bounds Collider::bounds() const {
    const ScaledShape s = Scaled();
    const Transform& t = transform();
    const Quaternion rot = t.rotation();
    const Vector3 center = t.position() + rot * s.center;
    // An invalid shape gives an empty box at its centre.
    if (!s.valid) return Bounds(center, Vector3::zero);
    Vector3 half;
    switch (s.kind) {
        case ShapeKind::Sphere:
            // Bounds takes full sizes, so a radius of 0.5 gives a box 1 wide. Rotation does not
            // matter to a sphere.
            return Bounds(center, Vector3::one * (2.0f * s.halfExtents.x));
        case ShapeKind::Box:
        case ShapeKind::Mesh:
            half = s.halfExtents;
            break;
        case ShapeKind::Capsule:
            half = Vector3::one * s.halfExtents.x;
            // Radius 0.5 and a half distance of 0.5 along y give half sizes (0.5, 1, 0.5).
            half[s.direction] += s.halfExtents.y;
            break;
    }
    // The box of the turned box: each world axis sums the absolute projections.
    const Vector3 ax = rot * Vector3(half.x, 0, 0);
    const Vector3 ay = rot * Vector3(0, half.y, 0);
    const Vector3 az = rot * Vector3(0, 0, half.z);
    // Half sizes (1, 2, 3) turned 90 degrees about z become (2, 1, 3).
    const Vector3 extent = Abs(ax) + Abs(ay) + Abs(az);
    return Bounds(center, extent * 2.0f);
}

// The class is abstract, hence NoFactory. Reflection writes the fields without going through the
// setters, so each one needs its own AfterSet to reach Changed.
void Collider::DescribeType(Reflect::Module& module) {
    const auto stored = Reflect::Private | Reflect::Stored;
    module.Class<Collider>("Engine.Collider")
        .Base<Component>()
        .NoFactory()
        .Field("enabled", &Collider::enabled_, stored)
        .AfterSet(&Collider::OnFieldsSet)
        .Field("isTrigger", &Collider::isTrigger_, stored)
        .AfterSet(&Collider::OnFieldsSet)
        .Field("sharedMaterial", &Collider::sharedMaterial_, stored)
        .AfterSet(&Collider::OnFieldsSet)
        .Field("center", &Collider::center_, stored)
        .AfterSet(&Collider::OnFieldsSet)
        .Property("attachedRigidbody", &Collider::attachedRigidbody)
        .Property("bounds", &Collider::bounds);
}

void SphereCollider::set_radius(float value) {
    if (Refuse(Finite(value), "SphereCollider.radius")) return;
    radius_ = value;
    Changed();
}

// A sphere's radius takes the largest absolute axis of the scale.
Collider::ScaledShape SphereCollider::ScaledFor(const Vector3& scale) const {
    ScaledShape s;
    s.kind = ShapeKind::Sphere;
    // A radius of 0.5 under a scale of (1, 3, 2) becomes 1.5.
    s.halfExtents.x = std::fabs(radius_) * std::max({scale.x, scale.y, scale.z});
    return s;
}

void SphereCollider::DescribeType(Reflect::Module& module) {
    ComponentClass<SphereCollider>(module, "Engine.SphereCollider")
        .Base<Collider>()
        .Field("radius", &SphereCollider::radius_, Reflect::Private | Reflect::Stored)
        .AfterSet(&SphereCollider::OnFieldsSet);
}

void BoxCollider::set_size(const Vector3& value) {
    if (Refuse(Finite(value), "BoxCollider.size")) return;
    size_ = value;
    Changed();
}

Collider::ScaledShape BoxCollider::ScaledFor(const Vector3& scale) const {
    ScaledShape s;
    s.kind = ShapeKind::Box;
    // A size of (2, 1, 1) under a scale of (1, 3, 1) gives half sizes (1, 1.5, 0.5).
    s.halfExtents = Vector3::Scale(Abs(size_), scale) * 0.5f;
    return s;
}

void BoxCollider::DescribeType(Reflect::Module& module) {
    ComponentClass<BoxCollider>(module, "Engine.BoxCollider")
        .Base<Collider>()
        .Field("size", &BoxCollider::size_, Reflect::Private | Reflect::Stored)
        .AfterSet(&BoxCollider::OnFieldsSet);
}

void MeshCollider::set_sharedMesh(const Ref<Mesh>& value) {
    sharedMesh_ = value;
    Changed();
}

void MeshCollider::set_convex(bool value) {
    convex_ = value;
    Changed();
}

Collider::ScaledShape MeshCollider::ScaledFor(const Vector3& scale) const {
    ScaledShape s;
    s.kind = ShapeKind::Mesh;
    const Mesh* mesh = sharedMesh_.get();
    // The box below starts from vertex 0, so at least one vertex is required.
    if (mesh == nullptr || mesh->vertexCount() == 0) {
        s.valid = false;
        return s;
    }
    int64_t triangles = 0;
    for (int32_t sub = 0; sub < mesh->subMeshCount(); ++sub) {
        triangles += static_cast<int64_t>(mesh->GetTriangles(sub).size() / 3);
    }
    // The limit itself is allowed: exactly kMaxTriangles passes.
    if (triangles > kMaxTriangles) {
        Log::Error("MeshCollider: the mesh has " + std::to_string(triangles) + " triangles, more than the " +
                       std::to_string(kMaxTriangles) + " a collider takes; it is refused",
                   Ref<Object>(const_cast<MeshCollider*>(this)));
        s.valid = false;
        return s;
    }
    s.mesh = mesh;
    s.meshScale = scale;
    s.convex = convex_;
    // Starting at a vertex rather than at the origin keeps the origin out of the box unless the
    // mesh covers it.
    Bounds box = Bounds(mesh->vertices()[0], Vector3::zero);
    for (const Vector3& v : mesh->vertices()) box.Encapsulate(v);
    s.meshCenter = box.center;
    s.center = Vector3::Scale(box.center, scale);
    s.halfExtents = Vector3::Scale(box.extents, scale);
    // A flat mesh (a ground plane) still has a shape: give the box a sliver of thickness.
    for (int k = 0; k < 3; ++k) {
        // A plane of (5, 0, 5) becomes (5, 0.0001, 5). A mesh shrunk to a single point has no
        // positive axis, stays at zero and is rejected in Scaled.
        if (s.halfExtents[k] <= 0.0f && (s.halfExtents[(k + 1) % 3] > 0.0f || s.halfExtents[(k + 2) % 3] > 0.0f)) {
            s.halfExtents[k] = 1e-4f;
        }
    }
    return s;
}

void MeshCollider::DescribeType(Reflect::Module& module) {
    ComponentClass<MeshCollider>(module, "Engine.MeshCollider")
        .Base<Collider>()
        .Field("sharedMesh", &MeshCollider::sharedMesh_, Reflect::Private | Reflect::Stored)
        .AfterSet(&MeshCollider::OnFieldsSet)
        .Field("convex", &MeshCollider::convex_, Reflect::Private | Reflect::Stored)
        .AfterSet(&MeshCollider::OnFieldsSet);
}

void CapsuleCollider::set_radius(float value) {
    if (Refuse(Finite(value), "CapsuleCollider.radius")) return;
    radius_ = value;
    Changed();
}

void CapsuleCollider::set_height(float value) {
    if (Refuse(Finite(value), "CapsuleCollider.height")) return;
    height_ = value;
    Changed();
}

void CapsuleCollider::set_direction(int32_t value) {
    // Throws before assigning, so the old direction stays.
    if (value < 0 || value > 2) {
        throw ArgumentOutOfRangeException("A capsule's direction is 0 (x), 1 (y) or 2 (z)");
    }
    direction_ = value;
    Changed();
}

// The radius takes the larger of the two other axes' scales, the height its own axis.
Collider::ScaledShape CapsuleCollider::ScaledFor(const Vector3& scale) const {
    ScaledShape s;
    s.kind = ShapeKind::Capsule;
    // A reflected write does not pass through set_direction, so the value is clamped before it is
    // used as an index.
    const int32_t d = std::clamp(direction_, 0, 2);
    s.direction = d;
    const float across = std::max(scale[(d + 1) % 3], scale[(d + 2) % 3]);
    const float r = std::fabs(radius_) * across;
    const float h = std::fabs(height_) * scale[d];
    s.halfExtents.x = r;
    // Radius 0.5 and height 2 give (2 - 1) / 2 = 0.5. A height of 0.6 would go negative, so it
    // stops at 0 and leaves a sphere.
    s.halfExtents.y = std::max(0.0f, h - 2.0f * r) * 0.5f;
    return s;
}

void CapsuleCollider::DescribeType(Reflect::Module& module) {
    ComponentClass<CapsuleCollider>(module, "Engine.CapsuleCollider")
        .Base<Collider>()
        .Field("radius", &CapsuleCollider::radius_, Reflect::Private | Reflect::Stored)
        .AfterSet(&CapsuleCollider::OnFieldsSet)
        .Field("height", &CapsuleCollider::height_, Reflect::Private | Reflect::Stored)
        .AfterSet(&CapsuleCollider::OnFieldsSet)
        .Field("direction", &CapsuleCollider::direction_, Reflect::Private | Reflect::Stored)
        .AfterSet(&CapsuleCollider::OnFieldsSet);
}

}  // namespace Engine
