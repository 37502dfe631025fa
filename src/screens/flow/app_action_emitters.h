#pragma once

#include <vector>

#include "app/db/db_item.h"
#include "binding/delegates/event_delegate.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/lang/any.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

class AppActionRoot;

// Starts the flow whose root is on its own node. The root is taken when the emitter is
// created, then Init runs.
class AppActionEmitter : public Engine::Behaviour {
public:
    Engine::Ref<AppActionRoot> _action;

    virtual void Init() {}
    // A silent start of the flow.
    void Invoke();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;
};

// Starts the flow from an event, usually a static event of a module: bound when created,
// listened to while enabled. An event with an argument starts the flow for the items of
// `filterItems` only (by identity), or for every argument, data item or not, when the list
// is empty.
class AppActionStaticEventEmitter : public AppActionEmitter {
public:
    Delegates::EventDelegate eventDelagate;
    std::vector<Engine::Ref<DB::DBItem>> filterItems;

    void Init() override;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnEvent() { Invoke(); }
    void OnEventArg(Engine::Any argument);
};

}  // namespace Corvel::Brolt
