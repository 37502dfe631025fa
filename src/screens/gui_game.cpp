#include "screens/gui_game.h"

#include <memory>
#include <utility>

#include "core/extra/game_extra_utils.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/reflect/module.h"
#include "forms/gui_form_arg_array.h"
#include "forms/gui_form_manager_utils.h"
#include "widgets/buttons/gui_button_frame.h"

namespace Corvel::Brolt {

void GUIGame::Awake() { GameExtraUtils::CheckGlobalInstance(this, _instance); }

void GUIGame::OnDestroy() {
    if (_instance.get() == this) _instance = {};
}

void GUIGame::ResetState() {
    _instance = {};
    _warnedHelper = false;
    _warnedConfirm = false;
    _warnedWarning = false;
}

GUIGame* GUIGame::Require(bool& warned) {
    GUIGame* game = _instance.get();
    if (game == nullptr && !warned) {
        warned = true;
        Engine::Log::Warning("No GUIGame");
    }
    return game;
}

void GUIGame::ShowHelper(const std::string& text) {
    GUIGame* game = Require(_warnedHelper);
    if (game == nullptr) return;
    auto args = std::make_shared<Forms::GUIFormArgArray>();
    args->Add("text", Engine::Any(text));
    Forms::GUIFormManagerUtils::SimpleOpen(Engine::Ref<Forms::IGUIFormInfo>(game->_helperPopupInfo), false,
                                           std::move(args));
}

void GUIGame::ConfirmAction(std::function<void()> action, const std::string& message) {
    GUIGame* game = Require(_warnedConfirm);
    if (game == nullptr) return;
    auto args = std::make_shared<Forms::GUIFormArgArray>();
    args->Add<>("action", [action = std::move(action)] {
        if (action) action();
    });
    args->Add("text", Engine::Any(message));
    Forms::GUIFormManagerUtils::SimpleOpen(Engine::Ref<Forms::IGUIFormInfo>(game->_confirmActionPopup), false,
                                           std::move(args));
}

void GUIGame::ShowWarning(const std::string& text) {
    GUIGame* game = Require(_warnedWarning);
    if (game == nullptr) return;
    auto args = std::make_shared<Forms::GUIFormArgArray>();
    args->Add("text", Engine::Any(text));
    Widgets::GUIButtonPopup::ShowPopup(game->_warningMessagePopup, false, std::move(args));
}

void GUIGame::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIGame;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIGame")
        .Base<Engine::Behaviour>()
        .Field("defaultButtonClick", &T::defaultButtonClick)
        .Field("_helperPopupInfo", &T::_helperPopupInfo, Engine::Reflect::Private | Engine::Reflect::Stored)
        .Field("_confirmActionPopup", &T::_confirmActionPopup, Engine::Reflect::Private | Engine::Reflect::Stored)
        .Field("_warningMessagePopup", &T::_warningMessagePopup, Engine::Reflect::Private | Engine::Reflect::Stored)
        .Property("instance", &T::instance)
        .Method("ShowHelper", &T::ShowHelper)
        .Method("ShowWarning", &T::ShowWarning);
}

}  // namespace Corvel::Brolt
