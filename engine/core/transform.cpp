/*
 * Implements the node hierarchy and the conversions between local and world space. Only the local
 * position, rotation and scale are stored; world values are worked out by walking the parents on
 * each call, so no cached result needs refreshing when an ancestor moves. World setters convert
 * their value into the parent's space, store it and then report the write, which is how physics
 * and widgets learn of a change. The hierarchy itself belongs to the scene nodes, and structural
 * changes go through SceneRuntime.
 */
#include "engine/core/transform.h"

#include <algorithm>

#include "engine/core/physics_link.h"
#include "engine/core/player_context.h"
#include "engine/core/scene_node.h"
#include "engine/core/scene_registry.h"
#include "engine/core/scene_runtime.h"
#include "engine/lang/errors.h"
#include "engine/reflect/module.h"
#include "engine/widgets/widget_world.h"

namespace Engine {

// There is no parent pointer of its own; the node's parent is the single record. Null means a
// root.
Transform* Transform::parent() const {
    SceneNode* p = sceneNode().parent_;
    return p != nullptr ? p->transform_ : nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    Transform* before = this->parent();
    SceneRuntime::SetParent(sceneNode(), parent != nullptr ? &parent->sceneNode() : nullptr, worldPositionStays);
    // The parent is read again because the call above may have left it unchanged. On a real move
    // the new ancestors must be marked before the physics link hears of it.
    if (physicsUser_ && this->parent() != before) {
        MarkPhysicsUser();
        if (PhysicsLink* link = sceneNode().context().physicsLink()) {
            link->OnParentChanged(*this);
        }
    }
}

// Ancestors are marked too, because moving any of them moves this transform in the world.
void Transform::MarkPhysicsUser() {
    for (Transform* t = this; t != nullptr; t = t->parent()) {
        t->physicsUser_ = true;
    }
}

void Transform::ReportWrite() {
    if (PhysicsLink* link = sceneNode().context().physicsLink()) {
        link->OnTransformWritten(*this);
    }
}

void Transform::ReportWidgetWrite() { sceneNode().context().widgets().TransformWritten(*this); }

int32_t Transform::childCount() const { return sceneNode().childCount(); }

Transform& Transform::GetChild(int32_t index) const { return sceneNode().GetChildNode(index).transform(); }

int32_t Transform::GetSiblingIndex() const {
    const SceneNode& node = sceneNode();
    // A root has no parent list to look in, so its place is counted among the roots of its scene.
    // Without such a list the answer is 0.
    const std::vector<std::unique_ptr<SceneNode>>* list =
        node.parent_ != nullptr ? &node.parent_->children_ : node.context_->scenes().Roots(node.sceneHandle_);
    if (list == nullptr) {
        return 0;
    }
    for (size_t i = 0; i < list->size(); ++i) {
        if ((*list)[i].get() == &node) {
            return static_cast<int32_t>(i);
        }
    }
    return 0;
}

void Transform::SetSiblingIndex(int32_t index) { SceneRuntime::SetSiblingIndex(sceneNode(), index); }

void Transform::SetAsLastSibling() { SceneRuntime::SetSiblingIndex(sceneNode(), INT32_MAX); }

Transform& Transform::root() const {
    const SceneNode* top = &sceneNode();
    while (top->parent_ != nullptr) {
        top = top->parent_;
    }
    return *top->transform_;
}

// Walks down one name at a time and returns null as soon as a name has no match. An empty path
// gives this transform itself.
Transform* Transform::Find(std::string_view path) const {
    const SceneNode* node = &sceneNode();
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        // Leading, trailing and doubled slashes are skipped, so "Arm//Hand" finds the same as
        // "Arm/Hand".
        if (part.empty()) {
            continue;
        }
        const SceneNode* next = nullptr;
        for (const auto& child : node->children_) {
            // The first child with the name wins and there is no going back: if two children are
            // called "Arm" and only the second has a "Hand", "Arm/Hand" finds nothing.
            if (child->name() == part) {
                next = child.get();
                break;
            }
        }
        if (next == nullptr) {
            return nullptr;
        }
        node = next;
    }
    return node->transform_;
}

// A transform counts as a child of itself, since the walk starts at its own node.
bool Transform::IsChildOf(const Transform& parent) const {
    for (const SceneNode* n = &sceneNode(); n != nullptr; n = n->parent_) {
        if (n == &parent.sceneNode()) {
            return true;
        }
    }
    return false;
}

}  // namespace Engine

namespace Engine {

namespace {

// An axis scaled to zero cannot be undone; giving 0 keeps infinities and NaN out of the inverse
// conversions.
float SafeDivide(float value, float by) { return by == 0.0f ? 0.0f : value / by; }

Vector3 DivideScale(const Vector3& v, const Vector3& by) {
    return {SafeDivide(v.x, by.x), SafeDivide(v.y, by.y), SafeDivide(v.z, by.z)};
}

}  // namespace

Vector3 Transform::position() const {
    const Transform* p = parent();
    return p != nullptr ? p->TransformPoint(localPosition_) : localPosition_;
}

void Transform::set_position(const Vector3& value) {
    const Transform* p = parent();
    localPosition_ = p != nullptr ? p->InverseTransformPoint(value) : value;
    PositionWritten();
}

// Each ancestor is multiplied on the left, giving root * ... * parent * local. Scale plays no
// part.
Quaternion Transform::rotation() const {
    Quaternion result = localRotation_;
    for (const Transform* p = parent(); p != nullptr; p = p->parent()) {
        result = p->localRotation_ * result;
    }
    return result;
}

void Transform::set_rotation(const Quaternion& value) {
    const Transform* p = parent();
    const Quaternion q = value.normalized();
    // The world rotation is parent * local, so the local one is the parent's inverse times the
    // target. Normalizing again stops rounding from building up in the stored value.
    localRotation_ = p != nullptr ? (Quaternion::Inverse(p->rotation()) * q).normalized() : q;
    Written();
}

void Transform::SetPositionAndRotation(const Vector3& position, const Quaternion& rotation) {
    // As set_position then set_rotation, with one report of the write instead of two.
    const Transform* p = parent();
    localPosition_ = p != nullptr ? p->InverseTransformPoint(position) : position;
    // For a rect the position hook runs as soon as the position is stored, before the single
    // report at the end.
    if (isRect_) {
        LocalPositionSet();
    }
    const Quaternion q = rotation.normalized();
    localRotation_ = p != nullptr ? (Quaternion::Inverse(p->rotation()) * q).normalized() : q;
    Written();
}

void Transform::SetLocalPositionAndRotation(const Vector3& position, const Quaternion& rotation) {
    localPosition_ = position;
    if (isRect_) {
        LocalPositionSet();
    }
    set_localRotation(rotation);  // reports the write
}

// Approximate when a rotated child sits under uneven scale, since the off-diagonal shear is
// dropped. A parent scaled (2, 1, 1) with an unscaled child turned 90 degrees about z gives (1, 2,
// 1).
Vector3 Transform::lossyScale() const {
    const Transform* p = parent();
    if (p == nullptr) {
        return localScale_;
    }
    // The diagonal of the world rotation-and-scale with the world rotation taken out.
    const Matrix4x4 unrotate = Matrix4x4::Rotate(Quaternion::Inverse(rotation()));
    const Matrix4x4 world = localToWorldMatrix();
    const Matrix4x4 scale = unrotate * world;
    return {scale(0, 0), scale(1, 1), scale(2, 2)};
}

Matrix4x4 Transform::localToWorldMatrix() const {
    const Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    const Transform* p = parent();
    return p != nullptr ? p->localToWorldMatrix() * local : local;
}

Matrix4x4 Transform::worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }

// At each level scales, then rotates, then moves, from this transform up to the root. With
// position (1, 0, 0), scale 2 and no rotation, (3, 0, 0) becomes (7, 0, 0).
Vector3 Transform::TransformPoint(const Vector3& point) const {
    Vector3 result = point;
    for (const Transform* t = this; t != nullptr; t = t->parent()) {
        result = t->localPosition_ + t->localRotation_ * Vector3::Scale(t->localScale_, result);
    }
    return result;
}

// Recurses to the root first, so the outermost transform is undone first, and reverses the steps
// within each level: (7 - 1) / 2 gives back 3.
Vector3 Transform::InverseTransformPoint(const Vector3& point) const {
    const Transform* p = parent();
    const Vector3 inParent = p != nullptr ? p->InverseTransformPoint(point) : point;
    return DivideScale(Quaternion::Inverse(localRotation_) * (inParent - localPosition_), localScale_);
}

// As TransformPoint without the positions, so a vector is turned and scaled but not moved.
Vector3 Transform::TransformVector(const Vector3& vector) const {
    Vector3 result = vector;
    for (const Transform* t = this; t != nullptr; t = t->parent()) {
        result = t->localRotation_ * Vector3::Scale(t->localScale_, result);
    }
    return result;
}

Vector3 Transform::InverseTransformVector(const Vector3& vector) const {
    const Transform* p = parent();
    const Vector3 inParent = p != nullptr ? p->InverseTransformVector(vector) : vector;
    return DivideScale(Quaternion::Inverse(localRotation_) * inParent, localScale_);
}

void Transform::Translate(const Vector3& translation, Space relativeTo) {
    set_position(position() + (relativeTo == Space::Self ? TransformDirection(translation) : translation));
}

void Transform::Rotate(const Vector3& eulerAngles, Space relativeTo) {
    const Quaternion turn = Quaternion::Euler(eulerAngles);
    // The side of the product decides the axes: on the right the turn is about the transform's own
    // axes, on the left about the world's.
    if (relativeTo == Space::Self) {
        set_localRotation(localRotation_ * turn);
    } else {
        set_rotation(turn * rotation());
    }
}

void Transform::Rotate(const Vector3& axis, float angle, Space relativeTo) {
    const Quaternion turn = Quaternion::AngleAxis(angle, axis);
    if (relativeTo == Space::Self) {
        set_localRotation(localRotation_ * turn);
    } else {
        set_rotation(turn * rotation());
    }
}

void Transform::LookAt(const Vector3& worldPosition, const Vector3& worldUp) {
    const Vector3 direction = worldPosition - position();
    // A target at the transform's own position gives no direction to face, so the rotation is kept
    // and no write is reported.
    if (direction.sqrMagnitude() > 0.0f) {
        set_rotation(Quaternion::LookRotation(direction, worldUp));
    }
}

}  // namespace Engine

namespace Engine {

// Properties given a getter alone, lossyScale and childCount, are read-only through reflection.
void Transform::DescribeType(Reflect::Module& module) {
    module.Class<Transform>("Engine.Transform")
        .Base<Component>()
        .NoFactory()
        .Property("position", &Transform::position, &Transform::set_position)
        .Property("localPosition", &Transform::localPosition, &Transform::set_localPosition)
        .Property("rotation", &Transform::rotation, &Transform::set_rotation)
        .Property("localRotation", &Transform::localRotation, &Transform::set_localRotation)
        .Property("eulerAngles", &Transform::eulerAngles, &Transform::set_eulerAngles)
        .Property("localEulerAngles", &Transform::localEulerAngles, &Transform::set_localEulerAngles)
        .Property("localScale", &Transform::localScale, &Transform::set_localScale)
        .Property("lossyScale", &Transform::lossyScale)
        .Property("forward", &Transform::forward, &Transform::set_forward)
        .Property("up", &Transform::up, &Transform::set_up)
        .Property("right", &Transform::right, &Transform::set_right)
        .Property("childCount", &Transform::childCount);
}

}  // namespace Engine
