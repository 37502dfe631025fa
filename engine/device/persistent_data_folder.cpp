#include "engine/device/persistent_data_folder.h"

#include <system_error>

#include "engine/device/file_utils.h"
#include "engine/lang/errors.h"

namespace Engine {

namespace {

bool ValidPart(std::string_view part) {
    if (part.empty() || part == "." || part == "..") return false;
    for (const char c : part) {
        if (c == '\\' || c == '\0') return false;
    }
    return true;
}

}  // namespace

PersistentDataFolder::PersistentDataFolder(std::filesystem::path root) : root_(std::move(root)) {}

void PersistentDataFolder::CheckName(std::string_view name) {
    const size_t slash = name.find('/');
    const bool valid = slash == std::string_view::npos
                           ? ValidPart(name)
                           : ValidPart(name.substr(0, slash)) && ValidPart(name.substr(slash + 1)) &&
                                 name.find('/', slash + 1) == std::string_view::npos;
    if (!valid) throw ArgumentException("Not a valid file name for the data folder: \"" + std::string(name) + "\"");
}

std::filesystem::path PersistentDataFolder::GetFullPath(std::string_view name) const {
    CheckName(name);
    return root_ / std::filesystem::path(std::string(name));
}

bool PersistentDataFolder::Exists(std::string_view name) const {
    std::error_code ignored;
    return std::filesystem::is_regular_file(GetFullPath(name), ignored);
}

std::optional<std::string> PersistentDataFolder::ReadAllText(std::string_view name) const {
    return FileUtils::ReadWhole(GetFullPath(name));
}

bool PersistentDataFolder::WriteAllText(std::string_view name, std::string_view text) {
    const std::filesystem::path path = GetFullPath(name);
    std::error_code error;
    if (!FileUtils::MakePrivateFolder(path.parent_path(), error)) return false;
    return FileUtils::WriteWholeAtomically(path, text, beforeReplace_);
}

bool PersistentDataFolder::Delete(std::string_view name) {
    std::error_code error;
    std::filesystem::remove(GetFullPath(name), error);
    return !error;
}

}  // namespace Engine
