// The desktop notification center against a real D-Bus session bus: a private dbus-daemon,
// and a notification service made here with GDBus that owns the service's name and records
// each call.
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log_sink.h"
#include "engine/core/logger.h"
#include "engine/core/player_context.h"
#include "engine/core/time_source.h"
#include "engine/device/device.h"
#include "engine/device/device_services.h"
#include "engine/device/notification_center.h"

namespace NotificationInteropTests {

using Clock = std::chrono::steady_clock;

// Takes the PATH entries from left to right and returns the first executable match, or an empty
// string. Empty entries are skipped: "/a::/b" gives "/a", then "" with start and end both 3, then
// "/b", where no further colon ends the walk.
std::string FindProgram(const char* name) {
    const char* path = std::getenv("PATH");
    std::string paths = path != nullptr ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= paths.size()) {
        const size_t end = paths.find(':', start);
        const std::string dir = paths.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const std::string candidate = dir + "/" + name;
        if (!dir.empty() && ::access(candidate.c_str(), X_OK) == 0) return candidate;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return {};
}

// A private session bus for the test binary's life.
class PrivateBus {
public:
    // Runs the daemon with its standard output on a pipe, as it prints its address there once it
    // listens. False means that no address came: the pipe, the fork or the exec failed, or the
    // daemon ended early.
    bool Start(const std::string& program) {
        int out[2];
        if (::pipe(out) != 0) return false;
        pid_ = ::fork();
        // The child does nothing but wire the pipe to descriptor 1 and exec. If exec fails it
        // exits with 127, the pipe's last write end closes, and the parent reads end of file
        // instead of blocking.
        if (pid_ == 0) {
            ::dup2(out[1], 1);
            ::close(out[0]);
            ::close(out[1]);
            ::execl(program.c_str(), program.c_str(), "--session", "--nofork", "--print-address=1",
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        char buffer[512];
        std::string line;
        ssize_t n;
        // The address may arrive in pieces, so reading goes on until a newline. End of file or a
        // read error also ends the loop, with whatever came before it.
        while (line.find('\n') == std::string::npos && (n = ::read(out[0], buffer, sizeof buffer)) > 0)
            line.append(buffer, static_cast<size_t>(n));
        ::close(out[0]);
        address_ = line.substr(0, line.find('\n'));
        return !address_.empty();
    }
    // The guard matters because pid_ stays -1 when nothing was forked, and kill(-1) would signal
    // every process the user may signal. With --nofork the pid is the daemon itself, so waitpid
    // reaps it.
    ~PrivateBus() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& address() const { return address_; }

private:
    pid_t pid_ = -1;
    std::string address_;
};

// The notification service: owns org.freedesktop.Notifications on the private bus and
// records every Notify call, answering on a thread of its own.
class RecordingService {
public:
    struct Call {
        std::string summary;
        std::string body;
        Clock::time_point at;
    };

    // Starts the service thread and blocks until Run reports its outcome, for at most 10 seconds.
    // The predicate covers a report made before the wait begins. The address is copied into the
    // thread's lambda, so the caller's string need not outlive the call.
    bool Start(const std::string& address) {
        thread_ = std::thread([this, address] { Run(address); });
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, std::chrono::seconds(10), [this] { return ready_ || failed_; });
        return ready_;
    }
    // loop_ is set only after a successful start; after a failed one Run returns by itself. The
    // join has to come before the members go, since Run and OnCall use the mutex and the call
    // list.
    ~RecordingService() {
        if (loop_ != nullptr) g_main_loop_quit(loop_);
        if (thread_.joinable()) thread_.join();
    }
    // Returns a copy made under the lock, so a test can walk it while the service thread goes on
    // recording.
    std::vector<Call> calls() {
        std::lock_guard lock(mutex_);
        return calls_;
    }

private:
    static constexpr const char* kInterface =
        "<node><interface name='org.freedesktop.Notifications'>"
        "<method name='Notify'><arg type='s' direction='in'/><arg type='u' direction='in'/>"
        "<arg type='s' direction='in'/><arg type='s' direction='in'/><arg type='s' direction='in'/>"
        "<arg type='as' direction='in'/><arg type='a{sv}' direction='in'/><arg type='i' direction='in'/>"
        "<arg type='u' direction='out'/></method>"
        "<method name='CloseNotification'><arg type='u' direction='in'/></method>"
        "<method name='GetCapabilities'><arg type='as' direction='out'/></method>"
        "<method name='GetServerInformation'><arg type='s' direction='out'/><arg type='s' direction='out'/>"
        "<arg type='s' direction='out'/><arg type='s' direction='out'/></method>"
        "</interface></node>";

    // Runs on the service thread, from the loop in Run. Every branch answers the invocation
    // exactly once, with a value that fits the signature in kInterface, so the caller is never
    // left waiting for its timeout.
    static void OnCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                       GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self) {
        auto* service = static_cast<RecordingService*>(self);
        const std::string name = method;
        if (name == "Notify") {
            const gchar* summary = nullptr;
            const gchar* body = nullptr;
            // Children count from zero, so 3 and 4 are the fourth and fifth arguments of Notify.
            // "&s" lends a pointer into parameters without copying; the strings are copied when
            // the Call is built below.
            g_variant_get_child(parameters, 3, "&s", &summary);
            g_variant_get_child(parameters, 4, "&s", &body);
            {
                // The lock covers just the append and is released before the reply, so by the time
                // a sender sees its answer the call is already in the list.
                std::lock_guard lock(service->mutex_);
                service->calls_.push_back({summary, body, Clock::now()});
            }
            g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", 1u));
        } else if (name == "GetServerInformation") {
            g_dbus_method_invocation_return_value(invocation, g_variant_new("(ssss)", "recorder", "test", "1", "1.2"));
        } else if (name == "GetCapabilities") {
            const gchar* caps[] = {"body", nullptr};
            g_dbus_method_invocation_return_value(invocation, g_variant_new("(^as)", caps));
        } else {
            // Of the declared methods only CloseNotification gets here. It has no out arguments,
            // so a null value is its full reply.
            g_dbus_method_invocation_return_value(invocation, nullptr);
        }
    }

    // Holds the whole life of the service thread: connect, register, claim the name, report,
    // serve, tear down. Each setup step runs only if the one before it succeeded, so one error
    // variable is enough and the teardown checks what was really made.
    void Run(const std::string& address) {
        GMainContext* context = g_main_context_new();
        // Must precede the registration: GDBus delivers method calls to the context that is the
        // thread's default at that moment, and the loop below runs this same context.
        g_main_context_push_thread_default(context);
        GError* error = nullptr;
        GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
            address.c_str(),
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, &error);
        GDBusNodeInfo* info = bus != nullptr ? g_dbus_node_info_new_for_xml(kInterface, &error) : nullptr;
        static const GDBusInterfaceVTable vtable{OnCall, nullptr, nullptr, {}};
        guint registration = 0;
        if (info != nullptr) {
            // The object is registered before the name is requested, so a client that finds the
            // name owned also finds the object behind it.
            registration = g_dbus_connection_register_object(bus, "/org/freedesktop/Notifications", info->interfaces[0],
                                                             &vtable, this, nullptr, &error);
        }
        GVariant* reply = nullptr;
        if (registration != 0) {
            reply = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                "org.freedesktop.DBus", "RequestName",
                                                g_variant_new("(su)", "org.freedesktop.Notifications", 4u),
                                                G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error);
        }
        if (error != nullptr) g_error_free(error);
        GMainLoop* loop = g_main_loop_new(context, FALSE);
        {
            // The outcome is set under the mutex that Start waits with, so the wake-up can't be
            // lost. loop_ is published together with ready_, which gives the destructor something
            // to quit.
            std::lock_guard lock(mutex_);
            if (reply != nullptr) {
                loop_ = loop;
                ready_ = true;
            } else {
                failed_ = true;
            }
            changed_.notify_all();
        }
        if (reply != nullptr) {
            g_variant_unref(reply);
            g_main_loop_run(loop);
        }
        // Undoes the setup in reverse. This runs after the loop has quit, or straight away when
        // the setup failed.
        if (registration != 0) g_dbus_connection_unregister_object(bus, registration);
        if (info != nullptr) g_dbus_node_info_unref(info);
        if (bus != nullptr) {
            g_dbus_connection_close_sync(bus, nullptr, nullptr);
            g_object_unref(bus);
        }
        g_main_loop_unref(loop);
        g_main_context_pop_thread_default(context);
        g_main_context_unref(context);
    }

    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable changed_;
    // Kept for the service's whole life and never emptied. The tests share one service, so each
    // looks only for summaries of its own.
    std::vector<Call> calls_;
    // Null until Run has succeeded. Run holds the reference and drops it; the destructor only asks
    // the loop to quit.
    GMainLoop* loop_ = nullptr;
    bool ready_ = false;
    bool failed_ = false;
};

class NotificationInteropTest : public testing::Test {
protected:
    // Starts one bus and one service for all tests of the suite. It reports nothing itself: any
    // failure leaves service_ null, and SetUp turns that into a skip or a failure.
    static void SetUpTestSuite() {
        const std::string program = FindProgram("dbus-daemon");
        if (program.empty()) return;
        bus_ = new PrivateBus();
        if (!bus_->Start(program)) return;
        // Before anything of GLib's asks for the session bus.
        ::setenv("DBUS_SESSION_BUS_ADDRESS", bus_->address().c_str(), 1);
        service_ = new RecordingService();
        if (!service_->Start(bus_->address())) {
            delete service_;
            service_ = nullptr;
        }
    }
    static void TearDownTestSuite() {
        // The service goes first, so that its thread closes its connection while the daemon still
        // runs. Deleting a null pointer is harmless, which covers a suite that never started.
        delete service_;
        delete bus_;
        service_ = nullptr;
        bus_ = nullptr;
    }
    void SetUp() override {
        // A missing program skips the test, while a bus or service that did not start although the
        // program is there fails it.
        if (FindProgram("dbus-daemon").empty())
            GTEST_SKIP() << "dbus-daemon is not installed (scripts/setup installs it)";
        ASSERT_NE(service_, nullptr) << "the private session bus or the test notification service did not start";
    }

    // Runs frames on the machine's clock until `done` or `seconds` have passed.
    template <typename Done>
    static void RunFor(double seconds, Done done) {
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        // The condition is tested before each frame, so the run ends soon after it turns true. A
        // condition that is always false makes this a plain wait with frames running.
        while (Clock::now() < end && !done()) {
            Engine::PlayerContext::Require().RunFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    static inline PrivateBus* bus_ = nullptr;
    static inline RecordingService* service_ = nullptr;
};

size_t CountOf(const std::vector<RecordingService::Call>& calls, const std::string& summary) {
    size_t count = 0;
    for (const auto& call : calls) count += call.summary == summary ? 1 : 0;
    return count;
}

TEST_F(NotificationInteropTest, AOneSecondReminderArrivesWithItsEscapedBodyWithinOneCheck) {
    Engine::PlayerContext context;
    auto log = std::make_shared<Engine::CaptureLogSink>();
    context.logger().set_sink(log);
    context.device().set_notifications(std::make_unique<Engine::DesktopNotificationCenter>());
    context.RunFrame();
    // Taken before Schedule, so the measured delay includes the call itself and can't come out
    // shorter than the real one.
    const auto scheduled = Clock::now();
    ASSERT_TRUE(Engine::Device::notifications().Schedule(1, "Race again", "a < b & c", "", ""));
    // The limit is well above the 2.5 seconds allowed below, so a late reminder is still recorded
    // and fails on its time rather than as missing.
    RunFor(6.0, [] { return CountOf(service_->calls(), "Race again") > 0; });
    const auto calls = service_->calls();
    ASSERT_EQ(CountOf(calls, "Race again"), 1u);
    for (const auto& call : calls) {
        if (call.summary != "Race again") continue;
        EXPECT_EQ(call.body, "a &lt; b &amp; c");
        const double after = std::chrono::duration<double>(call.at - scheduled).count();
        EXPECT_GE(after, 0.95);
        // The due time, plus at most one check interval, plus the trip over the bus.
        EXPECT_LE(after, 2.5);
    }
    EXPECT_EQ(log->Count(Engine::LogType::Warning), 0u);
}

TEST_F(NotificationInteropTest, AClearedReminderNeverArrives) {
    Engine::PlayerContext context;
    context.device().set_notifications(std::make_unique<Engine::DesktopNotificationCenter>());
    context.RunFrame();
    // The cleared reminder is due before the kept one, so once "Kept" has arrived the moment for
    // "Cleared" has passed too.
    ASSERT_TRUE(Engine::Device::notifications().Schedule(1, "Cleared", "gone", "", ""));
    Engine::Device::notifications().ClearAll();
    ASSERT_TRUE(Engine::Device::notifications().Schedule(2, "Kept", "here", "", ""));
    RunFor(8.0, [] { return CountOf(service_->calls(), "Kept") > 0; });
    // Another 1.5 seconds of frames give a late "Cleared" or a second "Kept" the chance to show up
    // before the calls are counted.
    RunFor(1.5, [] { return false; });
    const auto calls = service_->calls();
    EXPECT_EQ(CountOf(calls, "Kept"), 1u);
    EXPECT_EQ(CountOf(calls, "Cleared"), 0u);
}

}  // namespace NotificationInteropTests
