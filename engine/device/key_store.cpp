/*
 * Keeps texts under keys, either in a map or in the desktop's Secret Service through libsecret's
 * blocking calls. The libsecret store builds its schema and tries a connection once, in the
 * constructor; the outcome is fixed there, and without a service each later call returns at once.
 * Errors of libsecret go through one helper that logs and frees them, so callers see only false or
 * none.
 */
#include "engine/device/key_store.h"

#include <libsecret/secret.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/log.h"

namespace Engine {

bool MemoryKeyStore::Store(std::string_view key, std::string_view value) {
    values_.insert_or_assign(std::string(key), std::string(value));
    return true;
}

std::optional<std::string> MemoryKeyStore::Read(std::string_view key) {
    const auto found = values_.find(key);
    if (found == values_.end()) return std::nullopt;
    return found->second;
}

bool MemoryKeyStore::Delete(std::string_view key) {
    const auto found = values_.find(key);
    if (found == values_.end()) return false;
    values_.erase(found);
    return true;
}

// SecretSchema keeps its name as a bare pointer, so the string that owns the characters lives
// beside it and must not change once the pointer is taken.
struct SecretServiceKeyStore::Schema {
    std::string name;
    SecretSchema schema{};
};

namespace {

// A session bus to talk to: libsecret would otherwise try to start one.
bool HasSessionBus() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address != nullptr && *address != '\0') return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code ignored;
    return runtime != nullptr && *runtime != '\0' &&
           std::filesystem::exists(std::filesystem::path(runtime) / "bus", ignored);
}

// Logs what failed, never the value.
void Report(const char* what, GError* error) {
    // A null error means there is nothing to report, so callers can pass the error on without
    // testing it first.
    if (error == nullptr) return;
    Log::Warning(std::string("Key store: ") + what + " failed: " + error->message);
    g_error_free(error);
}

}  // namespace

SecretServiceKeyStore::SecretServiceKeyStore(std::string application)
    : application_(std::move(application)), schema_(std::make_unique<Schema>()) {
    schema_->name = "org." + application_ + ".KeyStore";
    schema_->schema.name = schema_->name.c_str();
    schema_->schema.flags = SECRET_SCHEMA_NONE;
    schema_->schema.attributes[0] = {"key", SECRET_SCHEMA_ATTRIBUTE_STRING};
    // The null name ends the attribute list.
    schema_->schema.attributes[1] = {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING};
    if (!HasSessionBus()) return;
    GError* error = nullptr;
    // Connects only to learn whether a service answers; the reference is dropped again, as the
    // later calls are given just the schema.
    SecretService* service = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &error);
    if (service == nullptr) {
        Report("connecting to the Secret Service", error);
        return;
    }
    g_object_unref(service);
    available_ = true;
}

// Defined here because the unique_ptr needs the complete Schema to delete it.
SecretServiceKeyStore::~SecretServiceKeyStore() = default;

bool SecretServiceKeyStore::Store(std::string_view key, std::string_view value) {
    if (!available_) return false;
    // A view need not end in a zero byte, which the C calls require, hence the copies.
    const std::string k(key);
    const std::string v(value);
    const std::string label = application_ + ": " + k;
    GError* error = nullptr;
    const gboolean stored = secret_password_store_sync(&schema_->schema, SECRET_COLLECTION_DEFAULT, label.c_str(),
                                                       v.c_str(), nullptr, &error, "key", k.c_str(), nullptr);
    Report("storing a value", error);
    return stored != FALSE;
}

std::optional<std::string> SecretServiceKeyStore::Read(std::string_view key) {
    if (!available_) return std::nullopt;
    const std::string k(key);
    GError* error = nullptr;
    gchar* found = secret_password_lookup_sync(&schema_->schema, nullptr, &error, "key", k.c_str(), nullptr);
    Report("reading a value", error);
    // Null stands for a missing item as well as for a failure; only the failure has been logged.
    if (found == nullptr) return std::nullopt;
    std::string value(found);
    // Text from a lookup goes back through libsecret's own free function, after the copy is made.
    secret_password_free(found);
    return value;
}

bool SecretServiceKeyStore::Delete(std::string_view key) {
    if (!available_) return false;
    const std::string k(key);
    GError* error = nullptr;
    const gboolean removed = secret_password_clear_sync(&schema_->schema, nullptr, &error, "key", k.c_str(), nullptr);
    Report("deleting a value", error);
    return removed != FALSE;
}

}  // namespace Engine
