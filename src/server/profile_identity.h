#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/behaviour.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// Where a device keeps one identifier.
class IDeviceIdentifierSource {
public:
    virtual ~IDeviceIdentifierSource() = default;
    // False, with `value` none, when there is nothing to read or reading failed.
    virtual bool Get(std::optional<std::string>& value) = 0;
    virtual bool Set(std::string_view value) = 0;
};

// A file of the application's persistent data folder holding the identifier text alone.
// Writes replace the file atomically (a crash leaves the old text or the new one), and the
// file is private to the user.
class LocalFileDeviceIdentifierSource : public IDeviceIdentifierSource {
public:
    explicit LocalFileDeviceIdentifierSource(std::string key) : _key(std::move(key)) {}

    bool Get(std::optional<std::string>& value) override;
    bool Set(std::string_view value) override;

    static std::string GetFullPath(std::string_view key);

private:
    std::string _key;
};

// The module that gives the profile token: the player's only credential, made once on the
// device and kept. Its text never reaches a log line.
class ProfileUniqueIdentifier : public Engine::Behaviour {
public:
    static void DescribeType(Engine::Reflect::Module& module);

    virtual bool CanGetIdientifier() { return true; }
    virtual std::string GetIdentifier() = 0;
    // The name proposed for a new profile: the device model.
    virtual std::string GetDefaultName();

    // A new random token: a version-4 GUID in lower-case 8-4-4-4-12 form.
    static std::string Genereate();

    // A usable stored token: 1 to 128 printable ASCII characters.
    static bool IsUsableToken(std::string_view text);

protected:
    // A stored copy that cannot be used is kept aside under `name` + ".unreadable" (never
    // lost, never logged), so the next start does not read it again.
    static void KeepFileAside(std::string_view name);
    static void KeepPreferenceAside(std::string_view key);
    // The preference copy under `key` when usable; an unusable one is kept aside.
    static std::string ReadPreference(std::string_view key);
};

// The desktop's and Android's module: the token in a file of the data folder and in the
// preference store; losing one copy restores it from the other.
class ProfileUniqueIdentifierGooglePlay : public ProfileUniqueIdentifier {
public:
    static void DescribeType(Engine::Reflect::Module& module);

    std::string prefsKey;
    std::string fileKey;

    std::string GetIdentifier() override;

protected:
    void Awake() override;

private:
    std::unique_ptr<IDeviceIdentifierSource> _localFileDeviceIdentifierSource;
    std::string _sourceKey;  // the fileKey the source was made for
};

// The iOS module: the token in a file (followed by one line end), the preference store
// under "migration_id" and the platform key store, rewritten on every start.
class ProfileUniqueIdentifierAppStore : public ProfileUniqueIdentifier {
public:
    static void DescribeType(Engine::Reflect::Module& module);

    std::string fileKey;

    std::string GetIdentifier() override;
    std::string GetDefaultName() override;
};

}  // namespace Corvel::Brolt
