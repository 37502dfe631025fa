/*
 * Checks the reminder centers and the local push service. In the desktop center Schedule stores
 * entries, OnEarlyUpdate looks for due ones once a second and hands them to a worker, and the
 * worker calls Connect and Show on a backend; its outcomes are logged in a later pass. Reminder
 * time is the player's clock, moved by Step, while the worker runs in real time, so the tests wait
 * for it on a condition variable or poll. The push service queues registrations and messages until
 * the early-update pass.
 */
#include "engine/device/notification_center.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log_sink.h"
#include "engine/core/test_player.h"
#include "engine/device/device.h"
#include "engine/device/device_services.h"
#include "engine/device/local_push_service.h"
#include "engine/device/persistent_data_folder.h"
#include "engine/device/temp_folder.h"
#include "engine/lang/allocation_count.h"

namespace NotificationCenterTests {

using Engine::DesktopNotificationCenter;
using Engine::LogType;
using Engine::NotificationCenter;

// A notification service the test controls: it records what it is shown, can refuse the
// first question, and can hold the worker inside it until released.
struct FakeService {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::pair<std::string, std::string>> shown;
    std::optional<std::string> refuse;
    bool hold = false;
    // True while the worker is inside Connect, so a test can tell that it has got there.
    bool inside = false;

    // Waits up to ten seconds and returns false on a timeout, so a worker that never shows fails
    // the test instead of hanging it. The condition is checked before waiting too, so an entry
    // shown earlier is not missed.
    bool WaitShown(size_t count) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(10), [&] { return shown.size() >= count; });
    }
    void Release() {
        // hold is cleared under the lock; without it the worker could test hold and then miss the
        // notification before it begins to wait.
        std::lock_guard lock(mutex);
        hold = false;
        changed.notify_all();
    }
};

// The center owns the backend, but the service is shared, so the test can still read what was
// shown after the center has gone.
class FakeBackend : public Engine::DesktopNotificationBackend {
public:
    explicit FakeBackend(std::shared_ptr<FakeService> service) : service_(std::move(service)) {}
    bool Connect(std::string& reason) override {
        std::unique_lock lock(service_->mutex);
        service_->inside = true;
        service_->changed.notify_all();
        // Waiting gives up the mutex, so the test can see inside and call Release while the worker
        // stands here. With hold unset it passes straight through.
        service_->changed.wait(lock, [&] { return !service_->hold; });
        service_->inside = false;
        if (service_->refuse) reason = *service_->refuse;
        return !service_->refuse;
    }
    bool Show(const std::string& title, const std::string& body, std::string&) override {
        std::lock_guard lock(service_->mutex);
        service_->shown.emplace_back(title, body);
        service_->changed.notify_all();
        return true;
    }

private:
    std::shared_ptr<FakeService> service_;
};

std::unique_ptr<DesktopNotificationCenter> DesktopOver(const std::shared_ptr<FakeService>& service) {
    return std::make_unique<DesktopNotificationCenter>(std::make_unique<FakeBackend>(service));
}

TEST(NotificationCenterTest, DelaysOutsideOneSecondToAYearAndA65thEntryAreRefused) {
    Engine::TestPlayer player;
    auto service = std::make_shared<FakeService>();
    auto center = DesktopOver(service);
    struct Case {
        int64_t seconds;
        bool accepted;
    };
    // Both limits are included: 1 s and 366 days pass, while 0, a negative delay and 400 days do
    // not.
    for (const Case& c :
         {Case{0, false}, Case{-5, false}, Case{400LL * 86400, false}, Case{1, true}, Case{366LL * 86400, true}}) {
        EXPECT_EQ(center->Schedule(c.seconds, "T", "B", "", ""), c.accepted) << c.seconds;
    }
    EXPECT_TRUE(player.log().Has(LogType::Warning, "Reminder refused: a delay of -5 s is outside 1 s to 366 days"));
    // Two entries were accepted above, so 62 more fill the center to 64. The assertion also ends
    // the loop if one is refused too early.
    while (center->pending().size() < NotificationCenter::kMaxPending)
        ASSERT_TRUE(center->Schedule(60, "T", "B", "", ""));
    EXPECT_FALSE(center->Schedule(60, "T", "B", "", ""));
    EXPECT_EQ(center->pending().size(), 64u);
    EXPECT_TRUE(player.log().Has(LogType::Warning, "Reminder refused: 64 reminders are already pending"));
    center->ClearAll();
    EXPECT_TRUE(center->pending().empty());
    EXPECT_TRUE(center->Schedule(60, "T", "B", "", ""));
}

TEST(NotificationCenterTest, TextsAreCutByCodePointsAndTheBodyEscapedForTheService) {
    struct Case {
        std::string text;
        size_t limit;
        std::string cut;
    };
    const std::string e = "\xC3\xA9";  // two bytes, one code point
    const std::string ellipsis = "\xE2\x80\xA6";
    // The ellipsis counts towards the limit: four letters cut to 3 keep two and the ellipsis,
    // while a text of exactly 3 stays whole. Three accented letters take six bytes but count as 3.
    for (const Case& c : {Case{"abc", 3, "abc"}, Case{"abcd", 3, "ab" + ellipsis}, Case{e + e + e, 3, e + e + e},
                          Case{e + e + e + e, 3, e + e + ellipsis}, Case{"", 3, ""}}) {
        EXPECT_EQ(DesktopNotificationCenter::Cut(c.text, c.limit), c.cut) << c.text;
    }
    EXPECT_EQ(DesktopNotificationCenter::EscapeMarkup("a < b & c > d"), "a &lt; b &amp; c &gt; d");

    Engine::TestPlayer player;
    auto service = std::make_shared<FakeService>();
    auto center = DesktopOver(service);
    ASSERT_TRUE(center->Schedule(1, std::string(300, 't'), "a < b & c", "ticker", "extra"));
    // 255 letters and the ellipsis make 256 code points, the longest title kept.
    EXPECT_EQ(center->pending()[0].title, std::string(255, 't') + ellipsis);
    EXPECT_EQ(center->pending()[0].ticker, "ticker");
    center->OnEarlyUpdate();  // the first check: nothing due yet
    player.Step(1.0f);
    center->OnEarlyUpdate();
    ASSERT_TRUE(service->WaitShown(1));
    EXPECT_EQ(service->shown[0].second, "a &lt; b &amp; c");
    EXPECT_TRUE(center->pending().empty());
}

TEST(NotificationCenterTest, DueEntriesAreCheckedOncePerSecondInDueOrder) {
    Engine::TestPlayer player;
    auto service = std::make_shared<FakeService>();
    auto center = DesktopOver(service);
    // This check at time 0 starts the one-second interval that the later steps are measured
    // against.
    center->OnEarlyUpdate();
    center->Schedule(3, "third", "", "", "");
    center->Schedule(1, "first", "", "", "");
    center->Schedule(2, "second", "", "", "");
    player.Step(0.5f);
    center->OnEarlyUpdate();
    player.Step(0.6f);  // 1.1 s: due, and a second has passed since the last check
    center->OnEarlyUpdate();
    ASSERT_TRUE(service->WaitShown(1));
    player.Step(0.95f);  // 2.05 s: "second" is due, but the last check was 0.95 s ago
    center->OnEarlyUpdate();
    EXPECT_EQ(center->pending().size(), 2u);
    player.Step(1.0f);  // 3.05 s
    // At 3.05 s both remaining entries are due and go out in one check, the one due at 2 s first.
    center->OnEarlyUpdate();
    ASSERT_TRUE(service->WaitShown(3));
    std::vector<std::string> titles;
    for (const auto& [title, body] : service->shown) titles.push_back(title);
    EXPECT_EQ(titles, (std::vector<std::string>{"first", "second", "third"}));
}

TEST(NotificationCenterTest, AnUnavailableServiceIsLoggedOnceAndDueEntriesAreDropped) {
    Engine::TestPlayer player;
    auto service = std::make_shared<FakeService>();
    service->refuse = "no session bus";
    auto center = DesktopOver(service);
    center->Schedule(1, "one", "", "", "");
    center->Schedule(1, "two", "", "", "");
    player.Step(1.0f);
    // This center is not the device's, so player.Step moves the clock but the pass is called by
    // hand.
    center->OnEarlyUpdate();
    // The worker answers in its own time; the early-update pass takes its outcomes.
    for (int i = 0; i < 500 && player.log().Count(LogType::Log) < 2; ++i) {
        // Real time for the worker, then a second of player time so that the pass is due to check
        // again. 500 rounds of 10 ms limit the wait to about 5 s.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        player.Step(1.0f);
        center->OnEarlyUpdate();
    }
    EXPECT_TRUE(player.log().Has(LogType::Log, "Desktop notification dropped: one"));
    EXPECT_TRUE(player.log().Has(LogType::Log, "Desktop notification dropped: two"));
    // Scheduling still works, and what comes due later is dropped on the main thread.
    EXPECT_TRUE(center->Schedule(1, "three", "", "", ""));
    player.Step(1.0f);
    center->OnEarlyUpdate();
    // The refusal is already known, so the drop happens within this one pass and needs no waiting.
    EXPECT_TRUE(player.log().Has(LogType::Log, "Desktop notification dropped: three"));
    EXPECT_EQ(player.log().Count(LogType::Warning), 1u);
    EXPECT_TRUE(player.log().Has(LogType::Warning, "Desktop notifications unavailable: no session bus"));
    EXPECT_TRUE(service->shown.empty());
}

TEST(NotificationCenterTest, TheMainThreadNeverWaitsOnAServiceThatDoesNotAnswer) {
    Engine::TestPlayer player;
    auto service = std::make_shared<FakeService>();
    service->hold = true;
    // On the device, so player.Step runs the center's pass and its time is part of what is
    // measured.
    player.context().device().set_notifications(DesktopOver(service));
    Engine::Device::notifications().Schedule(1, "held", "", "", "");
    player.Step(1.0f);
    {
        std::unique_lock lock(service->mutex);
        // Timing starts after the worker is stuck in Connect; before that the frames would prove
        // nothing.
        ASSERT_TRUE(service->changed.wait_for(lock, std::chrono::seconds(10), [&] { return service->inside; }));
    }
    std::vector<double> frames;
    for (int i = 0; i < 20; ++i) {
        Engine::Device::notifications().Schedule(1, "more", "", "", "");
        const auto start = std::chrono::steady_clock::now();
        player.Step(1.0f);
        frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(frames.begin(), frames.end());
    // With 20 sorted times index 10 is about the median, so a few frames slowed by a busy machine
    // do not fail the test.
    EXPECT_LT(frames[frames.size() / 2], 5.0);
    EXPECT_TRUE(service->inside);
    service->Release();
    // The held entry and the 20 scheduled in the loop make 21, so none was lost during the wait.
    ASSERT_TRUE(service->WaitShown(21));
}

TEST(NotificationCenterTest, EntriesPendingAtQuitAreDroppedWithOneLine) {
    Engine::TestPlayer player;
    auto service = std::make_shared<FakeService>();
    player.context().device().set_notifications(DesktopOver(service));
    Engine::Device::notifications().Schedule(60, "a", "", "", "");
    Engine::Device::notifications().Schedule(90, "b", "", "", "");
    player.Quit();
    EXPECT_TRUE(player.log().Has(LogType::Log, "2 reminders dropped at quit"));
    EXPECT_TRUE(Engine::Device::notifications().pending().empty());
}

// The real libnotify center where the session bus's address leads nowhere.
TEST(NotificationCenterTest, WithoutASessionBusTheDesktopCenterSaysSoOnceAndDropsDueEntries) {
    const char* old = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    // setenv may invalidate the pointer from getenv, so the value is copied first. An empty
    // optional means the variable was not set and must be removed again at the end.
    const std::optional<std::string> saved = old != nullptr ? std::optional<std::string>(old) : std::nullopt;
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/corvel-test-bus", 1);
    {
        // The inner block destroys the player and its center before the variable is restored.
        Engine::TestPlayer player;
        player.context().device().set_notifications(std::make_unique<DesktopNotificationCenter>());
        Engine::Device::notifications().Schedule(1, "one", "", "", "");
        Engine::Device::notifications().Schedule(2, "two", "", "", "");
        for (int i = 0; i < 500 && !player.log().Has(LogType::Log, "Desktop notification dropped: two"); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            player.Step(1.0f);
        }
        EXPECT_EQ(player.log().Count(LogType::Warning), 1u);
        ASSERT_FALSE(player.log().entries().empty());
        // The text after the prefix is the reason for the failure and can differ between machines,
        // so just the prefix is compared.
        bool unavailable = false;
        for (const auto& entry : player.log().entries())
            unavailable |= entry.message.rfind("Desktop notifications unavailable: ", 0) == 0;
        EXPECT_TRUE(unavailable);
        EXPECT_TRUE(player.log().Has(LogType::Log, "Desktop notification dropped: one"));
        EXPECT_TRUE(player.log().Has(LogType::Log, "Desktop notification dropped: two"));
    }
    // Later tests in this process share the environment, so the variable goes back to its former
    // state.
    if (saved) {
        ::setenv("DBUS_SESSION_BUS_ADDRESS", saved->c_str(), 1);
    } else {
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
}

TEST(NotificationCenterTest, TheRecordingStandInShowsDueEntriesOnThePlayersRealTime) {
    Engine::TestPlayer player;
    auto& center = dynamic_cast<Engine::RecordingNotificationCenter&>(Engine::Device::notifications());
    center.Schedule(2, "later", "body", "", "");
    center.Schedule(1, "sooner", "", "", "");
    // At 1 s just the second entry is due. It is shown within the step, so the check needs no wait
    // for a worker.
    player.Step(1.0f);
    ASSERT_EQ(center.shown().size(), 1u);
    EXPECT_EQ(center.shown()[0].title, "sooner");
    center.ClearAll();
    player.Step(5.0f);
    EXPECT_EQ(center.shown().size(), 1u);
}

TEST(LocalPushServiceTest, TheIdIsMadeOncePerInstallAndRegistrationEndsInTheNextPass) {
    TestSupport::TempFolder folder;
    Engine::EnvironmentReader environment = [&folder](std::string_view name) -> std::optional<std::string> {
        if (name == "CORVEL_DATA_DIR") return folder.path().string();
        return std::nullopt;
    };
    std::string first;
    {
        Engine::TestPlayer player;
        player.context().set_device(Engine::DeviceServices::ForDesktop("corvel-test", environment));
        EXPECT_NE(dynamic_cast<DesktopNotificationCenter*>(&Engine::Device::notifications()), nullptr);
        std::vector<Engine::PushService::Registration> results;
        Engine::Device::push().Register([&](const Engine::PushService::Registration& r) { results.push_back(r); });
        EXPECT_TRUE(results.empty());
        player.Step();
        ASSERT_EQ(results.size(), 1u);
        EXPECT_TRUE(results[0].succeeded);
        first = results[0].id;
        EXPECT_EQ(first.size(), 22u);
        EXPECT_EQ(first.rfind("local-", 0), 0u);
        EXPECT_EQ(first.find_first_not_of("0123456789abcdef", 6), std::string::npos);
    }
    // A new player over the same folder is a second start of the same install, so the stored id
    // comes back.
    Engine::TestPlayer player;
    player.context().set_device(Engine::DeviceServices::ForDesktop("corvel-test", environment));
    auto& push = dynamic_cast<Engine::LocalPushService&>(Engine::Device::push());
    EXPECT_EQ(push.id(), first);
    // Another install (another folder) gets another id.
    EXPECT_NE(Engine::LocalPushService().id(), first);

    std::vector<Engine::PushService::Registration> results;
    // The failure is used up by the first of the two registrations; both are answered in one step
    // and in order.
    push.FailNextRegistration("no service");
    push.Register([&](const Engine::PushService::Registration& r) { results.push_back(r); });
    push.Register([&](const Engine::PushService::Registration& r) { results.push_back(r); });
    player.Step();
    ASSERT_EQ(results.size(), 2u);
    EXPECT_FALSE(results[0].succeeded);
    EXPECT_EQ(results[0].error, "no service");
    EXPECT_TRUE(results[0].id.empty());
    EXPECT_TRUE(results[1].succeeded);
    EXPECT_EQ(results[1].id, first);
}

TEST(LocalPushServiceTest, DeliveredMessagesArriveInOrderInTheEarlyUpdatePass) {
    Engine::TestPlayer player;
    auto& push = dynamic_cast<Engine::LocalPushService&>(Engine::Device::push());
    std::vector<std::string> received;
    const std::thread::id main = std::this_thread::get_id();
    auto handler = push.messageReceived.Add([&](const std::string& text) {
        EXPECT_EQ(std::this_thread::get_id(), main);
        received.push_back(text);
        // A handler that throws does not stop the next message.
        if (text == "{}") throw std::runtime_error("handler failed");
    });
    push.Deliver("{}");
    push.Deliver(R"({"a": 1})");
    EXPECT_TRUE(received.empty());
    player.Step();
    EXPECT_EQ(received, (std::vector<std::string>{"{}", R"({"a": 1})"}));
    EXPECT_EQ(player.log().Count(LogType::Exception), 1u);
    // The handler refers to locals that are destroyed before the player, so it is removed while
    // they still exist.
    push.messageReceived.Remove(handler);
}

#if defined(ENGINE_TESTS_COUNT_ALLOCATIONS)
// The pass runs every frame: one with nothing queued costs no allocation, and the next
// message still arrives.
TEST(LocalPushServiceTest, AnIdlePassAllocatesNothing) {
    Engine::LocalPushService push;
    std::vector<std::string> received;
    auto handler = push.messageReceived.Add([&](const std::string& text) { received.push_back(text); });
    // One pass runs before counting, so allocations made once on first use do not matter.
    push.OnEarlyUpdate();
    const int64_t before = TestSupport::AllocationCount();
    push.OnEarlyUpdate();
    push.OnEarlyUpdate();
    EXPECT_EQ(TestSupport::AllocationCount(), before);
    push.Deliver("{}");
    push.OnEarlyUpdate();
    EXPECT_EQ(received, std::vector<std::string>{"{}"});
    push.messageReceived.Remove(handler);
}
#endif

}  // namespace NotificationCenterTests
