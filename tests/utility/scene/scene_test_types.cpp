#include "scene_test_types.h"

#include "engine/core/component_factory.h"
#include "engine/reflect/engine_types.h"
#include "engine/reflect/registry.h"

namespace SceneTest {

namespace Reflect = Engine::Reflect;

void Lamp::DescribeType(Reflect::Module& module) {
    Engine::ComponentClass<Lamp>(module, "SceneTest.Lamp")
        .Base<Engine::Behaviour>()
        .Field("intensity", &Lamp::intensity)
        .Field("mode", &Lamp::mode)
        .Field("cookie", &Lamp::cookie)
        .Field("hidden", &Lamp::hidden, Reflect::Private)
        .Property("range", &Lamp::range, &Lamp::set_range)
        .Property("readOnly", &Lamp::readOnly)
        .Property("tag", &Lamp::label, &Lamp::set_label);
}

void Pinger::DescribeType(Reflect::Module& module) {
    Engine::ComponentClass<Pinger>(module, "SceneTest.Pinger")
        .Base<Engine::Behaviour>()
        .Method<void()>("OnPing", &Pinger::OnPing)
        .Method<void(int32_t)>("OnPing", &Pinger::OnPing);
}

void RegisterSceneTestTypes() {
    Reflect::RegisterEngineTypes();
    Reflect::Registry::RegisterLibrary("scene utils tests", [] {
        Reflect::Module& module = Reflect::Registry::DefineModule("SceneTest");
        Lamp::DescribeType(module);
        Pinger::DescribeType(module);
    });
}

}  // namespace SceneTest
