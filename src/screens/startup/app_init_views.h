#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/routine_handle.h"
#include "engine/core/scene_node.h"
#include "engine/device/device_info.h"
#include "engine/math/vector2.h"
#include "engine/render/texture.h"
#include "forms/binding/gui_view_data_source.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

class SettingInfo;

// The start-up progress for the loading screen's bar and percent. The progress has no
// event of its own: while shown, the view tells its receivers in the first frame it sees
// a new value.
class GUIViewAppInit : public Forms::Binding::GUIViewDataSource {
public:
    // The entry point's combined progress, 0 to 1.
    float initProgress() const;
    // initProgress × 100, halves to the even neighbour.
    int32_t initPercent() const;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Update() override;

private:
    float _toldProgress = -1.0f;
};

// The start-up hint texts of the player's language, moving forward with the start-up
// progress: the last text comes exactly at progress 1, and a text never comes back. The
// arrays are stored with the view, so start-up needs no item database for them.
class GUIViewAppInitText : public Forms::Binding::GUIViewDataSource {
public:
    struct LanguageText {
        Engine::SystemLanguage language = Engine::SystemLanguage::English;
        std::vector<std::string> textArray;

        static void DescribeType(Engine::Reflect::Module& module);
    };

    // Set from scene data.
    Engine::Ref<SettingInfo> localizationSetting;
    Engine::SystemLanguage defaultLanguage = Engine::SystemLanguage::English;
    std::vector<LanguageText> languageTextArrays;

    std::vector<std::string> _textList;

    // The hint shown now; empty before the first.
    const std::string& currentText() const { return _currentText; }

    // Rebuilds the arrays from the language items' "InitText" assets, in the registry's
    // order; data tooling and tests call it, start-up never does.
    void PrepareText();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnShow() override;

private:
    // The stored language's entry, else the system language's, else the default's.
    const LanguageText* ChooseEntry() const;
    const LanguageText* FindEntry(std::string_view languageName) const;
    Engine::Routine C_Texts();

    std::string _currentText;
    Engine::RoutineHandle _routine;
};

// Clouds drifting over the view's area: `_count` texture nodes made when the component
// starts, moved by `_speed` each frame on the scaled clock; one leaving on the right or top
// edge comes back on the left or bottom edge.
class GUIViewCloudsEffect : public Engine::Behaviour {
public:
    // Set from scene data.
    std::vector<Engine::Ref<Engine::Texture>> _textures;
    int32_t _screenWidth = 1280;
    int32_t _screenHeight = 720;
    int32_t _count = 0;
    float _aspect = 2.0f;
    int32_t _minSize = 64;
    int32_t _maxSize = 128;
    Engine::Vector2 _speed;

    std::vector<Engine::Ref<Engine::SceneNode>> _clouds;

    static void DescribeType(Engine::Reflect::Module& module);

    // One frame's move of every cloud by `seconds` (public for the per-frame tests).
    void Move(float seconds);

protected:
    void Start() override;
    void Update() override;

private:
    bool _warnedNoTextures = false;
};

}  // namespace Corvel::Brolt
