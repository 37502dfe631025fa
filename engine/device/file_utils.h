#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace Engine {

// File helpers for the device's private folders.
class FileUtils {
public:
    FileUtils() = delete;

    // Makes `folder` and its missing parents; the folders it makes get mode 0700.
    static bool MakePrivateFolder(const std::filesystem::path& folder, std::error_code& error);
    // The whole file, or none when it does not exist or cannot be read.
    static std::optional<std::string> ReadWhole(const std::filesystem::path& file);
    // Replaces `file` with `text` atomically: the text goes to a temporary file (mode 0600)
    // in the same folder, which is flushed to disk and then renamed over the old file, so a
    // crash leaves the old file or the new one. `beforeRename` runs between the two (tests).
    static bool WriteWholeAtomically(const std::filesystem::path& file, std::string_view text,
                                     const std::function<void()>& beforeRename = {});
};

}  // namespace Engine
