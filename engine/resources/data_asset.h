#pragma once

#include <memory>
#include <string>
#include <type_traits>

#include "engine/core/object.h"
#include "engine/lang/type_id.h"
#include "engine/reflect/module.h"

namespace Engine {

// Base of every authored data object (the game's data items among them): an engine
// object with a name, loaded from the data root, owned by the resource store for as long
// as it stays loaded. Its stored fields come from data by their declared names through
// the reflection registry; it has no fields of its own.
class DataAsset : public Object {
public:
    DataAsset() = default;
    explicit DataAsset(std::string name) : Object(std::move(name)) {}
};

// How assets are made by type: the registry does not make engine objects, so the
// registration block of an asset class records its factory here, through AssetClass
// below. Filled while libraries register, read-only afterwards.
class AssetFactory {
public:
    using Make = std::unique_ptr<Object> (*)();

    AssetFactory() = delete;

    // Null when the type never registered a factory.
    static Make Find(const TypeIdentity* type);
    static void Add(const TypeIdentity* type, Make make);
};

// The start of an asset class's registration block (data items, text assets, the
// textures, materials, meshes, audio clips): registers the class in `module` and records how to make
// one. Use it in place of module.Class<T>(name):
//
//     Engine::AssetClass<BikeInfo>(brolt, "Corvel.Brolt.BikeInfo")
//         .Base<Engine::DataAsset>()
//         .Field("maxSpeed", &BikeInfo::maxSpeed);
template <typename T>
Reflect::TypeBuilder<T> AssetClass(Reflect::Module& module, const Reflect::TypeName& name) {
    static_assert(std::is_base_of_v<Object, T>, "AssetClass registers an engine object type");
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
        AssetFactory::Add(TypeOf<T>(), [] { return std::unique_ptr<Object>(std::make_unique<T>()); });
    }
    return module.Class<T>(name).NoFactory();
}

}  // namespace Engine
