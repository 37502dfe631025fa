#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/resources/asset_reader.h"

namespace Engine::Reflect {
class Instance;
class Type;
}  // namespace Engine::Reflect

namespace Engine {

class SceneNode;

// Malformed data: where in the file (a JSON path such as "$[0].fields.speed", or a line
// and column for bad JSON) and why. The asset it was raised for does not load.
class DataError : public std::runtime_error {
public:
    DataError(std::string where, const std::string& reason) : std::runtime_error(reason), where_(std::move(where)) {}

    const std::string& where() const { return where_; }
    // Prepends the segment of an enclosing value ("[2]", ".fields", ".speed").
    void Prefix(std::string_view segment) { where_.insert(0, segment); }

private:
    std::string where_;
};

// The reading of one data file: what readers use to set fields and resolve references.
// References to other assets are by resource path; the store opens the referenced file
// at once (its assets exist from then on, filled later), so load order does not matter
// and assets may refer to each other in cycles. References into a node tree are by node
// path within the tree being read.
class AssetLoading {
public:
    // Finds the asset at a resource path for a reference of `type` (opening its file when
    // needed); null with `error` set when there is none.
    using ResolveAsset = std::function<Object*(std::string_view path, const Reflect::Type* type, std::string& error)>;

    AssetLoading(std::string fileName, ResolveAsset resolve)
        : fileName_(std::move(fileName)), resolve_(std::move(resolve)) {}

    const std::string& fileName() const { return fileName_; }

    // Sets the registered stored fields of `target` from the description's "fields"
    // object (nothing when it has none). Raises DataError.
    void FillFields(const Reflect::Instance& target, const AssetDescription& description);
    // The same from a JSON object value.
    void FillFieldsFrom(const Reflect::Instance& target, const void* jsonObject);

    // The assets the current asset refers to (for failing it when one of them fails).
    std::vector<Object*>& dependencies() { return dependencies_; }
    // The node trees that node paths are read against: a template's root, or a scene's
    // roots (then a path starts with a root's name).
    void SetTrees(std::vector<SceneNode*> roots, bool scene) {
        trees_ = std::move(roots);
        sceneTrees_ = scene;
    }

    Object* ResolveAssetPath(std::string_view path, const Reflect::Type* type);
    Object* ResolveNodePath(std::string_view path, const Reflect::Type* type);

private:
    std::string fileName_;
    ResolveAsset resolve_;
    std::vector<Object*> dependencies_;
    std::vector<SceneNode*> trees_;
    bool sceneTrees_ = false;
};

// A parsed data file: its assets' JSON objects in stored order. Holds the parsed
// document (opaque here, so that the JSON library stays inside the engine's sources).
class DataFile {
public:
    // Parses `text` (kept and parsed in place). Raises DataError with the line and column.
    explicit DataFile(std::string text);
    ~DataFile();
    DataFile(const DataFile&) = delete;
    DataFile& operator=(const DataFile&) = delete;

    // The top-level array's items; DataError when the file is not an array.
    std::vector<const void*> Items() const;

    // An item's "type" and "name" texts; DataError when "type" is missing or not text.
    static std::string TypeOf(const void* item);
    static std::string NameOf(const void* item);

private:
    struct Document;
    std::unique_ptr<Document> document_;
};

// Builds node trees from their JSON form, inert (outside every scene), as templates and
// scene files hold them. Build makes the nodes and components; Fill sets the components'
// stored fields once every tree of the file exists.
class NodeTreeReader {
public:
    static SceneNode& Build(const void* json, const std::string& defaultName);
    static void Fill(SceneNode& root, const void* json, AssetLoading& loading);
};

}  // namespace Engine
