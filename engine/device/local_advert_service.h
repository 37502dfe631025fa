#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/device/advert_service.h"

namespace Engine {

namespace Net {
class WebRequest;
}

// Where the stand-in's advert views come from: an advert network that begins a view for a
// placement and completes it once watched. Answers come on the main thread.
class AdViewSource {
public:
    // ok: `value` is the view token (Begin) or empty (Complete); otherwise the reason.
    using Done = std::function<void(bool ok, const std::string& value)>;

    virtual ~AdViewSource() = default;
    virtual void Begin(const std::string& placement, Done done) = 0;
    virtual void Complete(const std::string& token, Done done) = 0;
    // Early-update pass of the frame.
    virtual void OnEarlyUpdate() {}
};

// Views in memory, answered within the call: tokens "local-view-<n>", which no game server
// accepts.
class MemoryAdViewSource : public AdViewSource {
public:
    void Begin(const std::string& placement, Done done) override;
    void Complete(const std::string& token, Done done) override;

private:
    int64_t next_ = 0;
};

// Views of the local game server's advert network over HTTP (`root` such as
// "http://127.0.0.1:<port>"): POST /ads/views?placement=<name> and
// POST /ads/views/<viewId>/complete, 10 s per request. Answers arrive in the early-update
// pass, as WebRequest's do.
class HttpAdViewSource : public AdViewSource {
public:
    static constexpr int32_t kTimeoutMilliseconds = 10000;

    explicit HttpAdViewSource(std::string root);
    ~HttpAdViewSource() override;

    void Begin(const std::string& placement, Done done) override;
    void Complete(const std::string& token, Done done) override;
    void OnEarlyUpdate() override;

private:
    void Send(const std::string& url, std::function<void(Net::WebRequest&)> finish);

    std::string root_;
    std::vector<std::unique_ptr<Net::WebRequest>> requests_;
    // Requests whose callback has run; destroyed outside it.
    std::vector<std::unique_ptr<Net::WebRequest>> finished_;
};

// The advert service of a machine without one. After a start with the rewarded unit,
// rewarded videos are available; an interstitial is ready in the frame after its load.
// A rewarded show begins a view with the view source, shows the placeholder advert for
// `placeholderSeconds` of real time, then completes the view: on success
// rewardedVideoRewarded (with the token) and then rewardedVideoClosed. A skip (Escape or
// Skip()) raises only the close; a view the source cannot begin raises
// rewardedVideoShowFailed("No advert: <reason>"); a completion the source refuses raises
// only the close, with a warning. An interstitial shows the placeholder, then raises
// interstitialClosed; Escape closes it at any time.
//
// The placeholder is a full-screen grey panel in the render world's overlay with a bar along
// the bottom that shrinks over the duration; while it shows, the frame's input is reset so
// nothing underneath is pressed. Every event is raised in the early-update pass.
class LocalAdvertService : public AdvertService {
public:
    LocalAdvertService(std::unique_ptr<AdViewSource> source, double placeholderSeconds);
    ~LocalAdvertService() override;

    void SetConsent(bool consent) override;
    void Start(const std::string& appKey, const std::vector<Unit>& units) override;
    void LoadInterstitial() override;
    bool isInterstitialReady() const override { return interstitialReady_; }
    void ShowInterstitial() override;
    bool isRewardedVideoAvailable() const override { return rewardedAvailable_; }
    void ShowRewardedVideo(const std::string& placement) override;
    void OnEarlyUpdate(double realSeconds) override;

    double placeholderSeconds() const { return placeholderSeconds_; }
    void set_placeholderSeconds(double seconds) { placeholderSeconds_ = seconds; }
    void set_viewSource(std::unique_ptr<AdViewSource> source);
    // A placeholder advert is on screen.
    bool showing() const { return show_ != Show::None; }

    // --- Test controls ---
    // Ends the running show as skipped.
    void Skip() { skipRequested_ = true; }
    // Keeps the running show on after its duration until ReleaseEnd.
    void HoldEnd() { held_ = true; }
    void ReleaseEnd() { held_ = false; }
    // The next rewarded show fails to begin with this reason.
    void FailNextShow(std::string error) { failNextShow_ = std::move(error); }
    // The next `count` interstitial loads fail with "No fill".
    void FailNextLoads(int32_t count) { failLoads_ = count; }
    void SetRewardedAvailable(bool available) { rewardedAvailable_ = available; }
    // The calls made, as "SetConsent(true)", "Start(key: RewardedVideo Interstitial)",
    // "LoadInterstitial()", "ShowInterstitial()", "ShowRewardedVideo(placement)".
    const std::vector<std::string>& calls() const { return calls_; }

private:
    enum class Show { None, Beginning, Watching, Completing, Interstitial };
    void EndShow();
    void Draw();
    void HookDrawing();

    std::unique_ptr<AdViewSource> source_;
    double placeholderSeconds_ = 0;
    double now_ = 0;
    double shownAt_ = 0;
    bool rewardedAvailable_ = false;
    bool interstitialReady_ = false;
    bool interstitialLoading_ = false;
    int32_t failLoads_ = 0;
    std::optional<std::string> failNextShow_;
    bool skipRequested_ = false;
    bool held_ = false;
    Show show_ = Show::None;
    std::string placement_;
    std::string token_;
    // Outcomes of the view source, raised in the next early-update pass.
    std::optional<std::string> showFailed_;
    std::optional<bool> completed_;
    std::vector<std::string> calls_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    void* hookedPlayer_ = nullptr;
};

}  // namespace Engine
