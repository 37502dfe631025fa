/*
 * Shows desktop notifications through libnotify without letting the notification service block the
 * game's main thread. Show queues a prepared title and body in a shared state; a worker thread,
 * started by the first one queued, connects to the service and shows them one at a time. The
 * worker does no logging: it posts outcomes, which the main thread collects and logs in its early
 * update. Once that thread has read that the service is unavailable, later notifications are
 * dropped without being queued. The worker holds its own reference to the shared state, so it can
 * outlive the center.
 */
#include <libnotify/notify.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>

#include "engine/core/log.h"
#include "engine/device/notification_center.h"

namespace Engine {

namespace {

// libnotify keeps process-wide state; two players' workers take turns.
std::mutex& LibnotifyMutex() {
    // A function-local static gives the whole process one mutex, created thread-safely at first
    // use.
    static std::mutex mutex;
    return mutex;
}

// Both methods make blocking calls to the session bus, so they belong on the worker thread. Each
// holds the process-wide lock for its whole libnotify exchange.
class LibnotifyBackend final : public DesktopNotificationBackend {
public:
    explicit LibnotifyBackend(std::string application) : application_(std::move(application)) {}

    bool Connect(std::string& reason) override {
        const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        if (address == nullptr || *address == '\0') {
            // GLib's own fallback is the runtime folder's bus; without one it would try to
            // launch a bus, which a game must not do.
            const char* runtime = std::getenv("XDG_RUNTIME_DIR");
            // The error code overload makes a path that cannot be examined count as no bus instead
            // of throwing on the worker thread.
            std::error_code error;
            if (runtime == nullptr || *runtime == '\0' ||
                !std::filesystem::exists(std::filesystem::path(runtime) / "bus", error)) {
                reason = "no session bus";
                return false;
            }
        }
        std::lock_guard lock(LibnotifyMutex());
        GError* error = nullptr;
        // This only tests that the bus can be reached and gets the reason text if it cannot. GLib
        // returns a counted reference to the connection, which has to be given back.
        GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
        if (bus == nullptr) {
            reason = error != nullptr ? error->message : "no session bus";
            if (error != nullptr) g_error_free(error);
            return false;
        }
        g_object_unref(bus);
        // Initialisation is once per process: a second backend finds it done, and the application
        // name given first stays in force.
        if (!notify_is_initted() && !notify_init(application_.c_str())) {
            reason = "notify_init failed";
            return false;
        }
        char* name = nullptr;
        char* vendor = nullptr;
        char* version = nullptr;
        char* specVersion = nullptr;
        // A working bus does not prove that a notification service runs on it. Asking for the
        // server's details needs a reply, so it does. The four strings then belong to the caller
        // and are freed unread.
        if (!notify_get_server_info(&name, &vendor, &version, &specVersion)) {
            reason = "the notification service does not answer";
            return false;
        }
        g_free(name);
        g_free(vendor);
        g_free(version);
        g_free(specVersion);
        return true;
    }

    bool Show(const std::string& title, const std::string& body, std::string& errorText) override {
        std::lock_guard lock(LibnotifyMutex());
        NotifyNotification* notification = notify_notification_new(title.c_str(), body.c_str(), nullptr);
        GError* error = nullptr;
        const bool shown = notify_notification_show(notification, &error);
        // The message is copied before the error that owns it is freed. A failure without an error
        // object still gets a text.
        if (!shown) errorText = error != nullptr ? error->message : "not shown";
        if (error != nullptr) g_error_free(error);
        g_object_unref(notification);
        return shown;
    }

private:
    std::string application_;
};

}  // namespace

// State shared by the main thread and the worker. The mutex guards both queues and the flags; the
// backend is used by the worker alone once that runs, and is called without the mutex so that a
// slow service does not hold up the main thread.
struct DesktopNotificationCenter::Shared {
    struct Job {
        std::string title;
        std::string body;
    };
    // The kind decides what the text means: the connection's failure reason for Unavailable, the
    // notification's title for Dropped, the backend's error for Failed.
    enum class OutcomeKind { Unavailable, Dropped, Failed };
    struct Outcome {
        OutcomeKind kind;
        std::string text;
    };

    std::unique_ptr<DesktopNotificationBackend> backend;
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable finishedSignal;
    std::deque<Job> jobs;
    std::deque<Outcome> outcomes;
    bool stop = false;
    bool finished = false;
    // Set by the main thread once the worker said the service is unavailable.
    bool unavailable = false;
    std::thread worker;

    void Run() {
        // The connection is tried once, at the first job, and its result holds for the worker's
        // whole life; there is no second attempt.
        bool tried = false;
        bool available = false;
        for (;;) {
            Job job;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [this] { return stop || !jobs.empty(); });
                // Stop is tested before the queue is read, so jobs still waiting when the center
                // goes away are discarded.
                if (stop) break;
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            if (!tried) {
                tried = true;
                std::string reason;
                available = backend->Connect(reason);
                // Posted before the first Dropped outcome, so the log gives the reason ahead of
                // the titles lost to it.
                if (!available) Post({OutcomeKind::Unavailable, std::move(reason)});
            }
            if (!available) {
                Post({OutcomeKind::Dropped, std::move(job.title)});
                continue;
            }
            std::string error;
            if (!backend->Show(job.title, job.body, error)) Post({OutcomeKind::Failed, std::move(error)});
        }
        std::lock_guard lock(mutex);
        finished = true;
        finishedSignal.notify_all();
    }

    void Post(Outcome outcome) {
        std::lock_guard lock(mutex);
        outcomes.push_back(std::move(outcome));
    }
};

std::unique_ptr<DesktopNotificationBackend> DesktopNotificationCenter::Libnotify(std::string applicationName) {
    return std::make_unique<LibnotifyBackend>(std::move(applicationName));
}

DesktopNotificationCenter::DesktopNotificationCenter(std::unique_ptr<DesktopNotificationBackend> backend,
                                                     std::function<double()> clock)
    : NotificationCenter(std::move(clock)), shared_(std::make_shared<Shared>()) {
    checkInterval_ = 1.0;
    shared_->backend = backend != nullptr ? std::move(backend) : Libnotify("Corvel");
}

DesktopNotificationCenter::~DesktopNotificationCenter() {
    std::unique_lock lock(shared_->mutex);
    // Set under the mutex, so the worker cannot miss it between testing its condition and going to
    // sleep.
    shared_->stop = true;
    shared_->wake.notify_all();
    if (!shared_->worker.joinable()) return;
    // A service that never answers holds the worker inside a call: the game does not wait
    // for it beyond a moment. The worker keeps the shared state alive until it returns.
    const bool finished =
        shared_->finishedSignal.wait_for(lock, std::chrono::milliseconds(200), [this] { return shared_->finished; });
    lock.unlock();
    if (finished) {
        shared_->worker.join();
    } else {
        // A std::thread destroyed while joinable ends the program, so a worker that is still busy
        // has to be detached before the shared state can go.
        shared_->worker.detach();
    }
}

// Escapes the three characters that would be read as markup in a notification body: "a<b" becomes
// "a&lt;b". It works on single bytes, which leaves UTF-8 intact because bytes of multi-byte
// characters never equal these.
std::string DesktopNotificationCenter::EscapeMarkup(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            default:
                escaped.push_back(c);
        }
    }
    return escaped;
}

// Returns at most `limit` code points, the ellipsis included. With a limit of 3, "abc" is returned
// whole, while "abcd" marks the cut before "c" and becomes "ab…" when the fourth code point is
// met. The limit must be at least 1.
std::string DesktopNotificationCenter::Cut(std::string_view text, size_t limit) {
    // Code points are counted by their lead bytes; a cut never splits one.
    size_t points = 0;
    size_t keepEnd = text.size();
    for (size_t i = 0; i < text.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a code point and are not counted.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        if (points == limit - 1 && keepEnd == text.size()) keepEnd = i;
        if (++points > limit) return std::string(text.substr(0, keepEnd)) + "\xE2\x80\xA6";
    }
    return std::string(text);
}

void DesktopNotificationCenter::Prepare(Entry& entry) {
    entry.title = Cut(entry.title, kMaxTitle);
    entry.body = Cut(entry.body, kMaxBody);
}

void DesktopNotificationCenter::Show(Entry entry) {
    {
        std::lock_guard lock(shared_->mutex);
        if (!shared_->unavailable) {
            // The body is escaped here and not in Prepare, since a cut through escaped text could
            // split an entity such as "&amp;".
            shared_->jobs.push_back({std::move(entry.title), EscapeMarkup(entry.body)});
            shared_->wake.notify_all();
            if (!shared_->worker.joinable()) {
                // The thread captures its own shared pointer, not `this`, so a detached worker
                // never touches a destroyed center. It starts under the mutex and waits for it
                // before it reads the queue.
                std::shared_ptr<Shared> shared = shared_;
                shared_->worker = std::thread([shared] { shared->Run(); });
            }
            return;
        }
    }
    // The title is still intact here: it is moved from only in the branch that returns.
    Log::Info("Desktop notification dropped: " + entry.title);
}

void DesktopNotificationCenter::Drain() {
    std::deque<Shared::Outcome> outcomes;
    {
        std::lock_guard lock(shared_->mutex);
        // Swapping empties the queue in one short step, so logging happens without the mutex. The
        // Unavailable case also needs it free, because it locks the same non-recursive mutex
        // again.
        outcomes.swap(shared_->outcomes);
    }
    for (Shared::Outcome& outcome : outcomes) {
        switch (outcome.kind) {
            case Shared::OutcomeKind::Unavailable: {
                std::lock_guard lock(shared_->mutex);
                shared_->unavailable = true;
            }
                if (!unavailableLogged_) {
                    unavailableLogged_ = true;
                    Log::Warning("Desktop notifications unavailable: " + outcome.text);
                }
                break;
            case Shared::OutcomeKind::Dropped:
                Log::Info("Desktop notification dropped: " + outcome.text);
                break;
            case Shared::OutcomeKind::Failed:
                Log::Warning("Desktop notification failed: " + outcome.text);
                break;
        }
    }
}

void DesktopNotificationCenter::OnEarlyUpdate() {
    // Drained before the base class's update, so a service found unavailable is already marked
    // when that update runs.
    Drain();
    NotificationCenter::OnEarlyUpdate();
}

void DesktopNotificationCenter::OnQuit() {
    const size_t dropped = DropPending();
    if (dropped > 0) Log::Info(std::to_string(dropped) + " reminders dropped at quit");
}

}  // namespace Engine
