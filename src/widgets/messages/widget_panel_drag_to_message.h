#pragma once

#include <vector>

#include "binding/delegates/message_delegate.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/math/vector2.h"

namespace Engine {
class WidgetScrollView;
namespace Reflect {
class Module;
}
}  // namespace Engine

namespace Corvel::Brolt {

// Runs `message` when a drag of the scroll view ends past a threshold of the panel's
// horizontal clip offset: `minImpulseDrag` for a flick of at most `impulseTime` seconds,
// else `minDrag`. A threshold of (0, 0) never passes; one with x = 0 and y ≠ 0 always does.
class WidgetPanelDragToMessage : public Engine::Behaviour {
public:
    // Set from scene data.
    Engine::Ref<Engine::WidgetScrollView> scrollView;
    Engine::Vector2 minDrag;
    Engine::Vector2 minImpulseDrag;
    float impulseTime = 0.0f;
    Engine::Vector2 resetOffset;
    std::vector<Delegates::MessageDelegate> message;
    // Run time.
    bool wasDragging = false;
    float dragTime = 0.0f;
    bool ignoreNext = false;

    // Forgets the drag and skips the next frame, so a release the reset causes sends nothing.
    void ClearState();
    // Releases the press, puts the content at `resetOffset` at once and springs it back to 0.
    void ResetScroll();

    static bool PassesThreshold(const Engine::Vector2& threshold, float offset);

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Update() override;
};

}  // namespace Corvel::Brolt
