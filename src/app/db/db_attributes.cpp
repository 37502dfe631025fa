/*
 * Constructors and base types of the sub-asset attributes. Each constructor passes a key and an
 * asset type to DBObjectAttribute. They are defined here because Type::Of needs engine types that
 * the header does not include.
 */
#include "app/db/db_attributes.h"

#include "engine/core/component.h"
#include "engine/core/scene_node.h"
#include "engine/reflect/type.h"
#include "engine/render/material.h"
#include "engine/render/texture2d.h"
#include "engine/resources/data_asset.h"
#include "engine/resources/text_asset.h"

namespace Corvel::DB {

namespace Reflect = Engine::Reflect;

DBDataAssetAttribute::DBDataAssetAttribute(std::string key, const Reflect::Type* type)
    : DBObjectAttribute(std::move(key), type) {}

// Stays DataAsset whatever narrower type the constructor was given; that one remains in `type`.
const Reflect::Type* DBDataAssetAttribute::baseType() const { return Reflect::Type::Of<Engine::DataAsset>(); }

DBTextureAttribute::DBTextureAttribute(std::string key)
    : DBObjectAttribute(std::move(key), Reflect::Type::Of<Engine::Texture2D>()) {}

DBMaterialAttribute::DBMaterialAttribute(std::string key)
    : DBObjectAttribute(std::move(key), Reflect::Type::Of<Engine::Material>()) {}

// The key is fixed, and a null type becomes SceneNode, so `type` is not null after construction.
DBTemplateAttribute::DBTemplateAttribute(const Reflect::Type* type, bool allowImplementation)
    : DBComponentAttribute("Prefab", type != nullptr ? type : Reflect::Type::Of<Engine::SceneNode>(),
                           allowImplementation) {}

// Differs from `type` in the default case: there `type` is SceneNode while this returns Component.
const Reflect::Type* DBTemplateAttribute::baseType() const { return Reflect::Type::Of<Engine::Component>(); }

DBTextAssetAttribute::DBTextAssetAttribute(std::string key)
    : DBObjectAttribute(std::move(key), Reflect::Type::Of<Engine::TextAsset>()) {}

}  // namespace Corvel::DB
