#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "core/jobs/async_job.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_node.h"
#include "engine/lang/errors.h"
#include "engine/reflect/type.h"
#include "engine/resources/resource_request.h"
#include "engine/resources/resources.h"

namespace Corvel::DB {

// A job that loads one asset.
template <typename T>
class LoadAssetRequest : public Corvel::AsyncJob<Engine::Ref<T>> {
public:
    std::string path;
    bool immediate = false;

protected:
    LoadAssetRequest(std::string path, bool immediate) : path(std::move(path)), immediate(immediate) {}
};

// The load job over the engine's resources: an immediate load is done inside Start; an
// asynchronous one completes in a later frame. Hold it by shared_ptr while it runs.
template <typename T>
class LoadResourceRequest : public LoadAssetRequest<T> {
public:
    LoadResourceRequest(std::string path, bool immediate) : LoadAssetRequest<T>(std::move(path), immediate) {}

    // None when the path holds no asset of type T.
    Engine::Ref<T> result() const override { return _asset; }

protected:
    bool StartJob() override {
        if (this->immediate) {
            HandleResult(Typed(Engine::Resources::Load(this->path, Engine::Reflect::Type::Of<Stored>())));
            return true;
        }
        _request = Engine::Resources::LoadAsync(this->path, Engine::Reflect::Type::Of<Stored>());
        std::weak_ptr<LoadResourceRequest> self = this->template SharedSelf<LoadResourceRequest>();
        _request->completed.Add([self](const Engine::ResourceRequest& request) {
            auto job = self.lock();
            if (job == nullptr) return;
            const Engine::Ref<Engine::Object>& asset = request.asset();
            Engine::Ref<T> typed = Typed(asset);
            if (asset && !typed) {
                throw Engine::InvalidCastException("The loaded asset " + asset->ToString() + " is of another type");
            }
            job->HandleResult(typed);
        });
        return true;
    }
    float GetActiveProgress() const override { return _request != nullptr ? _request->progress() : 1.0f; }

private:
    // A component is loaded as the template whose root carries it.
    using Stored = std::conditional_t<std::is_base_of_v<Engine::Component, T>, Engine::SceneNode, T>;

    static Engine::Ref<T> Typed(const Engine::Ref<Engine::Object>& asset) {
        if constexpr (std::is_base_of_v<Engine::Component, T>) {
            Engine::Ref<Engine::SceneNode> node = asset.template As<Engine::SceneNode>();
            return node ? Engine::Ref<T>(node->template GetComponent<T>()) : Engine::Ref<T>();
        } else {
            return asset.template As<T>();
        }
    }

    void HandleResult(Engine::Ref<T> asset) {
        _asset = std::move(asset);
        this->OnCompleted();
    }

    Engine::Ref<T> _asset;
    std::shared_ptr<Engine::ResourceRequest> _request;
};

}  // namespace Corvel::DB
