#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"

namespace Engine::Reflect {
class Instance;
class Type;
}  // namespace Engine::Reflect

namespace Engine {

class AssetLoading;

// One asset of a data file as the readers see it: its stored type and name and the rest
// of its JSON object, reached through the loading it belongs to.
class AssetDescription {
public:
    AssetDescription(const void* json, std::string name) : json_(json), name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    // The JSON object itself; readers hand it back to AssetLoading.
    const void* json() const { return json_; }

private:
    const void* json_;
    std::string name_;
};

// What a reader made: the asset, and its owner when the store is to keep it (nodes are
// owned by the player's scene registry instead).
struct MadeAsset {
    Object* object = nullptr;
    std::unique_ptr<Object> owned;
};

// Makes assets of one kind: a registered type and every type derived from it. Readers are
// listed in one place (AssetReaders); the most derived registered kind along an asset's
// base chain reads it, so a new kind is one new reader. Reading is in two steps so that
// assets may refer to each other in any order: Create makes every asset of a file
// (references to them can be taken from then on), Fill then sets what the data holds.
// Either step raises DataError for malformed data; the asset is then dropped.
class AssetReader {
public:
    virtual ~AssetReader() = default;

    // The registered type of the kind.
    virtual const Reflect::Type* BaseType() const = 0;
    // Extensions (without the dot) of files kept in the kind's own format: a file
    // "<resource path>.<extension>" is one asset at that path, read by ReadFile.
    virtual std::vector<std::string> Extensions() const { return {}; }

    // The default makes the type through AssetFactory.
    virtual MadeAsset Create(const Reflect::Type& type, const AssetDescription& description,
                             AssetLoading& loading) const;
    // The default sets the registered stored fields from the description's "fields".
    virtual void Fill(Object& asset, const AssetDescription& description, AssetLoading& loading) const;
    // A whole file of one of the claimed extensions; the default refuses.
    virtual MadeAsset ReadFile(const std::string& name, const std::string& bytes) const;
};

// The one registration point of asset kinds. Data assets, templates and text are there
// from the start; textures, meshes, materials and audio clips register with the engine's
// rendering and audio types.
class AssetReaders {
public:
    AssetReaders() = delete;

    static void Register(std::shared_ptr<const AssetReader> reader);
    // The reader of the type's nearest registered kind; null when none.
    static const AssetReader* ForType(const Reflect::Type* type);
    // The reader that claimed the extension; null when none.
    static const AssetReader* ForExtension(std::string_view extension);
    // Every claimed extension, in registration order.
    static std::vector<std::string> ClaimedExtensions();
};

}  // namespace Engine
