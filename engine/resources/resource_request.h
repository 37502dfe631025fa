#pragma once

#include <string>
#include <vector>

#include "engine/core/async_operation.h"
#include "engine/core/object.h"
#include "engine/lang/event.h"

namespace Engine::Reflect {
class Type;
}  // namespace Engine::Reflect

namespace Engine {

// An asynchronous load of one resource path, shared by the store and whoever waits on
// it. Its work runs on the main thread, spread over the frames after the request was
// made; `completed` is raised on the main thread in a later frame than the call that
// made the request, never inside it. The result is the first loaded asset of the
// requested type at the path; none when the path holds none (missing, refused or
// malformed data: the log says which).
class ResourceRequest : public AsyncOperation {
public:
    ResourceRequest(std::string path, const Reflect::Type* type) : path_(std::move(path)), type_(type) {}

    const std::string& path() const { return path_; }
    // The requested type; null for any asset.
    const Reflect::Type* type() const { return type_; }
    // Set once done.
    const Ref<Object>& asset() const { return asset_; }
    template <typename T>
    Ref<T> Result() const {
        return asset_.As<T>();
    }

    // Raised once, with this request, when it is done.
    Event<const ResourceRequest&> completed;

private:
    friend class ResourceStore;

    std::string path_;
    const Reflect::Type* type_;
    Ref<Object> asset_;
    Ref<Object> pending_;  // the result, handed out when the completion is raised
    int64_t birth_ = 0;    // the store's pump count when made
};

// Releasing the assets no longer referenced, spread over frames (see ResourceStore).
class AssetReleaseOperation : public AsyncOperation {
public:
    // The number of resource paths released; set once done.
    int32_t releasedCount() const { return released_; }

private:
    friend class ResourceStore;
    int32_t released_ = 0;
};

}  // namespace Engine
