#pragma once

#include <string>
#include <string_view>

namespace Engine {

// Resource paths are names inside the data root ("DBLoader@Data", "Items/Bikes/Bike01"),
// never file-system paths: what data or game code names can only reach files under the
// root. A name is made of segments joined by "/"; an item's sub-asset adds "@" and a key.
class ResourcePath {
public:
    ResourcePath() = delete;

    // Empty when `path` is an acceptable name; otherwise why it is refused: empty, "..",
    // a leading "/", an empty segment, a backslash, a NUL or a drive letter.
    static std::string Refusal(std::string_view path);
};

}  // namespace Engine
