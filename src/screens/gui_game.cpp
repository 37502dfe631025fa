/*
 * Keeps one live screen facade that game code reaches through static calls to open popups, query
 * what is on screen and queue floating texts. The static show calls find the instance through
 * Require, pack their values into a named argument array and hand it to the form manager or the
 * popup button. PostInitialize registers the layers under the node, and while the facade is
 * enabled each profile change redraws the views found there. Effect messages wait in a queue that
 * one coroutine drains from the front. Calls out of this code may destroy the facade or its views,
 * so handles are checked again after them.
 */
#include "screens/gui_game.h"

#include <memory>
#include <utility>
#include <vector>

#include "core/extra/game_extra_utils.h"
#include "core/pooling/list_pool_utils.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/scene_cloner.h"
#include "engine/core/scene_node.h"
#include "engine/core/time.h"
#include "engine/core/yield.h"
#include "engine/reflect/module.h"
#include "forms/binding/gui_view_data_source.h"
#include "forms/gui_events.h"
#include "forms/gui_form_arg_array.h"
#include "forms/gui_form_manager.h"
#include "forms/gui_form_manager_utils.h"
#include "server/server_profile.h"
#include "utility/scene/transform_utils.h"
#include "widgets/buttons/gui_button_frame.h"

namespace Corvel::Brolt {

void GUIGame::Awake() { GameExtraUtils::CheckGlobalInstance(this, _instance); }

void GUIGame::OnDestroy() {
    // Only the registered facade clears the slot. A duplicate being destroyed leaves the live one
    // reachable.
    if (_instance.get() == this) _instance = {};
}

// Resets static state only. The message queue and the "too many" flag belong to the instance and
// keep their values.
void GUIGame::ResetState() {
    _instance = {};
    _warnedHelper = false;
    _warnedConfirm = false;
    _warnedWarning = false;
    _warnedOther = false;
}

// The caller passes the flag of its own group, so each group warns once until ResetState. Lockers,
// resource conversion and effect messages share one flag: after the first of them has warned, the
// other two return silently.
GUIGame* GUIGame::Require(bool& warned) {
    GUIGame* game = _instance.get();
    if (game == nullptr && !warned) {
        warned = true;
        Engine::Log::Warning("No GUIGame");
    }
    return game;
}

// The handle is kept because OnDisable needs it to remove exactly this subscription.
void GUIGame::OnEnable() { _profileHandler = ServerProfile::profileChanged.Add(this, &GUIGame::RefreshViews); }

void GUIGame::OnDisable() {
    ServerProfile::profileChanged.Remove(_profileHandler);
    _profileHandler = {};
}

// Works in two passes: collect handles to the layers first, then register them. A raw pointer from
// the search could dangle once the first registration has run other code.
void GUIGame::PostInitialize() {
    std::vector<Forms::IGUILayer*> found;
    sceneNode().GetComponentsInChildren<Forms::IGUILayer>(false, found);
    std::vector<Engine::Ref<Forms::IGUILayer>> layers;
    layers.reserve(found.size());
    for (Forms::IGUILayer* layer : found) {
        // A layer is known only by its interface here. One that is also a behaviour must be
        // enabled; one that is not has no such switch and is taken as it is.
        const auto* behaviour = dynamic_cast<const Engine::Behaviour*>(layer);
        if (behaviour != nullptr && !behaviour->enabled()) continue;
        layers.emplace_back(layer);
    }
    // Registering may wake code that changes the hierarchy: only handles are kept across it.
    for (const Engine::Ref<Forms::IGUILayer>& layer : layers) {
        // An earlier registration in this loop may have destroyed this layer, so the handle is
        // resolved again before use.
        Forms::IGUILayer* live = layer.get();
        if (live == nullptr) continue;
        const Engine::Ref<Forms::IGUIFormLayerInfo> info = live->layerInfo();
        // A layer already registered under its info is skipped, so a repeated call does not add it
        // twice.
        if (Forms::GUIFormManager::GetLayer(info).get() == live) continue;
        Forms::GUIFormManager::AddLayer(info, layer);
    }
    // Added only when the node has none, which keeps a repeated call from stacking a second one.
    if (sceneNode().GetComponent<GUIEvents>() == nullptr) sceneNode().AddComponent<GUIEvents>();
}

// Runs on every profile change. The raw search result is turned into handles before the first view
// is refreshed, because a refresh may destroy views that come later in the list.
void GUIGame::RefreshViews() {
    _viewsScratch.clear();
    sceneNode().GetComponentsInChildren<Forms::GUIView>(false, _viewsScratch);
    _viewsCache.clear();
    for (Forms::GUIView* view : _viewsScratch) {
        if (view->enabled()) _viewsCache.emplace_back(view);
    }
    // Emptied before any view code runs, so no raw pointer outlives the search.
    _viewsScratch.clear();
    // A refresh may close forms and destroy views further on: each is checked before each call.
    const Engine::Ref<GUIGame> self(this);
    // Goes by index and rereads the size on each pass. If a refresh raises the profile event
    // again, the nested call rebuilds this vector, which would invalidate an iterator or a
    // reference into it; the handle is copied for the same reason.
    for (size_t i = 0; i < _viewsCache.size(); ++i) {
        const Engine::Ref<Forms::GUIView> view = _viewsCache[i];
        // Gone, or put back into its pool by a form closed meanwhile.
        if (view.get() == nullptr || !view->isActiveAndEnabled()) continue;
        view->Refresh();
        // The loop condition reads a member, so the method must leave at once when the facade has
        // gone.
        if (self.get() == nullptr) return;
        if (view.get() == nullptr || !view->isActiveAndEnabled()) continue;
        // Only views that are also data sources have bindings to mark. This comes after Refresh
        // and needs its own check, since Refresh may have closed the view.
        auto* source = dynamic_cast<Forms::Binding::GUIViewDataSource*>(view.get());
        if (source != nullptr) source->MarkAsChanged();
        if (self.get() == nullptr) return;
    }
}

void GUIGame::ShowLockers(const Engine::Ref<DB::DBItem>& target) {
    GUIGame* game = Require(_warnedOther);
    if (game == nullptr) return;
    auto args = std::make_shared<Forms::GUIFormArgArray>();
    args->Add("item", Engine::Any(target));
    Forms::GUIFormManagerUtils::SimpleOpen(Engine::Ref<Forms::IGUIFormInfo>(game->_commonLockItemsPopup), false,
                                           std::move(args));
}

void GUIGame::ShowConvertGameResource(const PaymentData& price, std::function<void()> acceptCallback, bool immediate) {
    GUIGame* game = Require(_warnedOther);
    if (game == nullptr) return;
    auto args = std::make_shared<Forms::GUIFormArgArray>();
    args->Add("price", Engine::Any(price));
    // The callback is wrapped because calling an empty std::function throws. With the wrapper, a
    // caller may pass none and accepting simply does nothing.
    args->Add<>("accept", [accept = std::move(acceptCallback)] {
        if (accept) accept();
    });
    Forms::GUIFormManagerUtils::SimpleOpen(Engine::Ref<Forms::IGUIFormInfo>(game->_convertGameResourcePopup), immediate,
                                           std::move(args));
}

// Acts only when the wanted and the present visibility differ. With show true, a popup without a
// record has state None and is opened, while one in Showing is left as it is. With show false,
// only Showing or Ready leads to a close.
void GUIGame::SetPopupState(const Engine::Ref<GUIPopupInfo>& popupInfo, bool show, bool immediate) {
    const Engine::Ref<Forms::IGUIFormInfo> info(popupInfo);
    const Forms::GUIFormRecordPtr record = Forms::GUIFormManagerUtils::FindRecord(info);
    const Forms::GUILayerFormState state = record != nullptr ? record->formState() : Forms::GUILayerFormState::None;
    const bool shown = state == Forms::GUILayerFormState::Showing || state == Forms::GUILayerFormState::Ready;
    // Hiding counts as not shown, so it has to be excluded here by name; otherwise a popup on its
    // way out would be opened again.
    if (show && !shown && state != Forms::GUILayerFormState::Hiding) {
        Forms::GUIFormManagerUtils::SimpleOpen(info, immediate);
    } else if (!show && shown) {
        Forms::GUIFormManagerUtils::SimpleClose(info, immediate);
    }
}

bool GUIGame::IsPopupShowed(const Forms::GUIFormRecordPtr& record) {
    if (record == nullptr) return false;
    const Forms::GUILayerFormState state = record->formState();
    return state == Forms::GUILayerFormState::Showing || state == Forms::GUILayerFormState::Ready;
}

bool GUIGame::IsPopupShowed(const Engine::Ref<GUIPopupInfo>& popupInfo) {
    if (popupInfo.get() == nullptr) return false;
    return IsPopupShowed(Forms::GUIFormManagerUtils::FindRecord(Engine::Ref<Forms::IGUIFormInfo>(popupInfo)));
}

// Stops at the first shown record. A layer info with no registered layer gives false.
bool GUIGame::IsLayerShowed(const Engine::Ref<Forms::IGUIFormLayerInfo>& layerInfo) {
    const Engine::Ref<Forms::IGUILayer> layer = Forms::GUIFormManager::GetLayer(layerInfo);
    if (layer.get() == nullptr) return false;
    auto records = Pooling::ListPoolUtils::Get<Forms::GUIFormRecordPtr>();
    layer->GetRecords(*records);
    for (const Forms::GUIFormRecordPtr& record : *records) {
        if (IsPopupShowed(record)) return true;
    }
    return false;
}

// Reads the instance directly and not through Require, so asking without a facade logs nothing. An
// unset helper popup gives false.
bool GUIGame::IsHelperShowed() {
    const GUIGame* game = _instance.get();
    if (game == nullptr) return false;
    const Engine::Ref<GUIPopupInfo> helper = game->_helperPopupInfo;
    if (IsPopupShowed(helper)) return true;
    const GUIPopupInfo* info = helper.get();
    return info != nullptr && IsLayerShowed(info->layer());
}

// Adds the text and restarts the coroutine. Progress is stored in the queue entries and not in the
// coroutine, so a restart loses nothing: if the front text appeared at 10.0 and another arrives at
// 10.4, the new routine sees it as showed and still waits until 11.0.
void GUIGame::ShowEffectMessage(const std::string& text) {
    GUIGame* game = Require(_warnedOther);
    if (game == nullptr) return;
    // The text now on display stays in the queue for its second and counts towards the limit. With
    // 32 entries the next text is dropped, and the warning is given once per facade.
    if (game->_effectMessages.size() >= kMaxEffectMessages) {
        if (!game->_warnedTooMany) {
            game->_warnedTooMany = true;
            Engine::Log::Warning("Too many effect messages");
        }
        return;
    }
    game->_effectMessages.push_back(EffectMessageData{text, 0.0f, false});
    // The old routine is stopped first so that two never drain the same queue.
    if (game->_messageRoutine) game->StopRoutine(game->_messageRoutine);
    game->_messageRoutine = {};
    // Without an active node and an enabled facade no routine starts. The text stays queued, and a
    // later call made while both hold starts draining from the front.
    if (game->sceneNode().activeInHierarchy() && game->enabled())
        game->_messageRoutine = game->StartRoutine(game->C_UpdateMessage());
}

// Without a template nothing appears, yet the caller has already marked the entry as showed, so it
// still takes its second in the queue.
void GUIGame::SpawnMessage(const std::string& text) {
    const GUIMessage* source = _messageTemplate.get();
    if (source == nullptr) return;
    GUIMessage& clone = Engine::Object::Instantiate(*source);
    // Set before the clone is switched on below, so code that runs on activation finds the text in
    // place.
    clone.message = text;
    Utils::TransformUtils::ResetPRS(clone.transform(), &transform());
    // A template kept inactive in its scene gives an inactive clone.
    clone.sceneNode().SetActive(true);
}

// Each entry passes the loop twice: first it is shown and stamped, then it is waited for and
// removed. The handle to itself is tested before any member is read after a spawn or a yield,
// since the facade may have ended in between.
Engine::Routine GUIGame::C_UpdateMessage() {
    const Engine::Ref<GUIGame> self(this);
    while (self.get() != nullptr && !_effectMessages.empty()) {
        if (!_effectMessages.front().showed) {
            // Copied out because the spawn may queue another message, and growing the vector would
            // leave a reference to the front entry dangling.
            const std::string text = _effectMessages.front().text;
            // Marked before the spawn: a routine restarted from within it then waits for this
            // entry and does not show it again.
            _effectMessages.front().showed = true;
            _effectMessages.front().time = Engine::Time::time();
            // The clone's wake-up may run anything, this facade's end included.
            SpawnMessage(text);
            continue;
        }
        // Waits until a full second of game time has passed since the stamp. Shown at 12.0 and
        // resumed at 12.4, 12.8 and 13.2, the entry leaves at 13.2. If game time stands still, so
        // does the queue.
        while (self.get() != nullptr && !_effectMessages.empty() &&
               Engine::Time::time() < _effectMessages.front().time + 1.0f) {
            co_yield nullptr;
        }
        // The wait also ends when the facade or the queue is gone, and then there is no front
        // entry to erase.
        if (self.get() == nullptr || _effectMessages.empty()) break;
        _effectMessages.erase(_effectMessages.begin());
    }
}

void GUIGame::ShowHelper(const std::string& text) {
    GUIGame* game = Require(_warnedHelper);
    if (game == nullptr) return;
    auto args = std::make_shared<Forms::GUIFormArgArray>();
    args->Add("text", Engine::Any(text));
    Forms::GUIFormManagerUtils::SimpleOpen(Engine::Ref<Forms::IGUIFormInfo>(game->_helperPopupInfo), false,
                                           std::move(args));
}

// The action is moved into the argument array and runs only if the popup calls it. An empty action
// is accepted and does nothing.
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

void GUIGame::EffectMessageData::DescribeType(Engine::Reflect::Module& module) {
    using T = EffectMessageData;
    module.Struct<T>("Corvel.Brolt.GUIGame.EffectMessageData")
        .Field("text", &T::text)
        .Field("time", &T::time)
        .Field("showed", &T::showed);
}

void GUIGame::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIGame;
    EffectMessageData::DescribeType(module);
    CurrencyShopData::DescribeType(module);
    // Popups, template and currency table are marked Stored, while the message queue and view
    // cache are runtime state and marked DoNotStore. The casts on SetPopupState and IsPopupShowed
    // pick one overload each, as the bare names would be ambiguous.
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIGame")
        .Base<Engine::Behaviour>()
        .Field("defaultButtonClick", &T::defaultButtonClick)
        .Field("_helperPopupInfo", &T::_helperPopupInfo, Engine::Reflect::Private | Engine::Reflect::Stored)
        .Field("_confirmActionPopup", &T::_confirmActionPopup, Engine::Reflect::Private | Engine::Reflect::Stored)
        .Field("_warningMessagePopup", &T::_warningMessagePopup, Engine::Reflect::Private | Engine::Reflect::Stored)
        .Field("_commonLockItemsPopup", &T::_commonLockItemsPopup, Engine::Reflect::Private | Engine::Reflect::Stored)
        .Field("_convertGameResourcePopup", &T::_convertGameResourcePopup,
               Engine::Reflect::Private | Engine::Reflect::Stored)
        .Field("_messageTemplate", &T::_messageTemplate, Engine::Reflect::Private | Engine::Reflect::Stored)
        .Field("_shopProductsPopup", &T::_shopProductsPopup, Engine::Reflect::Private | Engine::Reflect::Stored)
        .Field("_shopCurrencies", &T::_shopCurrencies, Engine::Reflect::Private | Engine::Reflect::Stored)
        .Field("_effectMessages", &T::_effectMessages, Engine::Reflect::Private | Engine::Reflect::DoNotStore)
        .Field("_viewsCache", &T::_viewsCache, Engine::Reflect::Private | Engine::Reflect::DoNotStore)
        .Method("ShowLockers", &T::ShowLockers)
        .Method("ShowActiveLocker", &T::ShowActiveLocker)
        .Method("ConfirmAction", &T::ConfirmAction)
        .Method("ShowConvertGameResource", &T::ShowConvertGameResource)
        .Method("SetPopupState", static_cast<void (*)(const Engine::Ref<GUIPopupInfo>&, bool, bool)>(&T::SetPopupState))
        .Method("IsPopupShowed", static_cast<bool (*)(const Engine::Ref<GUIPopupInfo>&)>(&T::IsPopupShowed))
        .Method("IsLayerShowed", &T::IsLayerShowed)
        .Method("IsHelperShowed", &T::IsHelperShowed)
        .Method("ShowEffectMessage", &T::ShowEffectMessage)
        .Method("PostInitialize", &T::PostInitialize)
        .Property("instance", &T::instance)
        .Method("ShowHelper", &T::ShowHelper)
        .Method("ShowWarning", &T::ShowWarning);
}

}  // namespace Corvel::Brolt
