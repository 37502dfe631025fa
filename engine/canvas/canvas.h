#pragma once

#include <cstdint>

#include "engine/canvas/canvas_behaviour.h"
#include "engine/core/ref.h"

namespace Engine {

class Camera;
class SceneNode;

enum class CanvasRenderMode { Overlay = 0, Camera = 1 };

// A surface the graphics under its node are drawn on. A root canvas (no enabled canvas
// above it) drives its own rectangle: its size is the screen (or its camera's view) ÷
// scaleFactor and its pivot the centre.
// - Overlay: its origin lies at the screen's centre and its world scale is scaleFactor,
//   so one world unit is one screen pixel (from the bottom left).
// - Camera: placed cameraDistance in front of `camera`, facing the same way, scaled to
//   fill the camera's view; without a camera it is drawn as an overlay.
// Root canvases are drawn in sortingOrder, then in the order they were made; a canvas
// inside another one is part of it.
class Canvas final : public CanvasBehaviour {
public:
    CanvasRenderMode renderMode() const { return renderMode_; }
    void set_renderMode(CanvasRenderMode value);
    Camera* camera() const { return camera_.get(); }
    void set_camera(Camera* value);
    float cameraDistance() const { return cameraDistance_; }
    void set_cameraDistance(float value);
    float scaleFactor() const { return scaleFactor_; }
    void set_scaleFactor(float value);
    int32_t sortingOrder() const { return sortingOrder_; }
    void set_sortingOrder(int32_t value) { sortingOrder_ = value; }

    // The outermost enabled canvas at or above this one.
    Canvas* rootCanvas() const;
    bool isRootCanvas() const;
    // The nearest enabled canvas on `node` or above it; null when none.
    static Canvas* FindCanvasAbove(const SceneNode& node);

    // Places a root canvas's rectangle for the current screen and camera (each frame's
    // render step does it too).
    void UpdateRootRect();

    static void DescribeType(Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    bool RequiresRectTransform() const override { return true; }

private:
    // The canvas behaviours below look their canvas up again.
    void RefreshBelow();

    CanvasRenderMode renderMode_ = CanvasRenderMode::Overlay;
    Ref<Camera> camera_;
    float cameraDistance_ = 100.0f;
    float scaleFactor_ = 1.0f;
    int32_t sortingOrder_ = 0;
    bool registered_ = false;
};

}  // namespace Engine
