#pragma once

#include <vector>

#include "binding/delegates/message_delegate.h"
#include "engine/core/behaviour.h"
#include "engine/core/scene_node.h"
#include "engine/lang/event.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// A button of a local context: Send tells every listener which button was clicked.
class LocalContextButton : public Engine::Behaviour {
public:
    static inline Engine::Event<Engine::SceneNode*> onButtonClick;

    void Send();

    static void DescribeType(Engine::Reflect::Module& module);
};

// Runs its messages when a local context button below its node (not on it) is clicked.
class LocalContextButtonListner : public Engine::Behaviour {
public:
    // Set from scene data.
    std::vector<Delegates::MessageDelegate> messages;

    void Send();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnButtonClick(Engine::SceneNode* button);

    Engine::Event<Engine::SceneNode*>::Handler _handler;
};

// The base of the components of a local context.
class LocalContextComponent : public Engine::Behaviour {
public:
    virtual void OnCreated() = 0;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    LocalContextComponent() = default;
};

}  // namespace Corvel::Brolt
