#include "engine/device/local_push_service.h"

#include <exception>
#include <utility>

#include "engine/core/log.h"
#include "engine/device/local_id.h"
#include "engine/device/persistent_data_folder.h"

namespace Engine {

namespace {

constexpr size_t kIdLength = 6 + 16;

// One handler's error is logged and the rest still run, as with every callback of the frame.
template <typename F>
void Call(F&& call) {
    try {
        call();
    } catch (const std::exception& error) {
        Log::Exception(error);
    }
}

bool WellFormed(const std::string& id) {
    if (id.size() != kIdLength || id.rfind("local-", 0) != 0) return false;
    for (size_t i = 6; i < id.size(); ++i) {
        const char c = id[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

}  // namespace

LocalPushService::LocalPushService(PersistentDataFolder* folder) {
    if (folder != nullptr && folder->Exists(kFileName)) {
        if (std::optional<std::string> text = folder->ReadAllText(kFileName); text && WellFormed(*text)) id_ = *text;
    }
    if (!id_.empty()) return;
    id_ = NewLocalId();
    if (folder != nullptr && !folder->WriteAllText(kFileName, id_))
        Log::Warning("The push id could not be written; the next start makes another");
}

void LocalPushService::Register(RegisterDone done) { registrations_.push_back(std::move(done)); }

void LocalPushService::OnEarlyUpdate() {
    // Runs every frame: an empty std::deque still takes two allocations, so a frame with
    // nothing queued builds none.
    if (registrations_.empty() && messages_.empty()) return;
    // Taken first: a callback may register again or deliver more (those wait for the next
    // pass), or even replace this service.
    std::deque<RegisterDone> registrations;
    registrations.swap(registrations_);
    std::deque<std::string> messages;
    messages.swap(messages_);
    const std::shared_ptr<bool> alive = alive_;
    for (RegisterDone& done : registrations) {
        Registration result;
        if (failNext_) {
            result.error = std::move(*failNext_);
            failNext_.reset();
        } else {
            result.succeeded = true;
            result.id = id_;
        }
        Call([&] {
            if (done) done(result);
        });
        if (!*alive) return;
    }
    for (const std::string& message : messages) {
        Call([&] { messageReceived.Invoke(message); });
        if (!*alive) return;
    }
}

}  // namespace Engine
