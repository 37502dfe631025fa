/*
 * Finds or creates the profile token of a device and keeps copies of it in several stores, so that
 * losing one copy does not change the token. Each GetIdentifier tries its stores in a fixed order,
 * takes the first text that passes IsUsableToken and makes a GUID when there is none. Unusable
 * files and preference texts are moved to a side name before a new value takes their place. The
 * Google Play variant stops at a usable file, while the App Store variant rewrites its file on
 * each call and then the other copies.
 */
#include "server/profile_identity.h"

#include <filesystem>
#include <system_error>

#include "app/stores/keychain.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/device/device.h"
#include "engine/lang/guid.h"
#include "engine/reflect/module.h"

namespace Corvel::Brolt {

namespace {

constexpr std::string_view kUnreadable = ".unreadable";
constexpr std::string_view kMigrationKey = "migration_id";

// Cuts at the first CR or LF: "abc\n" and "abc\r\n" both give "abc", and text without a line end
// comes back whole. The App Store file ends in a line feed, which IsUsableToken would otherwise
// reject.
std::string FirstLine(std::string_view text) {
    const size_t end = text.find_first_of("\r\n");
    return std::string(end == std::string_view::npos ? text : text.substr(0, end));
}

}  // namespace

bool LocalFileDeviceIdentifierSource::Get(std::optional<std::string>& value) {
    value.reset();
    try {
        // A missing file is an ordinary answer, as on a first start, so it gives false without a
        // log entry.
        if (!Engine::PersistentData::Exists(_key)) return false;
        value = Engine::PersistentData::ReadAllText(_key);
        return value.has_value();
    } catch (const std::exception& error) {
        Engine::Log::Exception(error);
        // Cleared again so that a false result always comes with an empty value.
        value.reset();
        return false;
    }
}

bool LocalFileDeviceIdentifierSource::Set(std::string_view value) {
    try {
        // The result tells a failed write apart from a good one, and an exception is folded into
        // false. The Google Play GetIdentifier has already saved the preference copy when it calls
        // this.
        return Engine::PersistentData::WriteAllText(_key, value);
    } catch (const std::exception& error) {
        Engine::Log::Exception(error);
        return false;
    }
}

std::string LocalFileDeviceIdentifierSource::GetFullPath(std::string_view key) {
    return Engine::PersistentData::GetFullPath(key).string();
}

std::string ProfileUniqueIdentifier::GetDefaultName() { return Engine::Device::deviceModel(); }

std::string ProfileUniqueIdentifier::Genereate() { return Engine::Guid::NewGuid().ToString(); }

bool ProfileUniqueIdentifier::IsUsableToken(std::string_view text) {
    if (text.empty() || text.size() > 128) return false;
    for (char c : text) {
        // The range leaves out the space (0x20), DEL (0x7f) and control characters. Where char is
        // signed, bytes from 0x80 up are negative and fail the first test; where it is unsigned
        // they fail the second.
        if (c < 0x21 || c > 0x7e) return false;
    }
    return true;
}

void ProfileUniqueIdentifier::KeepFileAside(std::string_view name) {
    const std::filesystem::path from = Engine::PersistentData::GetFullPath(name);
    std::filesystem::path to = from;
    // Appends to the file name itself, so "token" becomes "token.unreadable" in the same folder;
    // the / operator would make a child path instead.
    to += std::string(kUnreadable);
    std::error_code error;
    // The error_code overload reports failure without throwing, so a file that cannot be moved is
    // logged and the search for a token goes on.
    std::filesystem::rename(from, to, error);
    if (error) {
        Engine::Log::Error("Unusable profile token file could not be kept aside: " + from.string() + " (" +
                           error.message() + ")");
    } else {
        Engine::Log::Error("Unusable profile token file kept aside as " + to.string());
    }
}

void ProfileUniqueIdentifier::KeepPreferenceAside(std::string_view key) {
    const std::string aside = std::string(key) + std::string(kUnreadable);
    // The copy is made before the key is deleted, and one Save covers both changes. The log line
    // names only the key, not the text.
    Engine::Preferences::SetString(aside, Engine::Preferences::GetString(key));
    Engine::Preferences::DeleteKey(key);
    Engine::Preferences::Save();
    Engine::Log::Error("Unusable profile token preference kept aside under " + aside);
}

// An empty result means that nothing usable is stored, so callers go on to the next way of getting
// a token. A missing key or empty text has nothing worth keeping aside.
std::string ProfileUniqueIdentifier::ReadPreference(std::string_view key) {
    if (!Engine::Preferences::HasKey(key)) return {};
    std::string value = Engine::Preferences::GetString(key);
    if (value.empty()) return {};
    if (!IsUsableToken(value)) {
        KeepPreferenceAside(key);
        return {};
    }
    return value;
}

void ProfileUniqueIdentifierGooglePlay::Awake() {
    _localFileDeviceIdentifierSource = std::make_unique<LocalFileDeviceIdentifierSource>(fileKey);
    _sourceKey = fileKey;
}

std::string ProfileUniqueIdentifierGooglePlay::GetIdentifier() {
    // Made again when the key was set after creation (a module built in code).
    if (!_localFileDeviceIdentifierSource || _sourceKey != fileKey) Awake();
    std::optional<std::string> fromFile;
    _localFileDeviceIdentifierSource->Get(fromFile);
    std::string token;
    bool tokenFromFile = false;
    if (fromFile && IsUsableToken(*fromFile)) {
        token = *fromFile;
        tokenFromFile = true;
    } else if (Engine::PersistentData::Exists(fileKey)) {
        // Reached when the text fails IsUsableToken and also when reading failed, because the file
        // exists in both cases.
        KeepFileAside(fileKey);
    }

    if (tokenFromFile) {
        // The settings wipe deletes every preference: put the copy back, so a later loss of
        // the file does not lose the profile. A differing copy is left as it is.
        if (!Engine::Preferences::HasKey(prefsKey)) {
            Engine::Preferences::SetString(prefsKey, token);
            Engine::Preferences::Save();
        }
        return token;
    }

    token = ReadPreference(prefsKey);
    if (token.empty()) token = Genereate();
    // The preference is saved before the file is written, so if the file write fails the next
    // start can still find this token.
    Engine::Preferences::SetString(prefsKey, token);
    Engine::Preferences::Save();
    // A file text that gets this far failed IsUsableToken, so it differs from the token chosen
    // above and the file is written anew.
    if (!fromFile || *fromFile != token) _localFileDeviceIdentifierSource->Set(token);
    return token;
}

std::string ProfileUniqueIdentifierAppStore::GetIdentifier() {
    std::string token;
    bool fileUsable = false;
    if (Engine::PersistentData::Exists(fileKey)) {
        std::optional<std::string> text = Engine::PersistentData::ReadAllText(fileKey);
        const std::string line = text ? FirstLine(*text) : std::string();
        if (IsUsableToken(line)) {
            token = line;
            fileUsable = true;
        } else {
            KeepFileAside(fileKey);
        }
    }
    // The module writes the token to the key store and the preferences on every start, so
    // both can give it back when the file is gone.
    if (!fileUsable) {
        // An unusable key store text leaves the token empty, and the search moves on to the
        // preference and last to a new GUID.
        if (std::string stored = Keychain::Get(fileKey); IsUsableToken(stored)) token = stored;
    }
    if (token.empty()) token = ReadPreference(kMigrationKey);
    if (token.empty()) token = Genereate();

    bool written = false;
    try {
        // Written even when the file was usable. FirstLine takes the line feed off again on the
        // next read.
        written = Engine::PersistentData::WriteAllText(fileKey, token + "\n");
    } catch (const std::exception& error) {
        Engine::Log::Exception(error);
    }
    if (!written) {
        Engine::Log::Warning("AndroidId opening file for writing failed: " +
                             LocalFileDeviceIdentifierSource::GetFullPath(fileKey));
        return token;
    }
    Engine::Preferences::SetString(kMigrationKey, token);
    Engine::Preferences::Save();
    Keychain::Set(fileKey, token);
    return token;
}

std::string ProfileUniqueIdentifierAppStore::GetDefaultName() {
    // Proposes the device's own name, where the base class gives the model.
    std::string name = Engine::Device::deviceName();
    Engine::Log::Info("Default user name: " + name);
    return name;
}

void ProfileUniqueIdentifier::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<ProfileUniqueIdentifier>(module, "Corvel.Brolt.ProfileUniqueIdentifier")
        .Base<Engine::Behaviour>();
}

void ProfileUniqueIdentifierGooglePlay::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<ProfileUniqueIdentifierGooglePlay>(module, "Corvel.Brolt.ProfileUniqueIdentifierGooglePlay")
        .Base<ProfileUniqueIdentifier>()
        .Field("prefsKey", &ProfileUniqueIdentifierGooglePlay::prefsKey)
        .Field("fileKey", &ProfileUniqueIdentifierGooglePlay::fileKey);
}

void ProfileUniqueIdentifierAppStore::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<ProfileUniqueIdentifierAppStore>(module, "Corvel.Brolt.ProfileUniqueIdentifierAppStore")
        .Base<ProfileUniqueIdentifier>()
        .Field("fileKey", &ProfileUniqueIdentifierAppStore::fileKey);
}

}  // namespace Corvel::Brolt
