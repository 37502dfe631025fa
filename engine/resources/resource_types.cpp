/*
 * Describes the data and text asset types to a reflection module, each based on Object; the text
 * type registers its private text_ as the stored field "text".
 */
#include "engine/resources/resource_types.h"

#include "engine/reflect/module.h"
#include "engine/resources/data_asset.h"
#include "engine/resources/text_asset.h"

namespace Engine {

void TextAsset::DescribeType(Reflect::Module& module) {
    AssetClass<TextAsset>(module, "Engine.TextAsset")
        .Base<Object>()
        .Field("text", &TextAsset::text_, Reflect::Private | Reflect::Stored);
}

void RegisterResourceTypes(Reflect::Module& engine) {
    AssetClass<DataAsset>(engine, "Engine.DataAsset").Base<Object>();
    TextAsset::DescribeType(engine);
}

}  // namespace Engine
