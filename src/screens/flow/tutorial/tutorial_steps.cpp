/*
 * Runs the steps of a tutorial flow: highlighting screen elements, picking an action by ride input
 * mode, showing a hint while its count allows, and starting the next level with retries. Steps
 * that last longer than a frame are coroutines that yield until their condition ends, and the flow
 * sees them as running until then. The steps look up modules such as Tutorial and
 * TutorialActiveGUI by type and handle a missing one. A hint's count lives in a shared entry,
 * which the gating step and the marking step both find through EntryOf and raise through
 * CountShowing.
 */
#include "screens/flow/tutorial/tutorial_steps.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "app/app_modules.h"
#include "app/settings/app_setting.h"
#include "app/settings/setting_info.h"
#include "core/debuggable_utils.h"
#include "engine/core/component_factory.h"
#include "engine/core/yield.h"
#include "engine/lang/format.h"
#include "engine/reflect/member_flags.h"
#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"
#include "online/server_matchmaking.h"
#include "race/ride_input_mode_info.h"
#include "screens/flow/tutorial/tutorial.h"
#include "screens/flow/tutorial/tutorial_active_gui.h"

namespace Corvel::Brolt {

namespace {

// A step's own message, through its gate; nothing without one.
void Say(const AppAction& step, Engine::LogType type, const std::string& message) {
    const IDebuggable* gate = step.debug();
    if (gate == nullptr) return;
    // The log context takes a reference to a mutable object, hence the const_cast; the step itself
    // is not changed here.
    const Engine::Ref<Engine::Object> context(const_cast<AppAction*>(&step));
    switch (type) {
        case Engine::LogType::Warning:
            DebuggableUtils::LogWarning(*gate, message, context);
            break;
        case Engine::LogType::Error:
            DebuggableUtils::LogError(*gate, message, context);
            break;
        default:
            DebuggableUtils::Log(*gate, message, context);
            break;
    }
}

constexpr const char* kNoModule = "No TutorialActiveGUI instance";

// Null means either no Tutorial module or no entry for this info. Callers can't tell the two
// apart, so they ask again later instead of treating the first null as final.
std::shared_ptr<TutorialActionEntry> EntryOf(const TutorialActionInfo* info) {
    const Tutorial* tutorial = AppModules::GetInstance<Tutorial>();
    return tutorial != nullptr ? tutorial->GetActionEntry(info) : nullptr;
}

// Counts one showing and writes it at once.
void CountShowing(const std::shared_ptr<TutorialActionEntry>& entry) {
    // A hint without an entry has nowhere to keep a count, so the showing is dropped silently.
    if (entry == nullptr) return;
    ++entry->currentUsageCount;
    // The in-memory count is raised first, so both branches write the new value. Without the
    // module the static save still stores this one entry, and the showing is not lost.
    if (Tutorial* tutorial = AppModules::GetInstance<Tutorial>()) {
        tutorial->SyncTutorialActions();
    } else {
        Tutorial::SaveActionEntry(*entry);
    }
}

// The reference is read anew on each call, so an action destroyed while a step waits for it counts
// as ended and can't block the flow.
bool IsExecuting(const Engine::Ref<AppAction>& action) {
    const AppAction* live = action.get();
    return live != nullptr && live->executing();
}

}  // namespace

namespace Actions {

// ---- highlight steps

Engine::Routine AppActionActivateTutorialElement::C_Action() {
    TutorialActiveGUI* module = AppModules::GetInstance<TutorialActiveGUI>();
    if (module == nullptr) {
        Say(*this, Engine::LogType::Warning, kNoModule);
        co_return;
    }
    std::vector<TutorialActiveGUI::ElementRef> found;
    // Elements are gathered key by key, so the order of the keys decides the order of the
    // highlights. Nothing here removes duplicates: an element returned for two keys is in the list
    // twice.
    for (const std::string& key : keys) {
        for (TutorialActiveGUI::ElementRef& element : Views::GUIViewTutorialElement::FindElements(key, !hardSearch))
            found.push_back(std::move(element));
    }
    if (found.empty()) {
        std::string joined;
        // Joins the keys for the warning: "a" and "b" become "a;\tb", with no separator before the
        // first.
        for (size_t i = 0; i < keys.size(); ++i) joined += (i == 0 ? "" : ";\t") + keys[i];
        Say(*this, Engine::LogType::Warning, "No tutorial elements with key: \"" + joined + "\"");
        co_return;
    }
    // The wait below spans frames in which the module can be destroyed, so it goes through a
    // reference that is checked again and not through the raw pointer.
    const Engine::Ref<TutorialActiveGUI> held(module);
    module->SetActiveElements(found, blockInput, closeByAnyTap);
    if (!waitWhileActive) co_return;
    while (true) {
        const TutorialActiveGUI* live = held.get();
        // Tests for any active element, not for the ones this step found. If another step replaces
        // the highlight while this one waits, the wait goes on until that highlight is gone too.
        if (live == nullptr || !live->hasActiveElement()) break;
        co_yield nullptr;
    }
}

void AppActionActivateTutorialElement::DescribeType(Engine::Reflect::Module& module) {
    using T = AppActionActivateTutorialElement;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.Actions.AppActionActivateTutorialElement")
        .Base<AppActionRoutine>()
        .Field("keys", &T::keys)
        .Field("hardSearch", &T::hardSearch)
        .Field("closeByAnyTap", &T::closeByAnyTap)
        .Field("blockInput", &T::blockInput)
        .Field("waitWhileActive", &T::waitWhileActive);
}

Engine::Routine AppActionClearTutorialElement::C_Action() {
    // The module is looked up after the yield, so no pointer is carried across the frame boundary.
    co_yield Engine::WaitForEndOfFrame();
    if (TutorialActiveGUI* module = AppModules::GetInstance<TutorialActiveGUI>()) {
        module->ClearElements();
    } else {
        Say(*this, Engine::LogType::Warning, kNoModule);
    }
}

void AppActionClearTutorialElement::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<AppActionClearTutorialElement>(module, "Corvel.Brolt.Actions.AppActionClearTutorialElement")
        .Base<AppActionRoutine>();
}

// ---- ride input

Engine::Ref<AppAction> AppActionRideInputTutorial::GetActionLink() {
    const AppRideInputSetting* setting = AppModules::GetInstance<AppRideInputSetting>();
    const AppSettingInfo* info = setting != nullptr ? setting->info().get() : nullptr;
    const Engine::Ref<RideInputModeInfo> mode = info != nullptr ? info->GetItem<RideInputModeInfo>() : nullptr;
    if (!mode) return {};
    for (const ModeAction& entry : modeActions) {
        // Modes are compared by object identity, and the first match wins, even if its action is
        // empty. A second entry for the same mode is never reached.
        if (entry.inputMode.get() == mode.get()) return entry.action;
    }
    return {};
}

void AppActionRideInputTutorial::ModeAction::DescribeType(Engine::Reflect::Module& module) {
    // The plus sign in the name marks a nested type, as in .NET type names.
    module.Struct<ModeAction>("Corvel.Brolt.Actions.AppActionRideInputTutorial+ModeAction")
        .Field("inputMode", &ModeAction::inputMode)
        .Field("action", &ModeAction::action);
}

void AppActionRideInputTutorial::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<AppActionRideInputTutorial>(module, "Corvel.Brolt.Actions.AppActionRideInputTutorial")
        .Base<AppActionLinkExecuter>()
        .Field("modeActions", &AppActionRideInputTutorial::modeActions);
}

// ---- hint counts

void TutorialAction::Init() { _actionEntry = EntryOf(actionInfo.get()); }

bool TutorialAction::hasInvocationsCount() const {
    // A module made after this step is found at the first question.
    if (_actionEntry == nullptr) _actionEntry = EntryOf(actionInfo.get());
    // A hint without an entry counts as used up, so it is not shown when its count can't be
    // tracked.
    return _actionEntry != nullptr && _actionEntry->canUse();
}

// The hint starts only if its own count and its target both allow it. A missing target blocks the
// start, so no showing is spent on nothing.
bool TutorialAction::canStart() const {
    const AppAction* target = targetAction.get();
    return hasInvocationsCount() && target != nullptr && target->canStart();
}

Engine::Routine TutorialAction::C_Action() {
    // The local copy keeps the wait on the action that was started, even if the targetAction field
    // is changed meanwhile.
    const Engine::Ref<AppAction> target = targetAction;
    // If the target finishes inside this call, the loop below ends without a yield and the hint is
    // counted in the same frame.
    if (AppAction* live = target.get()) live->StartAction();
    while (IsExecuting(target)) co_yield nullptr;
    // The hint counts once its target has ended: a kill while it is on screen shows it again.
    if (!dontSave) CountShowing(_actionEntry);
}

void TutorialAction::DescribeType(Engine::Reflect::Module& module) {
    using T = TutorialAction;
    // hasInvocationsCount is described as a property although reading it can fill in _actionEntry.
    Engine::ComponentClass<T>(module, "Corvel.Brolt.Actions.TutorialAction")
        .Base<AppActionRoutine>()
        .Field("actionInfo", &T::actionInfo)
        .Field("targetAction", &T::targetAction)
        .Field("dontSave", &T::dontSave)
        .Property("hasInvocationsCount", &T::hasInvocationsCount);
}

// ---- the next level

Engine::Routine TutorialActionStartNextLevel::C_Action() {
    // Each run of the step gets its full number of attempts; refusals left from an interrupted run
    // don't count.
    _refusals = 0;
    StartLevel();
    if (!waitForStart) co_return;
    while (_wait) co_yield nullptr;
}

void TutorialActionStartNextLevel::StartLevel() {
    const Tutorial* tutorial = AppModules::GetInstance<Tutorial>();
    const TutorialLevelInfo* level = tutorial != nullptr ? tutorial->currentLevelInfo() : nullptr;
    // Without a module or a current level there is nothing to start, so the wait is released and
    // the flow moves on. A retry can also end here, since it looks the level up again.
    if (level == nullptr) {
        _wait = false;
        return;
    }
    // Must be set before StartRide: OnStarted clears the flag, and if the callback ran inside the
    // call, setting it afterwards would leave C_Action waiting forever.
    _wait = true;
    ServerMatchmaking* matchmaking = AppModules::GetInstance<ServerMatchmaking>();
    // The answer may come after this step is destroyed. The callback therefore holds a reference
    // and checks it before touching the object.
    const Engine::Ref<TutorialActionStartNextLevel> self(this);
    const bool requested = matchmaking != nullptr && matchmaking->StartRide(level, [self](bool started) {
        if (TutorialActionStartNextLevel* live = self.get()) live->OnStarted(started);
    });
    // A start the service would not even take (one already open) never calls back: it is a
    // start that did not happen.
    if (!requested && self) OnStarted(false);
}

// Takes both the service's answer and the local refusal from StartLevel, so retries work the same
// for either. Each path clears _wait except the retry path, which keeps C_Action waiting through
// the pause.
void TutorialActionStartNextLevel::OnStarted(bool started) {
    if (started) {
        _refusals = 0;
        _wait = false;
        return;
    }
    if (!repeatOnFail) {
        _wait = false;
        return;
    }
    ++_refusals;
    // The count includes the refusal just received, so the tenth one ends the attempts: one first
    // start and at most nine retries.
    if (_refusals >= kMaxRefusals) {
        // A level refused for good (a profile out of step with the server): the flow goes on.
        Say(*this, Engine::LogType::Error, Engine::Format("Tutorial level start refused {0} times", _refusals));
        _refusals = 0;
        _wait = false;
        return;
    }
    float delay = kFirstRetryDelay;
    // Doubles once for each refusal after the first. Refusals 1 to 5 give 1, 2, 4, 8 and 16 s; the
    // sixth reaches 32, where the loop stops and the min below cuts it to 30. Nine refusals in a
    // row thus add up to 151 s of waiting.
    for (int32_t i = 1; i < _refusals && delay < kMaxRetryDelay; ++i) delay *= 2;
    Say(*this, Engine::LogType::Log, "Start again");
    // The retry is a routine of its own, because OnStarted is a plain callback and can't yield.
    // C_Action may already have ended by then if waitForStart is off.
    StartRoutine(C_Retry(std::min(delay, kMaxRetryDelay)));
}

Engine::Routine TutorialActionStartNextLevel::C_Retry(float delay) {
    co_yield Engine::WaitForSecondsRealtime(delay);
    StartLevel();
}

void TutorialActionStartNextLevel::DescribeType(Engine::Reflect::Module& module) {
    using T = TutorialActionStartNextLevel;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.Actions.TutorialActionStartNextLevel")
        .Base<AppActionRoutine>()
        .Field("waitForStart", &T::waitForStart)
        .Field("repeatOnFail", &T::repeatOnFail)
        .Field("_wait", &T::_wait, Engine::Reflect::Private);
}

}  // namespace Actions

void AppActionMarkTutorialAsShowed::Init() { _actionEntry = EntryOf(actionInfo.get()); }

void AppActionMarkTutorialAsShowed::OnStartAction() {
    // Init can run before the Tutorial module exists, so a missing entry is looked up once more
    // before counting. Unlike TutorialAction, this step does not ask whether the hint may still be
    // used.
    if (_actionEntry == nullptr) _actionEntry = EntryOf(actionInfo.get());
    CountShowing(_actionEntry);
}

void AppActionMarkTutorialAsShowed::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<AppActionMarkTutorialAsShowed>(module, "Corvel.Brolt.AppActionMarkTutorialAsShowed")
        .Base<AppAction>()
        .Field("actionInfo", &AppActionMarkTutorialAsShowed::actionInfo);
}

void RegisterTutorialTypes() {
    // The callback describes the types of several tutorial files in one module. A new tutorial
    // type must be added to this list to be known to the registry.
    Engine::Reflect::Registry::RegisterLibrary("Corvel.Tutorial", [] {
        Engine::Reflect::Module& brolt = Engine::Reflect::Registry::DefineModule("Corvel.Brolt");
        TutorialLevelInfo::DescribeType(brolt);
        TutorialLevelEntry::DescribeType(brolt);
        TutorialActionInfo::DescribeType(brolt);
        TutorialActionEntry::DescribeType(brolt);
        Tutorial::DescribeType(brolt);
        TutorialActiveGUI::DescribeType(brolt);
        Views::GUIViewTutorialElement::DescribeType(brolt);
        Views::GUIViewTutorialActiveElement::DescribeType(brolt);
        Views::GUIViewTutorialState::DescribeType(brolt);
        GUIViewTutorial::DescribeType(brolt);
        TutorialDataStates::DescribeType(brolt);
        Actions::AppActionActivateTutorialElement::DescribeType(brolt);
        Actions::AppActionClearTutorialElement::DescribeType(brolt);
        Actions::AppActionRideInputTutorial::DescribeType(brolt);
        Actions::AppActionRideInputTutorial::ModeAction::DescribeType(brolt);
        Actions::TutorialAction::DescribeType(brolt);
        Actions::TutorialActionStartNextLevel::DescribeType(brolt);
        AppActionMarkTutorialAsShowed::DescribeType(brolt);
    });
}

}  // namespace Corvel::Brolt
