#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

// The platform's secure store of texts under keys. A platform without one reports itself
// unavailable and every call fails cleanly (false, or none). Stored values are secrets:
// nothing here logs them.
class KeyStore {
public:
    virtual ~KeyStore() = default;
    virtual bool available() const = 0;
    virtual bool Store(std::string_view key, std::string_view value) = 0;
    virtual std::optional<std::string> Read(std::string_view key) = 0;
    virtual bool Delete(std::string_view key) = 0;
};

// No key store: what a headless machine has.
class UnavailableKeyStore final : public KeyStore {
public:
    bool available() const override { return false; }
    bool Store(std::string_view, std::string_view) override { return false; }
    std::optional<std::string> Read(std::string_view) override { return std::nullopt; }
    bool Delete(std::string_view) override { return false; }
};

// A key store in memory, for tests.
class MemoryKeyStore final : public KeyStore {
public:
    bool available() const override { return true; }
    bool Store(std::string_view key, std::string_view value) override;
    std::optional<std::string> Read(std::string_view key) override;
    bool Delete(std::string_view key) override;

private:
    std::map<std::string, std::string, std::less<>> values_;
};

// The desktop's Secret Service (through libsecret), under one schema of the game's with the
// key as its one attribute. Available only when a session bus and a Secret Service answer.
class SecretServiceKeyStore final : public KeyStore {
public:
    // `application` names the schema and labels the stored items.
    explicit SecretServiceKeyStore(std::string application);
    ~SecretServiceKeyStore() override;

    bool available() const override { return available_; }
    bool Store(std::string_view key, std::string_view value) override;
    std::optional<std::string> Read(std::string_view key) override;
    bool Delete(std::string_view key) override;

private:
    struct Schema;
    std::string application_;
    std::unique_ptr<Schema> schema_;
    bool available_ = false;
};

}  // namespace Engine
