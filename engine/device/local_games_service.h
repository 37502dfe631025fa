#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/device/games_service.h"

namespace Engine {

class PersistentDataFolder;

// The games service of a machine without one: one local account ("local-" and 16 random hex
// digits, named "Local player") made once. An interactive sign-in succeeds and is
// remembered; a silent one succeeds only while a remembered sign-in stands; SignOut forgets
// it. Achievements keep the highest percentage reported per id.
//
// Answers are queued and delivered by OnEarlyUpdate once `answerDelayFrames` frames have
// begun (0 answers inside the call), so they always run on the main thread in a frame pass.
// With a data folder the account, the remembered sign-in and the achievements live in its
// "games_service.json"; a file that cannot be read is moved aside and the stand-in starts
// fresh. Without one everything is in memory.
class LocalGamesService : public GamesService {
public:
    static constexpr const char* kFileName = "games_service.json";
    static constexpr const char* kUserName = "Local player";
    // The file is small: an account, a flag and achievements; more is refused as unreadable.
    static constexpr size_t kMaxFileSize = 256 * 1024;
    static constexpr size_t kMaxAchievements = 1024;

    // `folder`, when given, must outlive the stand-in.
    explicit LocalGamesService(PersistentDataFolder* folder = nullptr);

    void Initialize(bool debugLogging) override;
    void SignIn(bool interactive, SignInDone done) override;
    bool isSignedIn() const override { return signedIn_; }
    std::string userId() const override { return signedIn_ ? accountId_ : std::string(); }
    std::string userName() const override { return signedIn_ ? kUserName : std::string(); }
    void SignOut() override;
    void LoadAchievements(LoadDone done) override;
    void ReportProgress(const std::string& id, double percent, ReportDone done) override;
    void ShowAchievements() override;
    void OnEarlyUpdate() override;

    // --- Test controls ---
    int32_t answerDelayFrames = 1;
    void FailNextSignIn(std::string errorText) { failNextSignIn_ = std::move(errorText), failSignIn_ = true; }
    void FailNextLoad() { failNextLoad_ = true; }
    void FailNextReport() { failNextReport_ = true; }
    void HoldAnswers() { held_ = true; }
    void ReleaseAnswers() { held_ = false; }
    // The user signs out in the service's own screens: no callback runs.
    void SignOutFromServiceScreens() { signedIn_ = false; }

    struct SignInRecord {
        bool interactive = false;
    };
    struct ReportRecord {
        std::string id;
        double percent = 0;
    };
    const std::vector<SignInRecord>& signIns() const { return signIns_; }
    const std::vector<ReportRecord>& reports() const { return reports_; }
    // "achievements" for each time the achievements screen was shown.
    const std::vector<std::string>& screensShown() const { return screensShown_; }
    const std::string& accountId() const { return accountId_; }
    bool rememberedSignIn() const { return remembered_; }
    // The stored percentage of `id`, 0 when none.
    double storedPercent(const std::string& id) const;

private:
    struct Answer {
        int32_t framesLeft;
        std::function<void()> deliver;
    };
    void Queue(std::function<void()> deliver);
    void Load();
    void Save();

    PersistentDataFolder* folder_;
    std::string accountId_;
    bool remembered_ = false;
    bool signedIn_ = false;
    std::vector<Achievement> achievements_;
    std::deque<Answer> answers_;
    bool held_ = false;
    bool failSignIn_ = false;
    std::string failNextSignIn_;
    bool failNextLoad_ = false;
    bool failNextReport_ = false;
    std::vector<SignInRecord> signIns_;
    std::vector<ReportRecord> reports_;
    std::vector<std::string> screensShown_;
};

}  // namespace Engine
