#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/lang/dictionary.h"
#include "engine/lang/format.h"
#include "engine/render/texture2d.h"

namespace Corvel::Brolt {

// The run-long request cache the part and bike icon renderers share: requests by look key,
// pending while their icon is null, finished once it is set. `Request` has `icon`.
template <class Request>
class IconRequestCache {
public:
    using RequestPtr = std::shared_ptr<Request>;

    const RequestPtr* Find(int32_t key) const { return _requests.Find(key); }
    void Set(int32_t key, RequestPtr request) { _requests.Set(key, std::move(request)); }
    bool Remove(int32_t key) { return _requests.Remove(key); }
    void Clear() { _requests.Clear(); }

    bool HasIcon(int32_t key) const {
        const RequestPtr* found = _requests.Find(key);
        return found != nullptr && (*found)->icon;
    }

    // The cached icon, none while pending; `missing` tells that no request exists at all.
    Engine::Ref<Engine::Texture2D> Icon(int32_t key, bool& missing) const {
        const RequestPtr* found = _requests.Find(key);
        missing = found == nullptr;
        return found != nullptr ? (*found)->icon : Engine::Ref<Engine::Texture2D>();
    }

    // True when a new request for `key` should be made by `instance`; warns when none serves.
    template <class Renderer>
    bool ShouldCreate(int32_t key, const Engine::Ref<Renderer>& instance, std::string_view typeName) const {
        if (_requests.ContainsKey(key)) return false;
        if (!instance) {
            Engine::Log::Warning(Engine::Format("No instance of type {0}", typeName));
            return false;
        }
        return true;
    }

    std::vector<Engine::Ref<Engine::Texture2D>> AllIcons() const {
        std::vector<Engine::Ref<Engine::Texture2D>> icons;
        for (const auto& [key, request] : _requests) {
            if (request->icon) icons.push_back(request->icon);
        }
        return icons;
    }

    // Destroys the texture of every finished request and forgets it; pending ones stay.
    void DestroyFinished() {
        std::vector<int32_t> finished;
        for (const auto& [key, request] : _requests) {
            if (request->icon) finished.push_back(key);
        }
        for (const int32_t key : finished) {
            RequestPtr request;
            if (!_requests.Remove(key, request)) continue;
            Engine::Object::Destroy(Engine::Ref<Engine::Object>(request->icon.get()));
        }
    }

    // A snapshot of every request, for walks that call out (a listener may change the cache).
    std::vector<std::pair<int32_t, RequestPtr>> Snapshot() const {
        std::vector<std::pair<int32_t, RequestPtr>> all;
        for (const auto& [key, request] : _requests) all.emplace_back(key, request);
        return all;
    }

private:
    Engine::Dictionary<int32_t, RequestPtr> _requests;
};

}  // namespace Corvel::Brolt
