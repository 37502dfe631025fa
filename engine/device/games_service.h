#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Engine {

// The device's games service (sign-in, achievements), as the game's adapters reach it.
// Every `done` runs on the main thread, in a frame pass or inside the call itself.
class GamesService {
public:
    struct Achievement {
        std::string id;
        // 0 to 100.
        double percentCompleted = 0;
    };

    using SignInDone = std::function<void(bool success, const std::string& errorText)>;
    using LoadDone = std::function<void(const std::optional<std::vector<Achievement>>& achievements)>;
    using ReportDone = std::function<void(bool success)>;

    virtual ~GamesService() = default;

    virtual void Initialize(bool debugLogging) = 0;
    // Interactive: the service may show its own screens; silent: only a sign-in the service
    // remembers.
    virtual void SignIn(bool interactive, SignInDone done) = 0;
    virtual bool isSignedIn() const = 0;
    virtual std::string userId() const = 0;
    virtual std::string userName() const = 0;
    virtual void SignOut() = 0;
    // None on failure.
    virtual void LoadAchievements(LoadDone done) = 0;
    virtual void ReportProgress(const std::string& id, double percent, ReportDone done) = 0;
    virtual void ShowAchievements() = 0;

    // Called by the frame loop in the early-update pass, where a service that queues its
    // answers delivers them. Not a service operation.
    virtual void OnEarlyUpdate() {}
};

}  // namespace Engine
