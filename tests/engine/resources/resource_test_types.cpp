/*
 * Describes the test types to the engine's reflection, so that the resource store can make them
 * from JSON files and fill their fields by name. Each DescribeType lists the base and the stored
 * fields of one type, and RegisterTestTypes runs them inside one module and adds a reader for
 * files ending in blob. Tests call RegisterTestTypes before the first load.
 */
#include "resource_test_types.h"

#include "engine/core/component_factory.h"
#include "engine/reflect/engine_types.h"
#include "engine/reflect/registry.h"
#include "engine/resources/asset_reader.h"
#include "engine/resources/data_asset.h"

namespace ResourcesTest {

// The list is made on the first call and then shared by the whole process, so a test that checks
// it has to clear it first.
std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

// The field is private, so it is marked Stored explicitly. Its address can be taken here because
// DescribeType is a member of the class.
void ItemBase::DescribeType(Engine::Reflect::Module& module) {
    Engine::AssetClass<ItemBase>(module, "ResourcesTest.ItemBase")
        .Base<Engine::DataAsset>()
        .Field("_debug", &ItemBase::_debug, Engine::Reflect::Private | Engine::Reflect::Stored);
}

// The texts are the keys allowed under "fields" in a file; a key not listed here or in a base,
// such as "speed", is reported as an error. Renaming one breaks the data files that use it.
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
        .Field("typedExtra", &BikeItem::typedExtra)
        .Field("tuning", &BikeItem::tuning)
        .Field("itemReference", &BikeItem::itemReference)
        .Field("secret_", &BikeItem::secret_, Engine::Reflect::Private | Engine::Reflect::Stored);
}

// Registered as a component, so files name it in a node's "components" list and not as an asset of
// its own.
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
        .Field("hub", &Wheel::hub)
        .Field("target", &Wheel::target)
        .Field("tags", &Wheel::tags);
}

// A plain record with no asset or component kind: it lives by value in the tags list of a Wheel.
void Tag::DescribeType(Engine::Reflect::Module& module) {
    module.Class<Tag>("ResourcesTest.Tag").Field("label", &Tag::label).Field("target", &Tag::target);
}

namespace {

class BlobReader final : public Engine::AssetReader {
public:
    const Engine::Reflect::Type* BaseType() const override { return Engine::Reflect::Type::Of<Blob>(); }
    std::vector<std::string> Extensions() const override { return {"blob"}; }
    // The content is not interpreted; its length becomes the size, so "12345" gives 5 and an empty
    // file gives 0.
    Engine::MadeAsset ReadFile(const std::string& name, const std::string& bytes) const override {
        auto blob = std::make_unique<Blob>();
        blob->set_name(name);
        blob->size = bytes.size();
        Engine::MadeAsset made;
        // The plain pointer is taken before the move, because blob is null once owned has taken
        // the object over.
        made.object = blob.get();
        made.owned = std::move(blob);
        return made;
    }
};

}  // namespace

void RegisterTestTypes() {
    // The engine's types come first, since the types below name some of them as bases.
    Engine::Reflect::RegisterEngineTypes();
    Engine::Reflect::Registry::RegisterLibrary("resources tests", [] {
        // The module name is the part after the comma in a file's type name, as in
        // "ResourcesTest.BikeItem,ResourcesTests".
        Engine::Reflect::Module& module = Engine::Reflect::Registry::DefineModule("ResourcesTests");
        ItemBase::DescribeType(module);
        BikeItem::DescribeType(module);
        Body::DescribeType(module);
        Tag::DescribeType(module);
        Wheel::DescribeType(module);
        module.Class<Tuning>("ResourcesTest.Tuning").Field("gain", &Tuning::gain);
        // Naming Tuning as the base is what lets a Tuning field hold a SportTuning and lets files
        // set gain on it.
        module.Class<SportTuning>("ResourcesTest.SportTuning").Base<Tuning>().Field("boost", &SportTuning::boost);
        Engine::AssetClass<Blob>(module, "ResourcesTest.Blob").Base<Engine::Object>();
        // A later kind is one reader at the one registration point.
        Engine::AssetReaders::Register(std::make_shared<BlobReader>());
    });
}

}  // namespace ResourcesTest
