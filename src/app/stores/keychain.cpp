/*
 * Passes secrets through to the platform key store, turning an unavailable store or a missing
 * value into silence or an empty string.
 */
#include "app/stores/keychain.h"

#include "engine/device/device.h"

namespace Corvel {

void Keychain::Set(std::string_view key, std::string_view value) {
    if (!Engine::PlatformKeyStore::available()) return;
    Engine::PlatformKeyStore::Store(key, value);
}

std::string Keychain::Get(std::string_view key) {
    if (!Engine::PlatformKeyStore::available()) return {};
    return Engine::PlatformKeyStore::Read(key).value_or(std::string());
}

}  // namespace Corvel
