#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/device/file_utils.h"

namespace Engine {

// The application's folder for small files by name (tokens, cached pictures). A name is a
// file name, or one sub-folder name, "/" and a file name; the sub-folder is made on first
// write. The folder is private to the user (mode 0700, files 0600) and every write replaces
// the file atomically. Names come from data, so anything else (an empty part, ".", "..", a
// backslash, a NUL, a leading "/", more than one "/") raises the argument error and touches
// nothing. Symbolic links planted inside the folder are never followed: each part of a name
// is opened without following one, so a name through or at a link reads as none and is not
// written, and nothing outside the folder is reached.
class PersistentDataFolder {
public:
    explicit PersistentDataFolder(std::filesystem::path root);

    const std::filesystem::path& root() const { return root_; }

    // The full path of `name` inside the folder.
    std::filesystem::path GetFullPath(std::string_view name) const;
    bool Exists(std::string_view name) const;
    // The whole file, or none when it does not exist, is not a regular file (a folder) or
    // cannot be read.
    std::optional<std::string> ReadAllText(std::string_view name) const;
    // False when the file could not be written; the old file then stays as it was.
    bool WriteAllText(std::string_view name, std::string_view text);
    // True when the file is gone (also when it never existed).
    bool Delete(std::string_view name);

    // Runs between writing a file's new text and putting it in place (tests simulate a
    // crash there).
    void set_beforeReplaceHook(std::function<void()> hook) { beforeReplace_ = std::move(hook); }

    // Throws ArgumentException when `name` is not a valid file name for this folder.
    static void CheckName(std::string_view name);

private:
    // The open folder that holds `name`'s file (the root or its sub-folder), empty when
    // there is none or it is not a real folder; `file` gets the file's own name. `create`
    // makes missing folders.
    FileUtils::Descriptor OpenFolderOf(std::string_view name, bool create, std::string& file) const;

    std::filesystem::path root_;
    std::function<void()> beforeReplace_;
};

}  // namespace Engine
