/*
 * Reads, replaces and creates files and folders through POSIX descriptors. Both readers open the
 * file themselves and then share one loop that accepts only regular files. A write by path opens
 * the parent folder and passes the last name on to the folder-based write, which does the real
 * work. A Descriptor owns what is opened, except the temporary file of a write: that one is closed
 * by hand, because the result of the close helps decide whether the rename may go ahead.
 */
#include "engine/device/file_utils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace Engine {

namespace {

// One write may take only part of the text: of 10 bytes with 4 taken, the view drops 4 and the
// next turn offers the other 6. Empty text succeeds without a call.
bool WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        text.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

// The rest of an open file, or none when it is not a regular file (a folder, a device, a
// pipe) or a read fails.
std::optional<std::string> ReadOpened(int fd) {
    struct stat info {};
    // Asked of the open descriptor and not of a path, so what is tested is what is then read.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    std::string text;
    char buffer[16384];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        // Zero bytes mean the end of the file, so an empty file gives an empty text and not none.
        if (got == 0) return text;
        text.append(buffer, static_cast<size_t>(got));
    }
}

}  // namespace

bool FileUtils::MakePrivateFolder(const std::filesystem::path& folder, std::error_code& error) {
    error.clear();
    if (folder.empty()) return true;
    if (std::filesystem::is_directory(folder, error)) return true;
    // Parents come first, since mkdir makes one level only: with just "a" present, "a/b/c" makes
    // "a/b" and then "a/b/c". The comparison stops the recursion at a root, which is its own
    // parent.
    if (folder.has_parent_path() && folder.parent_path() != folder) {
        if (!MakePrivateFolder(folder.parent_path(), error)) return false;
    }
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        error = std::error_code(errno, std::generic_category());
        return false;
    }
    return true;
}

FileUtils::Descriptor::~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
}

FileUtils::Descriptor& FileUtils::Descriptor::operator=(Descriptor&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

std::optional<std::string> FileUtils::ReadWhole(const std::filesystem::path& file) {
    // Non-blocking so that a named pipe in the file's place cannot hang the open.
    const Descriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd) return std::nullopt;
    return ReadOpened(fd.get());
}

std::optional<std::string> FileUtils::ReadWholeAt(int folder, const std::string& name) {
    const Descriptor fd(::openat(folder, name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW));
    if (!fd) return std::nullopt;
    return ReadOpened(fd.get());
}

bool FileUtils::WriteWholeAtomically(const std::filesystem::path& file, std::string_view text,
                                     const std::function<void()>& beforeRename) {
    const std::filesystem::path parent = file.parent_path();
    // A bare file name has an empty parent path, which stands for the current folder.
    const Descriptor folder(::open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder) return false;
    return WriteWholeAtomicallyAt(folder.get(), file.filename().string(), text, beforeRename);
}

bool FileUtils::WriteWholeAtomicallyAt(int folder, const std::string& name, std::string_view text,
                                       const std::function<void()>& beforeRename) {
    static std::atomic<unsigned> counter{0};
    // Appended piece by piece: g++ 12 warns falsely (-Wrestrict) on a chain of operator+.
    std::string temporary(".");
    // The process id and the counter keep concurrent writes apart: the first write of "a.json" in
    // process 42 uses ".a.json.tmp-42-0".
    temporary.append(name).append(".tmp-").append(std::to_string(::getpid()));
    temporary.append("-").append(std::to_string(counter.fetch_add(1)));
    const int fd = ::openat(folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    // The text must be on disk before the rename, or a crash could leave the new name on
    // incomplete content.
    const bool written = WriteAll(fd, text) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        ::unlinkat(folder, temporary.c_str(), 0);
        return false;
    }
    if (beforeRename) beforeRename();
    // A rename replaces whatever entry has the name, a symbolic link included, and never
    // writes through it.
    if (::renameat(folder, temporary.c_str(), folder, name.c_str()) != 0) {
        ::unlinkat(folder, temporary.c_str(), 0);
        return false;
    }
    // Makes the rename itself durable.
    ::fsync(folder);
    return true;
}

FileUtils::Descriptor FileUtils::OpenFolderAt(int folder, const std::string& name, bool create) {
    constexpr int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    Descriptor fd(::openat(folder, name.c_str(), flags));
    // Only a missing entry is created; a link or a plain file fails the open with another error.
    // EEXIST means that somebody else made the entry in between, and the second open still checks
    // that it is a real folder.
    if (!fd && errno == ENOENT && create && (::mkdirat(folder, name.c_str(), 0700) == 0 || errno == EEXIST)) {
        fd = Descriptor(::openat(folder, name.c_str(), flags));
    }
    return fd;
}

}  // namespace Engine
