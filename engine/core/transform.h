#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/component.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

namespace Engine {

enum class Space { World = 0, Self = 1 };

// The position of a node in the tree and in space. Every node has exactly one, as its
// first component; it cannot be removed. Parent and children are the node tree's: the
// children in order, a child's sibling index being its place among them (a root's, its
// place among its scene's roots).
//
// The pose is stored locally (position, rotation, scale relative to the parent); world
// values are composed up the parent chain when asked for. Angles are in degrees, Euler
// angles in the engine's order (see Quaternion) and read out in [0, 360).
class Transform : public Component {
public:
    Transform* parent() const;
    // Moves this node under `parent` (null: to the root of its scene; a template stays a
    // template root). With worldPositionStays the world pose is kept (scale as nearly as
    // an axis-aligned scale can), else the local pose. Moving a node under its own
    // descendant, or under a node being destroyed, is refused with an error logged.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    void set_parent(Transform* parent) { SetParent(parent, true); }

    int32_t childCount() const;
    // ArgumentOutOfRangeException outside 0 to childCount() - 1.
    Transform& GetChild(int32_t index) const;
    int32_t GetSiblingIndex() const;
    // Clamped to the sibling range.
    void SetSiblingIndex(int32_t index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    Transform& root() const;
    // The descendant at the relative path "a/b/c" (names, one level each); null when none.
    Transform* Find(std::string_view path) const;
    // True when this is `parent` or one of its descendants.
    bool IsChildOf(const Transform& parent) const;

    const Vector3& localPosition() const { return localPosition_; }
    void set_localPosition(const Vector3& value) {
        localPosition_ = value;
        PositionWritten();
    }
    const Quaternion& localRotation() const { return localRotation_; }
    void set_localRotation(const Quaternion& value) {
        localRotation_ = value.normalized();
        Written();
    }
    const Vector3& localScale() const { return localScale_; }
    void set_localScale(const Vector3& value) {
        localScale_ = value;
        Written();
    }
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void set_localEulerAngles(const Vector3& value) {
        localRotation_ = Quaternion::Euler(value);
        Written();
    }

    Vector3 position() const;
    void set_position(const Vector3& value);
    Quaternion rotation() const;
    void set_rotation(const Quaternion& value);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void set_eulerAngles(const Vector3& value) { set_rotation(Quaternion::Euler(value)); }
    void SetPositionAndRotation(const Vector3& position, const Quaternion& rotation);
    void SetLocalPositionAndRotation(const Vector3& position, const Quaternion& rotation);
    // The world scale, exact for axis-aligned scales and an approximation under rotated
    // scaled parents (a skewed scale has no exact per-axis form).
    Vector3 lossyScale() const;

    Vector3 forward() const { return rotation() * Vector3::forward; }
    Vector3 up() const { return rotation() * Vector3::up; }
    Vector3 right() const { return rotation() * Vector3::right; }
    void set_forward(const Vector3& value) { set_rotation(Quaternion::LookRotation(value)); }
    void set_up(const Vector3& value) { set_rotation(Quaternion::FromToRotation(Vector3::up, value)); }
    void set_right(const Vector3& value) { set_rotation(Quaternion::FromToRotation(Vector3::right, value)); }

    Matrix4x4 localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const;

    // Local point to world point (scale, rotation and position).
    Vector3 TransformPoint(const Vector3& point) const;
    // World point to local point; an axis of zero scale maps to 0.
    Vector3 InverseTransformPoint(const Vector3& point) const;
    // Directions turn only (their length is kept).
    Vector3 TransformDirection(const Vector3& direction) const { return rotation() * direction; }
    Vector3 InverseTransformDirection(const Vector3& direction) const {
        return Quaternion::Inverse(rotation()) * direction;
    }
    // Vectors turn and scale, without the position.
    Vector3 TransformVector(const Vector3& vector) const;
    Vector3 InverseTransformVector(const Vector3& vector) const;

    void Translate(const Vector3& translation, Space relativeTo = Space::Self);
    void Rotate(const Vector3& eulerAngles, Space relativeTo = Space::Self);
    void Rotate(const Vector3& axis, float angle, Space relativeTo = Space::Self);
    // Turns the forward axis towards `worldPosition`, the up axis as close to `worldUp` as it can.
    void LookAt(const Vector3& worldPosition, const Vector3& worldUp = Vector3::up);

    // The registration block (see RegisterCoreTypes).
    static void DescribeType(Reflect::Module& module);

    // For the physics world: marks this node and its ancestors as holding physics
    // components below them, so that their pose writes are reported to the world. The
    // mark stays (a stale one costs one report per write, never a missed move).
    void MarkPhysicsUser();
    bool physicsUser() const { return physicsUser_; }
    // For the widget package: marks a node between a widget and its panel, so that a pose
    // write tells the panel to look at its widgets' placements again (the mark stays).
    void MarkWidgetUser() { widgetUser_ = true; }

    // True for a rectangle transform (the kind is fixed when the node is made).
    bool isRect() const { return isRect_; }

protected:
    Transform() = default;

    void Written() {
        if (physicsUser_) {
            ReportWrite();
        }
        if (widgetUser_) {
            ReportWidgetWrite();
        }
    }
    // A write of the local position by code: a rectangle transform takes it into its
    // anchored position.
    void PositionWritten() {
        if (isRect_) {
            LocalPositionSet();
        }
        Written();
    }
    virtual void LocalPositionSet() {}
    // After the node moved under another parent (a rectangle transform places itself again).
    virtual void ParentSet() {}
    void ReportWrite();
    void ReportWidgetWrite();

    Vector3 localPosition_;
    Quaternion localRotation_ = Quaternion::identity;
    Vector3 localScale_ = Vector3::one;
    bool isRect_ = false;

private:
    friend class SceneNode;
    friend class SceneRuntime;
    friend class SceneCloner;

    bool physicsUser_ = false;
    bool widgetUser_ = false;
};

}  // namespace Engine
