#pragma once

#include <cstdint>

#include "engine/core/ref.h"
#include "engine/math/vector2.h"

namespace Engine {

class SceneNode;

enum class CanvasEventKind {
    PointerEnter = 0,
    PointerExit = 1,
    PointerDown = 2,
    PointerUp = 3,
    PointerClick = 4,
    DragStart = 5,
    Drag = 6,
    DragEnd = 7,
};

// One pointer's state as an event hands it out: the mouse (pointerId -1) or a touch (its
// finger id); positions in screen pixels from the bottom left.
struct CanvasPointerEvent {
    int32_t pointerId = -1;
    Vector2 position;
    Vector2 delta;
    Vector2 pressPosition;
    int32_t button = 0;
    bool dragging = false;
    Ref<SceneNode> pressed;
    Ref<SceneNode> dragged;
    Ref<SceneNode> entered;
};

// One interface per event, so "a node that has a handler" is exact.
class ICanvasPointerEnterHandler {
public:
    virtual ~ICanvasPointerEnterHandler() = default;
    virtual void OnPointerEnter(CanvasPointerEvent& event) = 0;
};
class ICanvasPointerExitHandler {
public:
    virtual ~ICanvasPointerExitHandler() = default;
    virtual void OnPointerExit(CanvasPointerEvent& event) = 0;
};
class ICanvasPointerDownHandler {
public:
    virtual ~ICanvasPointerDownHandler() = default;
    virtual void OnPointerDown(CanvasPointerEvent& event) = 0;
};
class ICanvasPointerUpHandler {
public:
    virtual ~ICanvasPointerUpHandler() = default;
    virtual void OnPointerUp(CanvasPointerEvent& event) = 0;
};
class ICanvasPointerClickHandler {
public:
    virtual ~ICanvasPointerClickHandler() = default;
    virtual void OnPointerClick(CanvasPointerEvent& event) = 0;
};
class ICanvasDragStartHandler {
public:
    virtual ~ICanvasDragStartHandler() = default;
    virtual void OnDragStart(CanvasPointerEvent& event) = 0;
};
class ICanvasDragHandler {
public:
    virtual ~ICanvasDragHandler() = default;
    virtual void OnDrag(CanvasPointerEvent& event) = 0;
};
class ICanvasDragEndHandler {
public:
    virtual ~ICanvasDragEndHandler() = default;
    virtual void OnDragEnd(CanvasPointerEvent& event) = 0;
};

}  // namespace Engine
