#pragma once

#include <memory>
#include <vector>

#include "core/components/component_storage.h"
#include "core/pooling/action_item_handler_pool_utils.h"
#include "core/pooling/item_handler.h"
#include "core/pooling/list_pool_utils.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/sampler.h"
#include "engine/lang/delegate.h"
#include "utility/debugging/profiler_utils.h"

namespace Corvel::Components {

// Calls over the components of a storage. Every form works on a snapshot taken into a
// pooled list, so a call may add to or remove from the storage (seen from the next
// call), and the pooled list and handler go back to their pools also when a call
// throws. In the steady state nothing is allocated: pass an action that fits a
// delegate's inline buffer (function pointers, small trivially copyable lambdas) or one
// wrapped once and kept.
class ComponentStorageUtils {
public:
    ComponentStorageUtils() = delete;

    // A pooled list holding every component that is a T, in storage order; dispose the
    // request to give the list back.
    template <typename T, typename TBase>
    static Pooling::ListPoolUtils::Request<std::shared_ptr<T>> GetComponentsRequest(
        const ComponentStorage<TBase>& componentStorage) {
        auto request = Pooling::ListPoolUtils::Get<std::shared_ptr<T>>();
        componentStorage.template GetComponents<T>(*request);
        return request;
    }

    template <typename T, typename TBase>
    static void InvokeComponents(const ComponentStorage<TBase>& componentStorage,
                                 Lambda::IItemHandler<std::shared_ptr<T>>& handler) {
        auto request = GetComponentsRequest<T>(componentStorage);
        const std::vector<std::shared_ptr<T>>& list = *request;
        for (size_t i = 0; i < list.size(); ++i) {
            handler.Handle(list[i]);
        }
    }

    template <typename T, typename TBase>
    static void InvokeComponents(const ComponentStorage<TBase>& componentStorage,
                                 const Engine::Action<std::shared_ptr<T>>& action) {
        auto request = Pooling::Lambda::ActionItemHandlerPoolUtils::Get<std::shared_ptr<T>>();
        request->action = action;
        InvokeComponents<T>(componentStorage, *request.handler());
    }

    // As InvokeComponents, with each call sampled on the profiler sampler of the
    // component's run-time type (one per type, made on first use and kept). `target` is
    // the engine object the work is done for; the engine's samplers add up time per
    // sampler only, so it is not recorded yet.
    template <typename T, typename TBase>
    static void InvokeComponentsWithProfiler(const ComponentStorage<TBase>& componentStorage,
                                             [[maybe_unused]] const Engine::Ref<Engine::Object>& target,
                                             Lambda::IItemHandler<std::shared_ptr<T>>& handler) {
        auto request = GetComponentsRequest<T>(componentStorage);
        const std::vector<std::shared_ptr<T>>& list = *request;
        for (size_t i = 0; i < list.size(); ++i) {
            const Sample sample(*Debugging::ProfilerUtils::GetComponentSampler(list[i].get()));
            handler.Handle(list[i]);
        }
    }

    template <typename T, typename TBase>
    static void InvokeComponentsWithProfiler(const ComponentStorage<TBase>& componentStorage,
                                             const Engine::Ref<Engine::Object>& target,
                                             const Engine::Action<std::shared_ptr<T>>& action) {
        auto request = Pooling::Lambda::ActionItemHandlerPoolUtils::Get<std::shared_ptr<T>>();
        request->action = action;
        InvokeComponentsWithProfiler<T>(componentStorage, target, *request.handler());
    }

private:
    // Ends the sample also when the call throws, so the sampler is not left running.
    class Sample {
    public:
        explicit Sample(Engine::Sampler& sampler) : sampler_(sampler) { sampler_.Begin(); }
        ~Sample() { sampler_.End(); }
        Sample(const Sample&) = delete;
        Sample& operator=(const Sample&) = delete;

    private:
        Engine::Sampler& sampler_;
    };
};

}  // namespace Corvel::Components
