/*
 * Registers the reference holders, the text item and the start-up text asset with reflection, each
 * under its base class, so that their fields can be reached by name.
 */
#include "app/game/object_ref.h"

#include "engine/core/component_factory.h"
#include "engine/reflect/registry.h"

namespace Corvel::Brolt {

namespace Reflect = Engine::Reflect;

// The private member target_ is exposed as "target"; renaming the member leaves that name alone,
// while changing the string changes the field's name.
void ObjectRef::DescribeType(Reflect::Module& module) {
    Engine::ComponentClass<ObjectRef>(module, "Corvel.Brolt.ObjectRef")
        .Base<Engine::Behaviour>()
        .Field("target", &ObjectRef::target_, Reflect::Stored);
}

void ObjectRefInfo::DescribeType(Reflect::Module& module) {
    Engine::AssetClass<ObjectRefInfo>(module, "Corvel.Brolt.ObjectRefInfo")
        .Base<Engine::DataAsset>()
        .Field("target", &ObjectRefInfo::target_, Reflect::Stored);
}

// Adds no fields to those of DB::DBItem; the class serves as a distinct type.
void TextItem::DescribeType(Reflect::Module& module) {
    Engine::AssetClass<TextItem>(module, "Corvel.Brolt.TextItem").Base<DB::DBItem>();
}

void AppCustomText::DescribeType(Reflect::Module& module) {
    Engine::AssetClass<AppCustomText>(module, "Corvel.Brolt.AppCustomText")
        .Base<Engine::DataAsset>()
        .Field("appInit", &AppCustomText::appInit);
}

}  // namespace Corvel::Brolt
