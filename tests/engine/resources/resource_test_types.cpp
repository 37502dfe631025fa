#include "resource_test_types.h"

#include "engine/core/component_factory.h"
#include "engine/reflect/engine_types.h"
#include "engine/reflect/registry.h"

namespace ResourcesTest {

std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

void ItemBase::DescribeType(Engine::Reflect::Module& module) {
    Engine::AssetClass<ItemBase>(module, "ResourcesTest.ItemBase")
        .Base<Engine::DataAsset>()
        .Field("_debug", &ItemBase::_debug, Engine::Reflect::Private | Engine::Reflect::Stored);
}

void BikeItem::DescribeType(Engine::Reflect::Module& module) {
    Engine::AssetClass<BikeItem>(module, "ResourcesTest.BikeItem")
        .Base<ItemBase>()
        .Field("flag", &BikeItem::flag)
        .Field("count", &BikeItem::count)
        .Field("big", &BikeItem::big)
        .Field("ratio", &BikeItem::ratio)
        .Field("precise", &BikeItem::precise)
        .Field("small", &BikeItem::small)
        .Field("letter", &BikeItem::letter)
        .Field("title", &BikeItem::title)
        .Field("format", &BikeItem::format)
        .Field("offset", &BikeItem::offset)
        .Field("scores", &BikeItem::scores)
        .Field("points", &BikeItem::points)
        .Field("rival", &BikeItem::rival)
        .Field("notes", &BikeItem::notes)
        .Field("extra", &BikeItem::extra)
        .Field("itemReference", &BikeItem::itemReference)
        .Field("secret_", &BikeItem::secret_, Engine::Reflect::Private | Engine::Reflect::Stored);
}

void Body::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<Body>(module, "ResourcesTest.Body")
        .Base<Engine::Behaviour>()
        .Field("wheel", &Body::wheel)
        .Field("mass", &Body::mass)
        .Field("item", &Body::item);
}

void Wheel::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<Wheel>(module, "ResourcesTest.Wheel")
        .Base<Engine::Behaviour>()
        .Field("body", &Wheel::body)
        .Field("hub", &Wheel::hub);
}

void RegisterTestTypes() {
    Engine::Reflect::RegisterEngineTypes();
    Engine::Reflect::Registry::RegisterLibrary("resources tests", [] {
        Engine::Reflect::Module& module = Engine::Reflect::Registry::DefineModule("ResourcesTests");
        ItemBase::DescribeType(module);
        BikeItem::DescribeType(module);
        Body::DescribeType(module);
        Wheel::DescribeType(module);
    });
}

}  // namespace ResourcesTest
