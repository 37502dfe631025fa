// Clan chat pushes into a full chat: code 1 pushes (ids of 24 characters, 40-character texts,
// each newer than the last) handed to ClanChat as the push dispatch hands them, a parsed
// message object, into a chat holding 10,000 lines at its cap, with one subscriber on
// messagesChanged. The limit decodes the same parsed objects by hand (the same date reader)
// into a plain struct, inserts it into a std::deque by upper_bound on the time, pops the front
// and calls one std::function. "allocs" is heap allocations per push.
//
// The clan chat frame's redraw: 200 lines, each a chat event view with its sender's player
// view, its line view and four labels bound to them (name, avatar picture, text, the elapsed
// time through the compact time texts), redrawn by one UserDataCache.dataChanged with every
// sender's record already cached, through the binding's pass. The limit reads the same
// records and writes the same 800 labels by hand. "allocs" is heap allocations per redraw.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/app_modules.h"
#include "app/db/db_item.h"
#include "app/extended/text/custom_localization.h"
#include "app/extended/text/custom_localization_module.h"
#include "bench/support/allocation_counter.h"
#include "binding/component_library/data_translator_db_item_text.h"
#include "binding/data_receiver_i_item_model.h"
#include "binding/delegates/property_delegate.h"
#include "core/json/hash.h"
#include "core/json/json_values_utils.h"
#include "core/security/sync_time.h"
#include "core/security/sync_timer_utils.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/core/transform.h"
#include "engine/lang/date_time.h"
#include "engine/resources/resource_store.h"
#include "engine/widgets/widget_label.h"
#include "screens/gui/game_binding_components.h"
#include "screens/views/clans/gui_item_view_base_chat_message_from_user.h"
#include "screens/views/clans/gui_item_view_clan_chat_user_message_data.h"
#include "screens/views/social/gui_item_view_i_user_data.h"
#include "server/game_server_message.h"
#include "social/clans/clan_chat.h"
#include "social/users/user_data.h"
#include "social/users/user_data_cache.h"
#include "utility/reflection/corvel_types.h"
#include "widgets/binding/data_receiver_widget.h"

namespace {

// The chat's cap, and also the number of lines both push benchmarks insert before timing, so each
// timed push lands in a full list and forces one old line out.
constexpr int kLines = 10000;
constexpr int kPushes = 4096;  // parsed ahead, cycled with ever later times

// Pads to two digits for values from 0 to 99, the only range Time passes: 7 gives "07" and 46
// gives "46".
std::string Two(int64_t value) { return std::string(value < 10 ? "0" : "") + std::to_string(value); }

// A valid ISO-8601 time that grows with `second` (months of 28 days are enough here).
std::string Time(int64_t second) {
    // A year here is 12 months of 28 days, 336 days, so the month stays within 1 to 12 and the day
    // within 1 to 28, which are valid in every real month. Second 10000 is day 0, hour 2, minute
    // 46, second 40, giving 2001-01-01T02:46:40.000Z. A larger second always gives a later date,
    // which keeps the pushes in time order.
    const int64_t days = second / 86400;
    return std::to_string(2001 + days / 336) + "-" + Two(1 + days % 336 / 28) + "-" + Two(1 + days % 28) + "T" +
           Two(second / 3600 % 24) + ":" + Two(second / 60 % 60) + ":" + Two(second % 60) + ".000Z";
}

// Parsed push objects of seconds `first`, `first` + 1, ...
std::vector<Corvel::Json::HashPtr> Pushes(int count, int64_t first) {
    std::vector<Corvel::Json::HashPtr> pushes;
    for (int i = 0; i < count; ++i) {
        const std::string text = ("line " + std::to_string(i) + std::string(40, 'x')).substr(0, 40);
        pushes.push_back(Corvel::Json::Hash::FromString(
            R"({"messageType":1,"userId":"0123456789abcdef01234567","clanId":"abcdef0123456789abcdef01",)"
            R"("createdAt":")" +
            Time(first + i) + R"(","text":")" + text + R"("})"));
    }
    return pushes;
}

// Runs `push` on each parsed object of ever later batches; the next batch is parsed untimed.
template <typename Push>
void PushLoop(benchmark::State& state, Push&& push) {
    // Both callers have already inserted seconds 0 to 9999, so the first timed push, at second
    // 10000, is newer than everything held. The first batch covers 10000 to 14095 and the next
    // begins at 14096, so time never runs backwards between batches.
    int64_t next = kLines;
    std::vector<Corvel::Json::HashPtr> batch = Pushes(kPushes, next);
    size_t index = 0;
    int64_t allocations = 0;
    for (auto _ : state) {
        // The count is read on both sides of the push alone and the differences are summed. A
        // single reading around the whole loop would also count the allocations made while parsing
        // new batches.
        const int64_t before = BenchSupport::AllocationCount();
        push(batch[index]);
        allocations += BenchSupport::AllocationCount() - before;
        // The refill comes after the last object of the batch has been pushed and counted.
        // Replacing the vector also releases its old references while the clock is stopped.
        if (++index == batch.size()) {
            state.PauseTiming();
            next += kPushes;
            batch = Pushes(kPushes, next);
            index = 0;
            state.ResumeTiming();
        }
    }
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

void BM_ClanChatPushAtCap(benchmark::State& state) {
    Corvel::RegisterCorvelTypes();
    Engine::TestPlayer player;
    auto& chat = Engine::SceneNode::Create("ClanChat").AddComponent<Corvel::Brolt::ClanChat>();
    // Set before the filling loop below, so that the 10,000 untimed pushes bring the chat exactly
    // to its cap and the timed ones keep it there.
    chat.maxMessages = kLines;
    int64_t raised = 0;
    // The subscriber does almost nothing, so what is timed is the raising of the event rather than
    // the work of a listener. It captures a local by reference.
    const auto token = Corvel::Brolt::ClanChat::messagesChanged.Add([&raised] { ++raised; });
    for (const auto& push : Pushes(kLines, 0)) chat.OnServerChatMessage({"onClanChat", push});
    PushLoop(state, [&chat](const Corvel::Json::HashPtr& data) { chat.OnServerChatMessage({"onClanChat", data}); });
    // The event belongs to the class, not to this chat, so it outlives the function. The
    // subscriber has to go before raised leaves scope, or a later raise would write through a
    // dangling reference.
    Corvel::Brolt::ClanChat::messagesChanged.Remove(token);
    // A size other than 10,000 would mean the pushes were not timed on a full chat, so the result
    // is reported as an error instead of a figure.
    if (chat.messages().size() != static_cast<size_t>(kLines)) state.SkipWithError("the chat is not at its cap");
    benchmark::DoNotOptimize(raised);
}
BENCHMARK(BM_ClanChatPushAtCap);

// Holds just the fields the hand-written decoder reads. Lines are kept behind shared pointers, so
// shifting deque elements moves pointers and not three strings and a date.
struct PlainLine {
    std::string userId;
    std::string clanId;
    std::string text;
    Engine::DateTime createdAt;
};

void BM_PlainDequePushAtCap(benchmark::State& state) {
    using Corvel::Json::JsonValuesUtils;
    std::deque<std::shared_ptr<PlainLine>> lines;
    int64_t raised = 0;
    const std::function<void()> changed = [&raised] { ++raised; };
    const auto insert = [&](const Corvel::Json::HashPtr& data) {
        // Objects with another code leave before anything is allocated. All the pushes made here
        // carry code 1, so the test is paid for but never rejects.
        if (JsonValuesUtils::GetInt32(data, "messageType") != 1) return;
        auto line = std::make_shared<PlainLine>();
        line->userId = JsonValuesUtils::GetString(data, "userId");
        line->clanId = JsonValuesUtils::GetString(data, "clanId");
        line->createdAt = JsonValuesUtils::GetDateTime(data, "createdAt", Engine::DateTime::MinValue);
        line->text = JsonValuesUtils::GetString(data, "text");
        // The search returns the first line strictly later than the new one, so lines with equal
        // times keep their order of arrival. Here each push is the newest, so the search ends at
        // the end of the deque after about 14 comparisons for 10,000 lines.
        const auto at = std::upper_bound(lines.begin(), lines.end(), line->createdAt,
                                         [](const Engine::DateTime& time, const std::shared_ptr<PlainLine>& other) {
                                             return time < other->createdAt;
                                         });
        // The pointer is moved only now because the search above still reads its time.
        lines.insert(at, std::move(line));
        // Trimming follows the insert, so the deque briefly holds 10,001 lines. The front is the
        // oldest by time, which means a line older than all the others would itself be dropped at
        // the cap.
        if (lines.size() > static_cast<size_t>(kLines)) lines.pop_front();
        changed();
    };
    for (const auto& push : Pushes(kLines, 0)) insert(push);
    PushLoop(state, insert);
    if (lines.size() != static_cast<size_t>(kLines)) state.SkipWithError("the list is not at its cap");
    benchmark::DoNotOptimize(raised);
}
BENCHMARK(BM_PlainDequePushAtCap);

// --- The chat frame's redraw ---

constexpr int kFrameLines = 200;

// The user cache with its records already loaded: answered from the map, as the cache answers
// from its own table, so no line asks the server.
class LoadedUsers : public Corvel::Brolt::UserDataCache {
public:
    // Keyed by user id and filled by ChatFrame, which builds one record per line but only 20
    // distinct ids.
    std::unordered_map<std::string, std::shared_ptr<Corvel::Brolt::IUserData>> records;

protected:
    // Reports a hit by returning true with data set. On a miss data is cleared to null, so a
    // caller's earlier value does not survive.
    bool CheckData(const std::string& id, std::shared_ptr<Corvel::Brolt::IUserData>& data) override {
        const auto found = records.find(id);
        data = found != records.end() ? found->second : nullptr;
        return data != nullptr;
    }
};

// T is deduced from the argument, so the reference keeps the component's concrete type. The
// property is given as text, so a misspelt name still compiles.
template <typename T>
Corvel::Delegates::PropertyDelegate Bind(T& target, const char* property) {
    return Corvel::Delegates::PropertyDelegate::Create(Engine::Ref<T>(&target), property);
}

Engine::SceneNode& Child(Engine::SceneNode& parent, const char* name) {
    Engine::SceneNode& node = Engine::SceneNode::Create(name);
    node.transform().SetParent(&parent.transform(), false);
    return node;
}

// Builds the same 200 rows for both redraw benchmarks. The four label vectors and lines run in
// parallel: index i in each belongs to line i, and HandRedraw relies on that. The player is
// declared first, so it exists before the constructor body creates nodes and is destroyed after
// the other members.
struct ChatFrame {
    Engine::TestPlayer player;
    Corvel::Extended::Text::CustomLocalizationTime* times = nullptr;
    std::vector<std::shared_ptr<Corvel::Brolt::ChatMessages::ChatUserMessage>> lines;
    std::vector<Engine::WidgetLabel*> names, pictures, texts, elapsed;

    // With `bound`, each label shows its view through a receiver.
    explicit ChatFrame(bool bound) {
        using namespace Corvel::Brolt;
        Corvel::RegisterCorvelTypes();
        player.context().resources().set_dataRoot(Engine::ResourceStore::DefaultDataRoot());
        Corvel::DB::DBList::Clear();
        const Engine::DateTime now(2030, 1, 2, 3, 4, 5, Engine::DateTimeKind::Utc);
        Corvel::SyncTime::serverTimer().Sync(now);
        Engine::SceneNode& modules = Engine::SceneNode::Create("AppModules");
        modules.AddComponent<AppModules>();
        auto& localization = Child(modules, "Texts").AddComponent<Corvel::Extended::Text::CustomLocalization>();
        const auto info =
            Corvel::DB::DBList::GetItem<Corvel::Extended::Text::CustomLocalizationModuleInfo>("CompactTime");
        times = dynamic_cast<Corvel::Extended::Text::CustomLocalizationTime*>(localization.GetModule(info.get()).get());
        // The cast yields null both for a missing module and for one of another type. HandRedraw
        // dereferences times without a test, so the run stops here.
        if (times == nullptr) {
            std::fprintf(stderr, "clan chat bench: no shipped CompactTime texts\n");
            std::abort();
        }
        // HandRedraw reaches this component through AppModules under its base type, UserDataCache.
        auto& users = Child(modules, "Users").AddComponent<LoadedUsers>();
        Engine::SceneNode& list = Engine::SceneNode::Create("Lines");
        for (int i = 0; i < kFrameLines; ++i) {
            auto user = std::make_shared<UserData>();
            user->id_ = "user" + std::to_string(i % 20);
            user->name_ = "Rider " + std::to_string(i % 20);
            users.records[user->id_] = user;
            auto line = std::make_shared<ChatMessages::ChatUserMessage>();
            line->userId_ = user->id_;
            line->clanId_ = "clan";
            // Days old, so the compact time does not change while the benchmark runs.
            line->createdAt_ = now.AddSeconds(-3.0 * 86400 - i);
            line->text_ = "line " + std::to_string(i) + " of the clan chat";
            lines.push_back(line);

            Engine::SceneNode& row = Child(list, "Line");
            // The row stays inactive until its views, receivers and source properties are in
            // place, because a property can be assigned only after AddComponent has returned.
            row.SetActive(false);
            auto& event = row.AddComponent<GUIItemViewBaseChatMessageFromUser>();
            Engine::SceneNode& sender = Child(row, "User");
            auto& userView = sender.AddComponent<Views::GUIItemViewIUserData>();
            // The two item receivers, here and on the text node, are added whether or not the
            // frame is bound. The flag decides only whether the labels and their translators are
            // wired.
            sender.AddComponent<Corvel::Binding::DataReceiverIItemModel>()._itemProperty = Bind(event, "userData");
            Engine::SceneNode& said = Child(row, "Text");
            auto& lineView = said.AddComponent<GUIItemViewClanChatUserMessageData>();
            said.AddComponent<Corvel::Binding::DataReceiverIItemModel>()._itemProperty = Bind(event, "messageData");
            // Every label is recorded in its vector, bound or not. A null property leaves it
            // without a receiver, and the returned node lets the caller attach a translator first,
            // as the picture and the time need.
            const auto label = [&](Engine::SceneNode& parent, const char* name, auto& view, const char* property,
                                   std::vector<Engine::WidgetLabel*>& into) -> Engine::SceneNode& {
                Engine::SceneNode& node = Child(parent, name);
                into.push_back(&node.AddComponent<Engine::WidgetLabel>());
                if (bound && property != nullptr) {
                    node.AddComponent<Corvel::Widgets::Binding::DateReceiverWidgetLabel>()._sourceProperty =
                        Bind(view, property);
                }
                return node;
            };
            label(sender, "Name", userView, "userName", names);
            // No property is passed because this label does not read the view directly: the
            // translator turns the avatar into text, and the receiver added below reads that text.
            Engine::SceneNode& picture = label(sender, "Picture", userView, nullptr, pictures);
            if (bound) {
                auto& avatar = picture.AddComponent<Corvel::Binding::DataTranslatorDBItemText>();
                avatar._itemProperty = Bind(userView, "userAvatar");
                picture.AddComponent<Corvel::Widgets::Binding::DateReceiverWidgetLabel>()._sourceProperty =
                    Bind(avatar, "text");
            }
            label(said, "Text", lineView, "text", texts);
            Engine::SceneNode& time = label(row, "Time", event, nullptr, elapsed);
            if (bound) {
                auto& timer = time.AddComponent<DataTranslatorTimerText>();
                timer._sourceProperty = Bind(event, "secondsElapsed");
                timer._localizationInfo = info;
                time.AddComponent<Corvel::Widgets::Binding::DateReceiverWidgetLabel>()._sourceProperty =
                    Bind(timer, "text");
            }
            row.SetActive(true);
            // The pointer is converted to the interface type before it is wrapped, so the Any is
            // built from a pointer to IChatMessage and not from one to the concrete message.
            event.SetItem(Engine::Any(std::shared_ptr<ChatMessages::IChatMessage>(line)));
            event.Show();
            userView.Show();
            lineView.Show();
        }
        // Runs one player step over the finished rows, outside any measurement.
        player.Step();
    }

    // The limit: the same records read and the same labels written, changed texts only.
    void HandRedraw(std::string& scratch) {
        using namespace Corvel::Brolt;
        // Looked up once per redraw, while the user's record is fetched anew for each line, as 200
        // lines share 20 users.
        auto* users = AppModules::GetInstance<UserDataCache>();
        for (size_t i = 0; i < lines.size(); ++i) {
            const ChatMessages::ChatUserMessage& line = *lines[i];
            const std::shared_ptr<IUserData> user = users->GetData(line.userId(), true);
            if (names[i]->text() != user->name()) names[i]->set_text(user->name());
            const Engine::Ref<AvatarInfo> avatar = user->avatar();
            // The picture label is written only when it still shows text and the user has no
            // avatar.
            if (!pictures[i]->text().empty() && !avatar) pictures[i]->set_text(std::string());
            if (texts[i]->text() != line.text()) texts[i]->set_text(line.text());
            const float seconds =
                Corvel::Security::SyncTimerUtils::GetElapsedSeconds(Corvel::SyncTime::serverTimer(), line.createdAt());
            // The text is formatted into the caller's string, so its buffer can be reused from
            // line to line, and the label is touched only if the result differs.
            DataTranslatorTimerText::Format(*times, seconds, scratch);
            if (elapsed[i]->text() != scratch) elapsed[i]->set_text(scratch);
        }
    }

    // Looks at the last line only: 199 % 20 is 19, hence "Rider 19". The elapsed text is tested
    // just for being present. A failure aborts the program, so no figures are printed for labels
    // that were not filled.
    void Check() const {
        if (names.back()->text() != "Rider 19" || texts.back()->text() != lines.back()->text() ||
            elapsed.back()->text().empty()) {
            std::fprintf(stderr, "clan chat bench: a line shows \"%s\" \"%s\" \"%s\"\n", names.back()->text().c_str(),
                         texts.back()->text().c_str(), elapsed.back()->text().c_str());
            std::abort();
        }
    }
};

// Has to be called straight after the loop, since every allocation after the before reading is
// charged to the iterations. Four labels on 200 lines make 800 items per redraw.
void ReportRedraws(benchmark::State& state, int64_t before) {
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(BenchSupport::AllocationCount() - before),
                                                  benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations() * kFrameLines * 4);
}

void BM_ClanChatFrameRedraw(benchmark::State& state) {
    ChatFrame frame(true);
    // One redraw runs before the count is read, so first-time work stays out of the average, and
    // Check confirms that the bindings have filled the labels.
    Corvel::Brolt::UserDataCache::dataChanged.Invoke();
    frame.Check();
    const int64_t before = BenchSupport::AllocationCount();
    for (auto _ : state) Corvel::Brolt::UserDataCache::dataChanged.Invoke();
    ReportRedraws(state, before);
    frame.Check();
}
BENCHMARK(BM_ClanChatFrameRedraw);

// The labels have no receivers here, so the first HandRedraw is what fills them, and Check would
// abort without it. The timed passes then mostly read and compare, since the names and texts
// already match.
void BM_ClanChatHandWrittenRedraw(benchmark::State& state) {
    ChatFrame frame(false);
    std::string scratch;
    frame.HandRedraw(scratch);
    frame.Check();
    const int64_t before = BenchSupport::AllocationCount();
    for (auto _ : state) frame.HandRedraw(scratch);
    ReportRedraws(state, before);
    frame.Check();
}
BENCHMARK(BM_ClanChatHandWrittenRedraw);

}  // namespace

BENCHMARK_MAIN();
