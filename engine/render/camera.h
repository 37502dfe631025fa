#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/lang/event.h"
#include "engine/math/color.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/rect.h"
#include "engine/math/vector3.h"
#include "engine/render/render_enums.h"
#include "engine/render/texture.h"

namespace Engine {

// A view into the scene. Conventions: viewport coordinates run from (0, 0) at the bottom
// left to (1, 1) at the top right of the camera's rect; screen coordinates are pixels of
// the screen (or of the target texture) from the bottom left; the z of both is the
// distance in world units in front of the camera, along its forward axis. The camera
// looks along its node's forward (+z) with its up (+y); scale does not apply.
class Camera final : public Behaviour {
public:
    float fieldOfView() const { return fieldOfView_; }  // vertical, degrees
    void set_fieldOfView(float value) { fieldOfView_ = value; }
    bool orthographic() const { return orthographic_; }
    void set_orthographic(bool value) { orthographic_ = value; }
    float orthographicSize() const { return orthographicSize_; }  // half the view's height
    void set_orthographicSize(float value) { orthographicSize_ = value; }
    float nearClipPlane() const { return nearClipPlane_; }
    void set_nearClipPlane(float value) { nearClipPlane_ = value; }
    float farClipPlane() const { return farClipPlane_; }
    void set_farClipPlane(float value) { farClipPlane_ = value; }
    // The part of the screen drawn, in viewport units.
    const Rect& rect() const { return rect_; }
    void set_rect(const Rect& value) { rect_ = value; }
    float depth() const { return depth_; }
    void set_depth(float value) { depth_ = value; }
    int32_t cullingMask() const { return cullingMask_; }
    void set_cullingMask(int32_t value) { cullingMask_ = value; }
    CameraClearFlags clearFlags() const { return clearFlags_; }
    void set_clearFlags(CameraClearFlags value) { clearFlags_ = value; }
    const Color& backgroundColor() const { return backgroundColor_; }
    void set_backgroundColor(const Color& value) { backgroundColor_ = value; }
    const Ref<RenderTexture>& targetTexture() const { return targetTexture_; }
    void set_targetTexture(const Ref<RenderTexture>& value) { targetTexture_ = value; }

    // Draws this camera once, now, into its target texture (or the screen), whether it
    // is enabled or not, outside the frame's render step and without the pre-cull
    // callbacks; the frame's other cameras are not drawn.
    void Render();

    // The rect in pixels of the screen or target texture.
    Rect pixelRect() const;
    int32_t pixelWidth() const;
    int32_t pixelHeight() const;
    float aspect() const;

    // Right-handed view matrix (the camera looks down -z), as rendering backends take it.
    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 projectionMatrix() const;

    Vector3 WorldToViewportPoint(const Vector3& position) const;
    Vector3 ViewportToWorldPoint(const Vector3& position) const;
    Vector3 WorldToScreenPoint(const Vector3& position) const;
    Vector3 ScreenToWorldPoint(const Vector3& position) const;
    Vector3 ScreenToViewportPoint(const Vector3& position) const;
    Vector3 ViewportToScreenPoint(const Vector3& position) const;

    // The first enabled camera on an active node tagged "MainCamera"; null when none.
    static Camera* main();
    // Enabled cameras on active nodes.
    static std::vector<Camera*> allCameras();
    static int32_t allCamerasCount() { return static_cast<int32_t>(allCameras().size()); }
    // The camera being rendered, inside the render hook's callbacks; else null.
    static Camera* current();
    // Raised for each camera before it culls and renders, in depth order.
    static Event<Camera*>& onPreCull();

    static void DescribeType(Reflect::Module& module);

protected:
    void OnActiveInHierarchyChanged(bool active) override;

private:
    friend class RenderWorld;

    float fieldOfView_ = 60.0f;
    bool orthographic_ = false;
    float orthographicSize_ = 5.0f;
    float nearClipPlane_ = 0.3f;
    float farClipPlane_ = 1000.0f;
    Rect rect_{0.0f, 0.0f, 1.0f, 1.0f};
    float depth_ = 0.0f;
    int32_t cullingMask_ = -1;
    CameraClearFlags clearFlags_ = CameraClearFlags::Skybox;
    Color backgroundColor_{0.19215687f, 0.3019608f, 0.4745098f, 0.0f};
    Ref<RenderTexture> targetTexture_;
    int32_t worldIndex_ = -1;
};

}  // namespace Engine
