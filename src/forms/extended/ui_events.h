#pragma once

#include <string>
#include <vector>

#include "binding/data_source.h"
#include "binding/delegates/message_delegate.h"
#include "binding/delegates/property_delegate.h"
#include "engine/core/behaviour.h"
#include "engine/lang/any.h"

namespace Engine::Reflect {
class Module;
}

// Sources send up the node tree, to the listeners of the same key (exactly, letter case
// included) on their own node and its ancestors, nearest first.
namespace Corvel::Extended::Buttons {

// Holds the last value sent to its key; a source only while it holds one.
class UIEventArgListener : public Binding::DataSource {
public:
    // Set from scene data.
    std::string key;

    bool sourceEnabled() const override { return hasValue_; }
    const Engine::Any& value() const { return value_; }
    bool hasValue() const { return hasValue_; }
    void SetValue(const Engine::Any& value);
    void Clear();

    static void DescribeType(Engine::Reflect::Module& module);

private:
    Engine::Any value_;
    bool hasValue_ = false;
};

// Sends the value of its property to the listeners of its key on active nodes.
class UIEventArgSource : public Engine::Behaviour {
public:
    // Set from scene data.
    std::string key;
    Delegates::PropertyDelegate property;

    void Send();

    static void DescribeType(Engine::Reflect::Module& module);
};

// Runs its messages when a source of its key sends.
class UIEventListener : public Engine::Behaviour {
public:
    // Set from scene data.
    std::string key;
    std::vector<Delegates::MessageDelegate> callback;

    void Send();

    static void DescribeType(Engine::Reflect::Module& module);
};

// Tells every listener of its key, on active and inactive nodes alike.
class UIEventSource : public Engine::Behaviour {
public:
    // Set from scene data.
    std::string key;

    void Send();

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Extended::Buttons
