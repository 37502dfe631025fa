/*
 * Registers the delegate classes with the reflection registry. RegisterDelegateTypes hands
 * RegisterBody over as a callback and does not call it directly.
 */
#include "binding/delegates/delegate_types.h"

#include "binding/delegates/event_delegate.h"
#include "binding/delegates/message_delegate.h"
#include "binding/delegates/property_delegate.h"
#include "engine/reflect/engine_types.h"
#include "engine/reflect/registry.h"

namespace Corvel::Delegates {

namespace {

// Each base is described before the class named after it. The module is "Corvel.DataBinding",
// while the library is registered as "Corvel.Delegates"; the two names are separate.
void RegisterBody() {
    Engine::Reflect::Module& module = Engine::Reflect::Registry::DefineModule("Corvel.DataBinding");
    MemberDelegateBase::DescribeType(module);
    PropertyDelegateBase::DescribeType(module);
    PropertyDelegate::DescribeType(module);
    MessageDelegateBase::DescribeType(module);
    MessageDelegate::DescribeType(module);
    EventDelegateBase::DescribeType(module);
    EventDelegate::DescribeType(module);
}

}  // namespace

void RegisterDelegateTypes() {
    Engine::Reflect::RegisterEngineTypes();
    Engine::Reflect::Registry::RegisterLibrary("Corvel.Delegates", &RegisterBody);
}

}  // namespace Corvel::Delegates
