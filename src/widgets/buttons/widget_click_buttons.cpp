/*
 * Reacts to clicks in two ways. WidgetChildButton and GUIScreenButton subscribe to the global
 * click hook while enabled and filter the clicked node by its place in the hierarchy, then run
 * their messages through InvokeMessagesWhileAlive; GUIButtonPlaySound has its own OnClick and uses
 * no subscription.
 */
#include "widgets/buttons/widget_click_buttons.h"

#include "app/audio/sfx.h"
#include "binding/delegates/message_delegate_utils.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"
#include "engine/widgets/widget_tools.h"
#include "screens/gui_game.h"

namespace Corvel::Brolt {

void InvokeMessagesWhileAlive(Engine::Object& owner, std::vector<Delegates::MessageDelegate>& messages) {
    // The handle is taken before the first call because `owner` itself may be gone after it.
    const Engine::Ref<Engine::Object> self(&owner);
    for (size_t i = 0; i < messages.size(); ++i) {
        Delegates::MessageDelegateUtils::Invoke(messages[i]);
        // This test must come before the loop condition, since `messages` can be a member of the
        // destroyed owner.
        if (!self.IsAlive()) return;
    }
}

void GlobalClickListener::Unsubscribe() {
    _subscribed = false;
    if (_handler) Engine::WidgetCamera::onClick.Remove(_handler);
    // Emptying the handler makes a repeated call harmless, such as the destructor's after
    // OnDisable.
    _handler = {};
}

void WidgetChildButton::OnEnable() {
    _transform = Engine::Ref<Engine::Transform>(&transform());
    _clicks.Subscribe(*this);
}

void WidgetChildButton::OnDisable() { _clicks.Unsubscribe(); }

void WidgetChildButton::OnGlobalClick(Engine::SceneNode& node) {
    if (!_clicks.subscribed()) return;
    const Engine::Transform* own = _transform.get();
    // The own node has a separate test, so the result does not depend on whether IsChildOf counts
    // a transform as its own child.
    if (own == nullptr || &node.transform() == own || !node.transform().IsChildOf(*own)) return;
    InvokeMessagesWhileAlive(*this, messages);
}

void GUIScreenButton::OnEnable() { _clicks.Subscribe(*this); }

void GUIScreenButton::OnDisable() { _clicks.Unsubscribe(); }

void GUIScreenButton::OnGlobalClick(Engine::SceneNode& node) {
    if (!_clicks.subscribed()) return;
    for (const Engine::Ref<Engine::SceneNode>& root : ignoreRoots) {
        const Engine::SceneNode* live = root.get();
        // With a panel as root, a click on a button inside it ends here, while a click on the
        // panel itself goes on. Unset or destroyed roots are passed over, and an empty list lets
        // every click through.
        if (live != nullptr && live != &node && node.transform().IsChildOf(live->transform())) return;
    }
    InvokeMessagesWhileAlive(*this, messages);
}

void GUIButtonPlaySound::OnClick() {
    if (Sfx::mute()) return;
    // Works on a local handle, so the default clip never replaces audioClip and is looked up again
    // at the next click.
    Engine::Ref<Engine::AudioClip> clip = audioClip;
    if (!clip) {
        if (const GUIGame* game = GUIGame::instance().get()) clip = game->defaultButtonClick;
    }
    Engine::WidgetTools::PlayOneShot(clip, volume, pitch);
}

void WidgetChildButton::DescribeType(Engine::Reflect::Module& module) {
    using T = WidgetChildButton;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.WidgetChildButton")
        .Base<Engine::Behaviour>()
        .Field("messages", &T::messages)
        .Field("_transform", &T::_transform, Engine::Reflect::Private);
}

void GUIScreenButton::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIScreenButton;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIScreenButton")
        .Base<Engine::Behaviour>()
        .Field("ignoreRoots", &T::ignoreRoots)
        .Field("messages", &T::messages);
}

void GUIButtonPlaySound::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIButtonPlaySound;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIButtonPlaySound")
        .Base<Engine::Behaviour>()
        .Field("audioClip", &T::audioClip)
        .Field("volume", &T::volume)
        .Field("pitch", &T::pitch)
        .Method("OnClick", &T::OnClick);
}

}  // namespace Corvel::Brolt
