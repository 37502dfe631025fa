#pragma once

#include <functional>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "forms/gui_popup_info.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

struct PaymentData;

// The game's screen facade: the popups and sounds that widgets and game code ask for.
// Only what the widgets call is here; the screens build the rest on it.
class GUIGame : public Engine::Behaviour {
public:
    // Set from scene data.
    Engine::Ref<Engine::AudioClip> defaultButtonClick;
    Engine::Ref<GUIPopupInfo> _helperPopupInfo;
    Engine::Ref<GUIPopupInfo> _confirmActionPopup;
    Engine::Ref<GUIPopupInfo> _warningMessagePopup;

    // The live facade, or none.
    static Engine::Ref<GUIGame> instance() { return _instance; }

    // The helper popup with "text".
    static void ShowHelper(const std::string& text);
    // The confirm-action popup with "action" (called when confirmed) and "text".
    static void ConfirmAction(std::function<void()> action, const std::string& message);
    // The warning popup with "text", through the popup button's path (an open one only
    // gets the new text).
    static void ShowWarning(const std::string& text);
    // The road for a price the player cannot pay; a placeholder until the facade fills it in.
    static void ShowPriceData(const PaymentData& /*price*/, const std::function<void()>& /*release*/) {}

    // Forgets the live facade and the warnings given (tests).
    static void ResetState();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    // The live facade; without one, warns "No GUIGame" the first time `warned` is false.
    static GUIGame* Require(bool& warned);

    static inline Engine::Ref<GUIGame> _instance;
    static inline bool _warnedHelper = false;
    static inline bool _warnedConfirm = false;
    static inline bool _warnedWarning = false;
};

}  // namespace Corvel::Brolt
