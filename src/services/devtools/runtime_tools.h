#pragma once

#include <cstdint>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/lang/dictionary.h"
#include "engine/math/rect.h"
#include "engine/math/vector2.h"
#include "services/devtools/runtime_tool.h"

namespace Corvel {

// The developers' hidden overlay: held open on `clickRect` for `timeToOpen` seconds, a
// debug GUI window that can be dragged, scaled and collapsed, listing the panels made from
// the RuntimeToolInfo items. Its layout and the panels' states are kept in the preference
// "RuntimeTools".
//
// It acts only while the debug GUI is switched on when it is created: otherwise it makes no
// panel, watches no hold, draws nothing and never touches the preference, so a player's
// ordinary run cannot reach it.
class RuntimeTools : public Engine::Behaviour {
public:
    static constexpr const char* kPreferenceKey = "RuntimeTools";

    float targetHeight = 640.0f;
    float maxScale = 10.0f;
    float minScale = 1.0f;
    float scale = 1.0f;
    float scaleDelta = 1.0f;
    float x = 0.0f;
    float y = 0.0f;
    float currentWidth = 0.0f;
    float headerHeight = 0.1f;
    float currentHeight = 0.2f;
    bool showed = false;
    Engine::Rect clickRect = Engine::Rect(0.0f, 0.0f, 1.0f, 1.0f);
    float timeToOpen = 5.0f;
    int32_t windowId = 501;
    std::string header = "Test";

    void Load();
    void Save();

    // Fractions of the screen to pixels, and back (each size taken as at least 1).
    static Engine::Rect ToScreenRect(const Engine::Rect& rect);
    static Engine::Rect ToRelativeRect(const Engine::Rect& rect);

    bool active() const { return active_; }
    bool showTools() const { return _showTools; }
    bool showClosed() const { return _showClosed; }
    float clickLength() const { return _clickLength; }
    const Engine::Dictionary<Engine::Ref<RuntimeToolInfo>, Engine::Ref<RuntimeTool>>& tools() const { return _tools; }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;
    void Update() override;
    void OnGUI() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

private:
    void CreateTools();
    void DrawContent();
    void DrawHeader();
    void DrawTools();
    void SaveAndFlush();

    Engine::Vector2 _slider;
    bool _showTools = false;
    bool _showClosed = false;
    Engine::Dictionary<Engine::Ref<RuntimeToolInfo>, Engine::Ref<RuntimeTool>> _tools;
    float _clickLength = 0.0f;
    bool active_ = false;
};

}  // namespace Corvel
