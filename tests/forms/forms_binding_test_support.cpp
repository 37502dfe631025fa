/*
 * Registers the component types that the binding tests use and builds delegates to them. Delegates
 * address a property or method by string, so the names registered here are the ones to pass to
 * Bind and Call. The target's methods report through the shared journal.
 */
#include "forms/forms_binding_test_support.h"

#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"
#include "forms/forms_test_support.h"

namespace FormsTests {

void MessageTarget::Ping() { Journal().push_back("ping " + name()); }
// Unlike Ping, this leaves out the node name, so entries from two targets look alike.
void MessageTarget::Pong() { Journal().push_back("pong"); }
void MessageTarget::Pair(const Engine::Any& a, const Engine::Any& b) {
    Journal().push_back("pair " + a.ToString() + " " + b.ToString());
}
void MessageTarget::Tagged(const std::string& tag) { Journal().push_back("tag " + tag); }

void RegisterBindingTestTypes() {
    Engine::Reflect::Registry::RegisterLibrary("forms binding tests", [] {
        Engine::Reflect::Module& module = Engine::Reflect::Registry::DefineModule("FormsTests");
        Engine::ComponentClass<BindModel>(module, "FormsTests.BindModel")
            .Base<Corvel::Binding::DataSource>()
            .Property("payload", &BindModel::payload)
            .Property("other", &BindModel::other)
            .Property("form", &BindModel::form)
            .Property("point", &BindModel::point)
            .Property("item", &BindModel::item);
        // The signatures differ on purpose of the call: none for Ping and Pong, two Any values for
        // Pair, one string for Tagged.
        Engine::ComponentClass<MessageTarget>(module, "FormsTests.MessageTarget")
            .Base<Engine::Behaviour>()
            .Method("Ping", &MessageTarget::Ping)
            .Method("Pong", &MessageTarget::Pong)
            .Method("Pair", &MessageTarget::Pair)
            .Method("Tagged", &MessageTarget::Tagged);
        Engine::ComponentClass<NoteReceiver>(module, "FormsTests.NoteReceiver").Base<Corvel::Binding::DataReceiver>();
    });
}

// Taking the target by reference means the Ref made from its address does not start out null.
Corvel::Delegates::PropertyDelegate Bind(Engine::Object& target, std::string property) {
    return Corvel::Delegates::PropertyDelegate::Create(Engine::Ref<Engine::Object>(&target), std::move(property));
}

Corvel::Delegates::MessageDelegate Call(Engine::Object& target, std::string method, int32_t args) {
    return Corvel::Delegates::MessageDelegate::Create(Engine::Ref<Engine::Object>(&target), std::move(method), args);
}

}  // namespace FormsTests
