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

    // An open file descriptor, closed with the object; -1 when none.
    class Descriptor {
    public:
        Descriptor() = default;
        explicit Descriptor(int fd) : fd_(fd) {}
        ~Descriptor();
        Descriptor(Descriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
        Descriptor& operator=(Descriptor&& other) noexcept;
        Descriptor(const Descriptor&) = delete;
        Descriptor& operator=(const Descriptor&) = delete;

        int get() const { return fd_; }
        explicit operator bool() const { return fd_ >= 0; }

    private:
        int fd_ = -1;
    };

    // Makes `folder` and its missing parents; the folders it makes get mode 0700.
    static bool MakePrivateFolder(const std::filesystem::path& folder, std::error_code& error);
    // The whole file, or none when it does not exist, is not a regular file or cannot be read.
    static std::optional<std::string> ReadWhole(const std::filesystem::path& file);
    // Replaces `file` with `text` atomically: the text goes to a temporary file (mode 0600)
    // in the same folder, which is flushed to disk and then renamed over the old file, so a
    // crash leaves the old file or the new one. `beforeRename` runs between the two (tests).
    static bool WriteWholeAtomically(const std::filesystem::path& file, std::string_view text,
                                     const std::function<void()>& beforeRename = {});

    // The same inside an open folder, for one plain name (no "/"): a symbolic link named
    // `name` is never followed, so it reads as none and a write replaces the link itself.
    static std::optional<std::string> ReadWholeAt(int folder, const std::string& name);
    static bool WriteWholeAtomicallyAt(int folder, const std::string& name, std::string_view text,
                                       const std::function<void()>& beforeRename = {});
    // The sub-folder `name` of an open folder, opened without following a symbolic link;
    // `create` makes it (mode 0700) when missing. Empty when it is not a real folder.
    static Descriptor OpenFolderAt(int folder, const std::string& name, bool create);
};

}  // namespace Engine
