/*
 * Checks a resource path as text only, without touching the file system, and returns the reason
 * for the first rule it breaks.
 */
#include "engine/resources/resource_path.h"

namespace Engine {

std::string ResourcePath::Refusal(std::string_view path) {
    if (path.empty()) {
        return "the path is empty";
    }
    if (path.find('\0') != std::string_view::npos) {
        return "the path holds a NUL character";
    }
    if (path.find('\\') != std::string_view::npos) {
        return "the path holds a backslash";
    }
    if (path.front() == '/') {
        return "the path starts with \"/\"";
    }
    if (path.size() >= 2 && path[1] == ':' &&
        ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'))) {
        return "the path starts with a drive letter";
    }
    // Matches inside a segment too, so "Items/a..b" is refused as well as "../a".
    if (path.find("..") != std::string_view::npos) {
        return "the path holds \"..\"";
    }
    // A lone trailing "/" leaves an empty last segment, which the search for "//" would miss.
    if (path.back() == '/' || path.find("//") != std::string_view::npos) {
        return "the path has an empty segment";
    }
    return {};
}

}  // namespace Engine
