/*
 * Reads, writes and deletes small files under one root folder, addressed by names of one or two
 * parts. The operations that touch the disk go through OpenFolderOf, which checks the name, opens
 * the folder holding the file and hands back the file's own name. They then work relative to that
 * open descriptor rather than by a full path. When no folder comes back, errno still tells why,
 * and Delete depends on that.
 */
#include "engine/device/persistent_data_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "engine/device/file_utils.h"
#include "engine/lang/errors.h"

namespace Engine {

namespace {

// Does not look for "/": CheckName splits the name at the first one and rules out a second.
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
    // For "a/b/c" the parts are "a" and "b/c", which both pass ValidPart, so only the last search
    // rejects it. "/x" and "x/" fail because one part is empty.
    const bool valid = slash == std::string_view::npos
                           ? ValidPart(name)
                           : ValidPart(name.substr(0, slash)) && ValidPart(name.substr(slash + 1)) &&
                                 name.find('/', slash + 1) == std::string_view::npos;
    if (!valid) throw ArgumentException("Not a valid file name for the data folder: \"" + std::string(name) + "\"");
}

// Only joins text: the file need not exist, and links on the path are not looked for.
std::filesystem::path PersistentDataFolder::GetFullPath(std::string_view name) const {
    CheckName(name);
    return root_ / std::filesystem::path(std::string(name));
}

FileUtils::Descriptor PersistentDataFolder::OpenFolderOf(std::string_view name, bool create, std::string& file) const {
    CheckName(name);
    FileUtils::Descriptor root(::open(root_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // Only a missing root is created. If it exists but cannot be opened as a folder, the empty
    // descriptor goes back with the reason in errno.
    if (!root && errno == ENOENT && create) {
        std::error_code error;
        if (FileUtils::MakePrivateFolder(root_, error))
            root = FileUtils::Descriptor(::open(root_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    }
    const size_t slash = name.find('/');
    if (slash == std::string_view::npos) {
        file.assign(name);
        return root;
    }
    file.assign(name.substr(slash + 1));
    if (!root) return root;
    FileUtils::Descriptor sub = FileUtils::OpenFolderAt(root.get(), std::string(name.substr(0, slash)), create);
    // The caller reads errno of a failed open: closing the root must not hide it.
    const int error = errno;
    // Closed by hand, because the destructor would run only after errno has been put back.
    root = FileUtils::Descriptor();
    errno = error;
    return sub;
}

bool PersistentDataFolder::Exists(std::string_view name) const {
    std::string file;
    const FileUtils::Descriptor folder = OpenFolderOf(name, false, file);
    struct stat info {};
    // Without following links, a link at this name fails S_ISREG even when its target is a regular
    // file.
    return folder && ::fstatat(folder.get(), file.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode);
}

std::optional<std::string> PersistentDataFolder::ReadAllText(std::string_view name) const {
    std::string file;
    const FileUtils::Descriptor folder = OpenFolderOf(name, false, file);
    if (!folder) return std::nullopt;
    return FileUtils::ReadWholeAt(folder.get(), file);
}

bool PersistentDataFolder::WriteAllText(std::string_view name, std::string_view text) {
    std::string file;
    const FileUtils::Descriptor folder = OpenFolderOf(name, true, file);
    if (!folder) return false;
    // A link in the file's place is refused as a read of it is, not replaced.
    struct stat info {};
    if (::fstatat(folder.get(), file.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode)) return false;
    return FileUtils::WriteWholeAtomicallyAt(folder.get(), file, text, beforeReplace_);
}

bool PersistentDataFolder::Delete(std::string_view name) {
    std::string file;
    // Passing false for create keeps a delete from making the folders it looks in.
    const FileUtils::Descriptor folder = OpenFolderOf(name, false, file);
    // No folder, no file; a sub-folder that is a link or a file is refused.
    if (!folder) return errno == ENOENT;
    // A link at this name is itself removed; unlinkat leaves its target alone.
    if (::unlinkat(folder.get(), file.c_str(), 0) == 0 || errno == ENOENT) return true;
    // An empty folder of that name goes too.
    return errno == EISDIR && ::unlinkat(folder.get(), file.c_str(), AT_REMOVEDIR) == 0;
}

}  // namespace Engine
