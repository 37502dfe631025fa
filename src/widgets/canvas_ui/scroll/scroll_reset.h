#pragma once

#include "engine/canvas/canvas_scroll_rect.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/math/vector2.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::CanvasUI::Scroll {

// Puts a scroll rectangle at its start, centre or end, on the axes it scrolls only.
class ScrollReset : public Engine::Behaviour {
public:
    // Taken from the component's own node when missing.
    Engine::Ref<Engine::CanvasScrollRect> scrollRect;

    void ToStart() { SetNormalizedPosition({1.0f, 1.0f}); }
    void ToCenter() { SetNormalizedPosition({0.5f, 0.5f}); }
    void ToEnd() { SetNormalizedPosition({0.0f, 0.0f}); }
    void SetNormalizedPosition(const Engine::Vector2& position);

    static void DescribeType(Engine::Reflect::Module& module);
};

// Springs a scroll rectangle back to a set position.
class ScrollResetToPosition : public Engine::Behaviour {
public:
    Engine::Ref<Engine::CanvasScrollRect> scrollRect;
    Engine::Vector2 normalizedPosition{1.0f, 1.0f};

    void ResetPosition();
    void ResetPositionImmediate();

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::CanvasUI::Scroll
