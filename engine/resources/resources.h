#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/reflect/type.h"
#include "engine/resources/resource_request.h"
#include "engine/resources/resource_store.h"

namespace Engine {

// The current player's resources (see ResourceStore), as game code reaches them.
class Resources {
public:
    Resources() = delete;

    // InvalidOperationException when no player is running.
    static ResourceStore& store();

    // The first asset at the path that is a T; none when there is none.
    template <typename T>
    static Ref<T> Load(std::string_view path) {
        for (const Ref<Object>& asset : store().LoadAll(path)) {
            if (Ref<T> typed = asset.As<T>()) {
                return typed;
            }
        }
        return {};
    }
    static Ref<Object> Load(std::string_view path, const Reflect::Type* type = nullptr) {
        return store().Load(path, type);
    }
    static std::vector<Ref<Object>> LoadAll(std::string_view path) { return store().LoadAll(path); }
    template <typename T>
    static std::vector<Ref<T>> LoadAll(std::string_view path) {
        std::vector<Ref<T>> result;
        for (const Ref<Object>& asset : store().LoadAll(path)) {
            if (Ref<T> typed = asset.As<T>()) {
                result.push_back(std::move(typed));
            }
        }
        return result;
    }
    // The result is the first asset of T (of any type for an unregistered T: check Result<T>()).
    template <typename T>
    static std::shared_ptr<ResourceRequest> LoadAsync(std::string_view path) {
        return store().LoadAsync(path, Reflect::Type::Of<T>());
    }
    static std::shared_ptr<ResourceRequest> LoadAsync(std::string_view path, const Reflect::Type* type = nullptr) {
        return store().LoadAsync(path, type);
    }
    static std::shared_ptr<AssetReleaseOperation> UnloadUnusedAssets() { return store().UnloadUnusedAssets(); }
};

}  // namespace Engine
