#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// The device's scheduler of local reminders. The schedule is kept here, with each entry's
// due time on the player's real-time clock; the frame loop calls OnEarlyUpdate, which hands
// the entries that have come due to Show (checked at most once per `checkInterval`).
//
// Rules every center keeps: a delay must lie between kMinDelaySeconds and kMaxDelaySeconds,
// and at most kMaxPending entries wait; anything else is refused with a warning.
class NotificationCenter {
public:
    static constexpr int64_t kMinDelaySeconds = 1;
    static constexpr int64_t kMaxDelaySeconds = 366LL * 24 * 60 * 60;
    static constexpr size_t kMaxPending = 64;

    struct Entry {
        // Seconds of the real-time clock when the entry is due.
        double dueTime = 0;
        std::string title;
        std::string body;
        // Kept, not shown: the desktop has no place for them.
        std::string ticker;
        std::string extra;
    };

    // `clock`: seconds of real time; by default the current player's realtimeSinceStartup
    // (a steady clock without a player).
    explicit NotificationCenter(std::function<double()> clock = {});
    virtual ~NotificationCenter() = default;
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    // Schedules a reminder `seconds` from now; false (warned) when refused.
    bool Schedule(int64_t seconds, std::string title, std::string body, std::string ticker, std::string extra);
    void ClearAll();
    // The scheduled entries in the order they were scheduled (tests).
    const std::vector<Entry>& pending() const { return pending_; }

    // Called by the frame loop in the early-update pass. Not a service operation.
    virtual void OnEarlyUpdate();
    // Called once when the player quits.
    virtual void OnQuit() {}

    double now() const { return clock_(); }

protected:
    // An entry that has come due, in due order (equal times in scheduling order).
    virtual void Show(Entry entry) = 0;
    // Lets a center change what it keeps of a new entry (cut texts).
    virtual void Prepare(Entry& entry) { (void)entry; }
    size_t DropPending();

    double checkInterval_ = 0;

private:
    std::function<double()> clock_;
    std::vector<Entry> pending_;
    double lastCheck_ = 0;
    bool checked_ = false;
};

// The default stand-in: what comes due is "shown" into `shown`, which tests read.
class RecordingNotificationCenter : public NotificationCenter {
public:
    using NotificationCenter::NotificationCenter;
    const std::vector<Entry>& shown() const { return shown_; }

protected:
    void Show(Entry entry) override { shown_.push_back(std::move(entry)); }

private:
    std::vector<Entry> shown_;
};

// What the desktop center's worker thread asks of the notification service. Every call runs
// on the worker thread only.
class DesktopNotificationBackend {
public:
    virtual ~DesktopNotificationBackend() = default;
    // The first question to the service; false with the reason when none answers.
    virtual bool Connect(std::string& reason) = 0;
    // Shows one reminder (the body already escaped for the service's markup); false with
    // the error on failure.
    virtual bool Show(const std::string& title, const std::string& body, std::string& error) = 0;
};

// The desktop's notification service through libnotify over the session bus. No D-Bus call
// runs on the main thread: one worker thread, started when the first entry comes due, takes
// the due entries from a queue, and its outcomes come back through a queue drained in the
// early-update pass. Without a session bus, or when the service does not answer the first
// question, "Desktop notifications unavailable: <reason>" is logged once and due entries are
// dropped (a line at log level each); scheduling still works. Titles are cut to
// kMaxTitle code points and bodies to kMaxBody, with "…"; the body is escaped for the
// service's markup so that a text from data shows literally. Entries still pending at quit
// are dropped with one line: the desktop has no agent of the game's own to show them later.
class DesktopNotificationCenter : public NotificationCenter {
public:
    static constexpr size_t kMaxTitle = 256;
    static constexpr size_t kMaxBody = 1024;

    // `backend` defaults to libnotify under the application name "Corvel".
    explicit DesktopNotificationCenter(std::unique_ptr<DesktopNotificationBackend> backend = nullptr,
                                       std::function<double()> clock = {});
    ~DesktopNotificationCenter() override;

    void OnEarlyUpdate() override;
    void OnQuit() override;

    // The body as the service receives it: &, < and > escaped.
    static std::string EscapeMarkup(std::string_view text);
    // At most `limit` code points; a longer text ends in "…" within the limit.
    static std::string Cut(std::string_view text, size_t limit);

    // The libnotify backend (for the interop test and ForDesktop).
    static std::unique_ptr<DesktopNotificationBackend> Libnotify(std::string applicationName);

    struct Shared;

protected:
    void Show(Entry entry) override;
    void Prepare(Entry& entry) override;

private:
    void Drain();

    std::shared_ptr<Shared> shared_;
    bool unavailableLogged_ = false;
};

}  // namespace Engine
