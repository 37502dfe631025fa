#pragma once

#include <vector>

#include "binding/delegates/message_delegate.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/lang/event.h"
#include "engine/widgets/widget_camera.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// Listens to the widget package's global click hook while enabled. The hook's handler
// holds the component's handle: a click's messages may destroy any subscriber, and a
// destroyed or disabled one hears nothing more of the click being raised.
class GlobalClickListener {
public:
    GlobalClickListener() = default;
    // A copy (a cloned component) starts unsubscribed; it subscribes when it is enabled.
    GlobalClickListener(const GlobalClickListener&) {}
    GlobalClickListener& operator=(const GlobalClickListener&) { return *this; }
    ~GlobalClickListener() { Unsubscribe(); }

    // The owner's OnGlobalClick hears every click while subscribed.
    template <typename T>
    void Subscribe(T& owner) {
        Unsubscribe();
        _subscribed = true;
        _handler = Engine::WidgetCamera::onClick.Add([self = Engine::Ref<T>(&owner)](Engine::SceneNode* node) {
            T* live = self.get();
            if (live != nullptr && node != nullptr) live->OnGlobalClick(*node);
        });
    }
    void Unsubscribe();
    // False from the unsubscribe on, also for a click already being raised.
    bool subscribed() const { return _subscribed; }

private:
    bool _subscribed = false;
    Engine::Event<Engine::SceneNode*>::Handler _handler;
};

// Runs its messages at a click on any node below its own (not on its own node).
class WidgetChildButton : public Engine::Behaviour {
public:
    // Set from scene data.
    std::vector<Delegates::MessageDelegate> messages;
    Engine::Ref<Engine::Transform> _transform;

    void OnGlobalClick(Engine::SceneNode& node);

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    GlobalClickListener _clicks;
};

// Runs its messages at every click except those strictly below one of its ignore roots (a
// click on an ignore root itself counts).
class GUIScreenButton : public Engine::Behaviour {
public:
    // Set from scene data.
    std::vector<Engine::Ref<Engine::SceneNode>> ignoreRoots;
    std::vector<Delegates::MessageDelegate> messages;

    void OnGlobalClick(Engine::SceneNode& node);

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    GlobalClickListener _clicks;
};

// Plays the click sound at a click: its clip, or the game's default one, unless sound
// effects are muted.
class GUIButtonPlaySound : public Engine::Behaviour {
public:
    // Set from scene data.
    Engine::Ref<Engine::AudioClip> audioClip;
    float volume = 1.0f;
    float pitch = 1.0f;

    void OnClick();

    static void DescribeType(Engine::Reflect::Module& module);
};

// Runs a message list while the owner lives (a call may destroy it and its list).
void InvokeMessagesWhileAlive(Engine::Object& owner, std::vector<Delegates::MessageDelegate>& messages);

}  // namespace Corvel::Brolt
