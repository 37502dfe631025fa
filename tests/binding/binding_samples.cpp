/*
 * Makes the sample model, view and parts known to reflection, so that tests can reach their
 * members by the strings they pass to Bind and Call. A member left out here still works in C++ but
 * has no name to be bound by.
 */
#include "binding/binding_samples.h"

#include "binding/binding_registration.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/registry.h"

namespace BindingTest {

void RegisterTestTypes() {
    // Comes first because Model below names DataSource, a binding type, as its base.
    Corvel::Binding::RegisterBindingTypes();
    // Tests call this function many times in one process, even inside a loop, and pass the same
    // library name each time.
    Engine::Reflect::Registry::RegisterLibrary("binding tests", [] {
        Engine::Reflect::Module& module = Engine::Reflect::Registry::DefineModule("BindingTests");
        module.Class<Wheel>("BindingTest.Wheel");
        module.Class<Seat>("BindingTest.Seat");
        // The getter alone is given for "storage", so a binding can read it but has no setter to
        // write through. "total" is registered from a static pair, unlike its neighbours.
        Engine::ComponentClass<Model>(module, "BindingTest.Model")
            .Base<Corvel::Binding::DataSource>()
            .Property("score", &Model::score, &Model::set_score)
            .Property("level", &Model::level, &Model::set_level)
            .Property("on", &Model::on, &Model::set_on)
            .Property("other", &Model::other, &Model::set_other)
            .Property("title", &Model::title, &Model::set_title)
            .Property("tint", &Model::tint, &Model::set_tint)
            .Property("position", &Model::position, &Model::set_position)
            .Property("payload", &Model::payload, &Model::set_payload)
            .Property("storage", &Model::storage)
            .Property("total", &Model::total, &Model::set_total)
            .Event("changed", &Model::changed)
            .Event("counted", &Model::counted);
        // "caption" has no setter and reads the same string as "text", so a write to "text" shows
        // up in both.
        Engine::ComponentClass<View>(module, "BindingTest.View")
            .Base<Engine::Behaviour>()
            .Property("text", &View::text, &View::set_text)
            .Property("value", &View::value, &View::set_value)
            .Property("visible", &View::visible, &View::set_visible)
            .Property("color", &View::color, &View::set_color)
            .Property("position", &View::position, &View::set_position)
            .Property("payload", &View::payload, &View::set_payload)
            .Property("caption", &View::caption)
            .Method("Ping", &View::Ping)
            .Method("Pong", &View::Pong)
            .Method("Note", &View::Note)
            .Method("Pair", &View::Pair);
    });
}

}  // namespace BindingTest
