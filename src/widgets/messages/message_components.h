#pragma once

#include <vector>

#include "binding/delegates/message_delegate.h"
#include "binding/delegates/property_delegate.h"
#include "engine/core/behaviour.h"
#include "engine/core/routine.h"
#include "widgets/buttons/i_custom_frame_back.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// A condition table: Send runs the messages of the first state whose bound flag differs
// from its `inverse`, and only those.
class MessagesTable : public Engine::Behaviour {
public:
    struct MessageState {
        bool inverse = false;
        Delegates::PropertyDelegate property;
        std::vector<Delegates::MessageDelegate> messages;

        static void DescribeType(Engine::Reflect::Module& module);
    };

    // Set from scene data.
    std::vector<MessageState> states;

    void Send();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;
};

// Runs its messages after a random delay of scaled game time within [minDelay, maxDelay].
// Every StartDelay is a wait of its own.
class RandomDelayMessage : public Engine::Behaviour {
public:
    // Set from scene data.
    float minDelay = 0.0f;
    float maxDelay = 0.0f;
    std::vector<Delegates::MessageDelegate> messages;

    void StartDelay();
    // Stops every pending wait.
    void StopDelay();
    void RestartDelay();
    void Send();

    static void DescribeType(Engine::Reflect::Module& module);

private:
    Engine::Routine C_Delay();
};

// Runs its messages at enable and then every `delay` seconds of scaled game time (every
// frame for 0 or less), by the rule of the binding library's loop of the same name.
class SendMessageLoop : public Engine::Behaviour {
public:
    // Set from scene data.
    float delay = 0.5f;
    std::vector<Delegates::MessageDelegate> messages;
    // Run time.
    float nextUpdateAt = 0.0f;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override { nextUpdateAt = 0.0f; }
    void Update() override;
};

// Takes the back action of its frame or popup over: runs its messages, and the form stays.
class CustomBackMessages : public Engine::Behaviour, public ICustomFrameBack {
public:
    // Set from scene data.
    std::vector<Delegates::MessageDelegate> messages;

    bool CustomBack() override;

    static void DescribeType(Engine::Reflect::Module& module);
};

// Runs its messages when asked, only while active and enabled.
class GUILinkMessage : public Engine::Behaviour {
public:
    // Set from scene data.
    std::vector<Delegates::MessageDelegate> messages;

    void G_Send();

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt
