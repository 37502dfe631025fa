#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/device/push_service.h"

namespace Engine {

class PersistentDataFolder;

// The push service of a machine without one. A registration succeeds at the next
// early-update pass with an id made once per install ("local-" and 16 hex digits from the
// secure random source), kept in the data folder's kFileName when a folder is given (in
// memory otherwise). Messages handed to Deliver reach `messageReceived` at the next
// early-update pass, in order.
class LocalPushService : public PushService {
public:
    static constexpr const char* kFileName = "push_id.txt";

    // `folder`, when given, must outlive the stand-in.
    explicit LocalPushService(PersistentDataFolder* folder = nullptr);
    ~LocalPushService() override { *alive_ = false; }

    void Register(RegisterDone done) override;
    void OnEarlyUpdate() override;

    const std::string& id() const { return id_; }

    // --- Test controls ---
    void FailNextRegistration(std::string error) { failNext_ = std::move(error); }
    void Deliver(std::string jsonText) { messages_.push_back(std::move(jsonText)); }

private:
    std::string id_;
    std::optional<std::string> failNext_;
    std::deque<RegisterDone> registrations_;
    std::deque<std::string> messages_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace Engine
