/*
 * Gives the core tests a small set of reflected types whose calls leave a readable trace. The
 * routines and message methods append a line to the component's heard list, except C_Idle, which
 * only waits, and Fail, which throws. RegisterTestTypes describes the engine's types first, then
 * Gauge and Needle, so each base is described before the type that names it.
 */
#include "registered_types.h"

#include "engine/core/component_factory.h"
#include "engine/core/yield.h"
#include "engine/reflect/engine_types.h"
#include "engine/reflect/registry.h"

namespace CoreTest {

Engine::Routine Gauge::C_Count(int32_t frames) {
    // With frames 2 this records "count 0" and "count 1", each before its yield, and the third
    // resume ends the routine without recording. Zero or a negative count ends it at once, with no
    // yield.
    for (int32_t i = 0; i < frames; ++i) {
        heard.push_back("count " + std::to_string(i));
        co_yield nullptr;
    }
}

Engine::Routine Gauge::C_Idle() {
    // Never ends by itself, so a test has to stop it or destroy its owner.
    for (;;) {
        co_yield nullptr;
    }
}

Engine::Routine Gauge::C_Hear(Engine::Ref<Gauge> from) {
    heard.push_back("C_Hear " + from->name());
    co_yield nullptr;
}

Engine::Routine Gauge::C_Read(std::string_view text) {
    heard.push_back("C_Read " + std::string(text));  // the view lives only in the first step
    co_yield nullptr;
}

void Gauge::DescribeType(Engine::Reflect::Module& module) {
    namespace R = Engine::Reflect;
    // Memo and Link have no DescribeType of their own, so they are registered here.
    module.Class<Memo>("CoreTest.Memo").Field("text", &Memo::text);
    module.Struct<Link>("CoreTest.Link").Field("target", &Link::target).Field("weight", &Link::weight);
    // Ping, Hear, Take and Read are overloaded, so each registration spells out its signature to
    // pick one; a bare &Gauge::Ping would be ambiguous. The fields unregistered and heard are left
    // out on purpose of the list, so reflection has no entry for them.
    Engine::ComponentClass<Gauge>(module, "CoreTest.Gauge")
        .Base<Engine::Behaviour>()
        .Field("value", &Gauge::value)
        .Field("label", &Gauge::label)
        .Field("offset", &Gauge::offset)
        .Field("pivot", &Gauge::pivot)
        .Field("buddy", &Gauge::buddy)
        .Field("watched", &Gauge::watched)
        .Field("links", &Gauge::links)
        .Field("link", &Gauge::link)
        .Field("notStored", &Gauge::notStored, R::DoNotStore)
        .Field("secret_", &Gauge::secret_, R::Private | R::Stored)
        .Method<void()>("Ping", &Gauge::Ping)
        .Method<void(int32_t)>("Ping", &Gauge::Ping)
        .Method("Fail", &Gauge::Fail)
        .Method("C_Count", &Gauge::C_Count)
        .Method("C_Idle", &Gauge::C_Idle)
        .Method<void()>("Hear", &Gauge::Hear)
        .Method<void(Engine::Ref<Gauge>)>("Hear", &Gauge::Hear)
        .Method<void()>("Take", &Gauge::Take)
        .Method<void(std::shared_ptr<Memo>)>("Take", &Gauge::Take)
        .Method<void()>("Read", &Gauge::Read)
        .Method<void(std::string_view)>("Read", &Gauge::Read)
        .Method("C_Hear", &Gauge::C_Hear)
        .Method("C_Read", &Gauge::C_Read);
}

void Needle::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<Needle>(module, "CoreTest.Needle").Base<Gauge>();
}

void RegisterTestTypes() {
    Engine::Reflect::RegisterEngineTypes();
    Engine::Reflect::Registry::RegisterLibrary("core tests", [] {
        Engine::Reflect::Module& module = Engine::Reflect::Registry::DefineModule("CoreTests");
        Gauge::DescribeType(module);
        Needle::DescribeType(module);
    });
}

}  // namespace CoreTest
