#pragma once

#include <string>

#include "engine/core/async_operation.h"
#include "engine/lang/event.h"

namespace Engine {

// A scene loaded by name in single mode (SceneManager::LoadSceneAsync). Progress runs
// from 0 to 1 over the frames of the load; once done, either the new scene is active or
// the load failed (failed() and error(); the log has the same line).
class SceneLoadOperation : public AsyncOperation {
public:
    explicit SceneLoadOperation(std::string sceneName) : sceneName_(std::move(sceneName)) {}

    const std::string& sceneName() const { return sceneName_; }
    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }

    // Raised once, with this operation, when it is done (in a later frame than the call).
    Event<const SceneLoadOperation&> completed;

private:
    friend class ResourceStore;
    std::string sceneName_;
    std::string error_;
};

}  // namespace Engine
