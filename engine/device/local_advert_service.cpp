/*
 * Plays adverts as a timed placeholder and raises the events of an advert service. The show calls
 * only set state; the early-update pass moves a show on and raises its outcome, so answers from
 * the view source are stored in fields until that pass reads them. A rewarded show goes from
 * Beginning through Watching to Completing, an interstitial has a single state, and both end in
 * EndShow before their closing events. Callbacks given to the source or the renderer hold a weak
 * reference to a flag, so they do nothing once the service is gone.
 */
#include "engine/device/local_advert_service.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <utility>

#include "engine/core/input.h"
#include "engine/core/key_code.h"
#include "engine/core/log.h"
#include "engine/core/player_context.h"
#include "engine/device/device.h"
#include "engine/net/web_request.h"
#include "engine/render/draw_list_2d.h"
#include "engine/render/render_world.h"

namespace Engine {

namespace {

constexpr Color32 kPanelColor{96, 96, 96, 255};
constexpr Color32 kBarColor{230, 230, 230, 255};
constexpr float kBarHeight = 12.0f;

std::string UnitName(AdvertService::Unit unit) {
    return unit == AdvertService::Unit::RewardedVideo ? "RewardedVideo" : "Interstitial";
}

}  // namespace

// Answers before returning; the counter is raised first, so the first token is "local-view-1".
void MemoryAdViewSource::Begin(const std::string&, Done done) { done(true, "local-view-" + std::to_string(++next_)); }

void MemoryAdViewSource::Complete(const std::string&, Done done) { done(true, std::string()); }

HttpAdViewSource::HttpAdViewSource(std::string root) : root_(std::move(root)) {}

HttpAdViewSource::~HttpAdViewSource() = default;

void HttpAdViewSource::Send(const std::string& url, std::function<void(Net::WebRequest&)> finish) {
    finished_.clear();
    Net::WebRequestOptions options;
    options.timeout = std::chrono::milliseconds(kTimeoutMilliseconds);
    options.connectTimeout = std::chrono::milliseconds(kTimeoutMilliseconds);
    options.maxBodySize = 4096;
    options.maxRedirects = 0;
    std::unique_ptr<Net::WebRequest> request = Net::WebRequest::Post(url, Net::WebForm{}, options);
    // The raw pointer serves to find the request again later. It stays valid when the vectors move
    // their unique_ptrs, as the request itself does not move.
    Net::WebRequest* raw = request.get();
    requests_.push_back(std::move(request));
    raw->set_completed([this, raw, finish = std::move(finish)](Net::WebRequest& done) {
        // Kept alive until the callback has returned: the callback may start the next request.
        const auto it =
            std::find_if(requests_.begin(), requests_.end(), [raw](const auto& r) { return r.get() == raw; });
        if (it != requests_.end()) {
            finished_.push_back(std::move(*it));
            requests_.erase(it);
        }
        finish(done);
    });
}

void HttpAdViewSource::Begin(const std::string& placement, Done done) {
    // Encoded so that a character such as "&" in the placement cannot start another query
    // parameter.
    Send(root_ + "/ads/views?placement=" + Net::FormUrlEncode(placement), [done](Net::WebRequest& request) {
        if (!request.error().empty()) return done(false, request.error());
        rapidjson::Document reply;
        reply.Parse(request.text().c_str(), request.text().size());
        // The order matters: a member may be looked up only in an object, and read only once it is
        // known to exist and to be a string.
        if (reply.HasParseError() || !reply.IsObject() || !reply.HasMember("viewId") || !reply["viewId"].IsString())
            return done(false, "a reply without a view");
        done(true, std::string(reply["viewId"].GetString(), reply["viewId"].GetStringLength()));
    });
}

void HttpAdViewSource::Complete(const std::string& token, Done done) {
    Send(root_ + "/ads/views/" + Net::FormUrlEncode(token) + "/complete", [done](Net::WebRequest& request) {
        if (!request.error().empty()) {
            const std::string& body = request.body();
            // A short body is added to the reason: error "E" with body "expired" gives "E
            // expired". An empty body, or one above 128 bytes, is left out.
            return done(false, body.empty() || body.size() > 128 ? request.error() : request.error() + " " + body);
        }
        done(true, std::string());
    });
}

void HttpAdViewSource::OnEarlyUpdate() { finished_.clear(); }

LocalAdvertService::LocalAdvertService(std::unique_ptr<AdViewSource> source, double placeholderSeconds)
    : source_(std::move(source)), placeholderSeconds_(placeholderSeconds) {}

// Callbacks may outlive the service, and this makes them return before they touch its members.
LocalAdvertService::~LocalAdvertService() { *alive_ = false; }

void LocalAdvertService::set_viewSource(std::unique_ptr<AdViewSource> source) { source_ = std::move(source); }

void LocalAdvertService::SetConsent(bool consent) {
    calls_.push_back(std::string("SetConsent(") + (consent ? "true" : "false") + ")");
}

void LocalAdvertService::Start(const std::string& appKey, const std::vector<Unit>& units) {
    std::string text = "Start(" + appKey + ":";
    for (Unit unit : units) text += " " + UnitName(unit);
    calls_.push_back(text + ")");
    // Only ever switches availability on here; a start without the rewarded unit leaves it as it
    // was.
    if (std::find(units.begin(), units.end(), Unit::RewardedVideo) != units.end()) rewardedAvailable_ = true;
    Log::Info("Advert service started with the units:" + text.substr(text.find(':') + 1));
}

void LocalAdvertService::LoadInterstitial() {
    calls_.push_back("LoadInterstitial()");
    // Only notes the load; the next early-update pass decides whether it succeeds.
    interstitialLoading_ = true;
}

void LocalAdvertService::ShowInterstitial() {
    calls_.push_back("ShowInterstitial()");
    // The call is recorded even when it is ignored because a show is running or nothing is loaded.
    if (show_ != Show::None || !interstitialReady_) return;
    interstitialReady_ = false;
    show_ = Show::Interstitial;
    shownAt_ = now_;
    skipRequested_ = false;
    HookDrawing();
}

void LocalAdvertService::ShowRewardedVideo(const std::string& placement) {
    calls_.push_back("ShowRewardedVideo(" + placement + ")");
    if (show_ != Show::None) return;
    // Set before the source is asked, because it may answer inside Begin and the callback accepts
    // an answer only in this state.
    show_ = Show::Beginning;
    placement_ = placement;
    token_.clear();
    skipRequested_ = false;
    HookDrawing();
    if (failNextShow_) {
        // Stored and not raised, so the failure event comes from the early-update pass and not
        // from inside this call.
        showFailed_ = "No advert: " + *failNextShow_;
        failNextShow_.reset();
        return;
    }
    std::weak_ptr<bool> alive = alive_;
    source_->Begin(placement, [this, alive](bool ok, const std::string& value) {
        if (alive.expired() || !*alive.lock() || show_ != Show::Beginning) return;
        if (!ok) {
            showFailed_ = "No advert: " + value;
            return;
        }
        token_ = value;
        show_ = Show::Watching;
        // The watching time starts when the view is granted, so waiting for the source does not
        // shorten the advert.
        shownAt_ = now_;
    });
}

// Leaves held_ alone: a hold lasts over several shows until ReleaseEnd.
void LocalAdvertService::EndShow() {
    show_ = Show::None;
    skipRequested_ = false;
    completed_.reset();
    showFailed_.reset();
}

void LocalAdvertService::OnEarlyUpdate(double realSeconds) {
    // Taken first, since shows started later in the frame use it as their starting time.
    now_ = realSeconds;
    if (source_) source_->OnEarlyUpdate();
    if (interstitialLoading_) {
        interstitialLoading_ = false;
        // With a count of 2, two loads raise "No fill" and the third becomes ready.
        if (failLoads_ > 0) {
            --failLoads_;
            interstitialLoadFailed.Invoke("No fill");
        } else {
            interstitialReady_ = true;
        }
    }
    if (show_ == Show::None) return;
    // Read before the reset below, which would wipe the key press.
    const bool escape = PlayerContext::Current() != nullptr && Input::GetKeyDown(KeyCode::Escape);
    Input::ResetInputAxes();
    // Each raise may start the next show: the state is settled before it.
    const std::weak_ptr<bool> alive = alive_;
    if (show_ == Show::Interstitial) {
        // A show begun at 10 s with a 5 s placeholder closes in the first pass at 15 s or later. A
        // hold blocks only this timed end, not Escape or a skip.
        if (escape || skipRequested_ || (!held_ && now_ - shownAt_ >= placeholderSeconds_)) {
            EndShow();
            interstitialClosed.Invoke();
        }
        return;
    }
    if (showFailed_) {
        // Copied because EndShow clears the field.
        const std::string error = *showFailed_;
        EndShow();
        rewardedVideoShowFailed.Invoke(error);
        return;
    }
    // Also covers a view that is still beginning or completing: the show closes without a reward,
    // and an answer that then finds no show is dropped.
    if (escape || skipRequested_) {
        EndShow();
        rewardedVideoClosed.Invoke();
        return;
    }
    if (show_ == Show::Beginning) return;
    if (show_ == Show::Watching && !held_ && now_ - shownAt_ >= placeholderSeconds_) {
        // Set before the call for the same reason as Beginning. A source that answers at once lets
        // the block below end the show in this same pass; otherwise a later pass does it.
        show_ = Show::Completing;
        source_->Complete(token_, [this, alive](bool ok, const std::string& value) {
            if (alive.expired() || !*alive.lock() || show_ != Show::Completing) return;
            if (!ok) Log::Warning("Advert view not completed: " + value);
            completed_ = ok;
        });
    }
    if (show_ == Show::Completing && completed_) {
        const bool rewarded = *completed_;
        // Copies, because a handler may start the next show, which overwrites both fields.
        const std::string placement = placement_;
        const std::string token = token_;
        EndShow();
        if (rewarded) rewardedVideoRewarded.Invoke(placement, token);
        // The reward handler may have destroyed this service, so the flag is checked through the
        // local weak pointer before another member is used.
        if (alive.expired() || !*alive.lock()) return;
        rewardedVideoClosed.Invoke();
    }
}

void LocalAdvertService::HookDrawing() {
    PlayerContext* player = PlayerContext::Current();
    // Hooks each player once in a row; a second hook would draw the panel twice per frame.
    if (player == nullptr || hookedPlayer_ == player) return;
    hookedPlayer_ = player;
    std::weak_ptr<bool> alive = alive_;
    player->render().onDraw2D().Add([this, alive] {
        if (!alive.expired() && *alive.lock()) Draw();
    });
}

void LocalAdvertService::Draw() {
    if (show_ == Show::None) return;
    PlayerContext* player = PlayerContext::Current();
    if (player == nullptr) return;
    const float width = static_cast<float>(Device::screenWidth());
    const float height = static_cast<float>(Device::screenHeight());
    if (width <= 0 || height <= 0) return;
    DrawList2D& overlay = player->render().overlay();
    overlay.Begin(Batch2D{});
    overlay.AddQuad(Rect(0, 0, width, height), kPanelColor);
    // The share of time left: 2 s into a 5 s advert gives 1 - 2/5 = 0.6 of the width. The bar
    // stays full while the view is beginning, and a duration of zero or less never reaches the
    // division.
    const double left = placeholderSeconds_ <= 0 || show_ == Show::Beginning
                            ? 1.0
                            : std::clamp(1.0 - (now_ - shownAt_) / placeholderSeconds_, 0.0, 1.0);
    if (left > 0) overlay.AddQuad(Rect(0, 0, static_cast<float>(width * left), kBarHeight), kBarColor);
}

}  // namespace Engine
