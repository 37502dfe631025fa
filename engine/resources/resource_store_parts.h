#pragma once

// The store's multi-frame operations, shared by its source files.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/scene_node.h"
#include "engine/resources/asset_loading.h"
#include "engine/resources/resource_store.h"
#include "engine/resources/scene_load_operation.h"

namespace Engine {

struct ResourceStore::Release {
    std::shared_ptr<AssetReleaseOperation> operation;
    std::vector<std::string> paths;  // the loaded paths when the release started
    size_t next = 0;
    std::unordered_map<const Object*, std::string> owner;               // object -> path
    std::unordered_map<const Object*, int64_t> held;                    // handles found in stored fields
    std::unordered_map<std::string, std::vector<const Object*>> edges;  // path -> objects its fields name
    bool indexed = false;
};

struct ResourceStore::SceneLoad {
    enum class Stage { Read, Build, Fill, Activate, Done };
    std::shared_ptr<SceneLoadOperation> operation;
    Stage stage = Stage::Read;
    std::unique_ptr<DataFile> file;
    std::vector<const void*> items;
    std::vector<Ref<SceneNode>> roots;
};

}  // namespace Engine
