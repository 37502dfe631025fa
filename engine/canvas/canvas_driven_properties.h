#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/rect_transform.h"

namespace Engine {

// Properties of a rectangle that a layout drives, as flags.
enum class CanvasDrivenProperty : uint32_t {
    None = 0,
    AnchorMinX = 1u << 0,
    AnchorMinY = 1u << 1,
    AnchorMaxX = 1u << 2,
    AnchorMaxY = 1u << 3,
    AnchoredPositionX = 1u << 4,
    AnchoredPositionY = 1u << 5,
    SizeDeltaX = 1u << 6,
    SizeDeltaY = 1u << 7,
};

constexpr CanvasDrivenProperty operator|(CanvasDrivenProperty a, CanvasDrivenProperty b) {
    return static_cast<CanvasDrivenProperty>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr bool Has(CanvasDrivenProperty set, CanvasDrivenProperty flag) {
    return (static_cast<uint32_t>(set) & static_cast<uint32_t>(flag)) == static_cast<uint32_t>(flag);
}

// Which properties of which rectangles a driver (a layout group) drives: a record for tests
// and the debug log. It never blocks a write.
class CanvasDrivenProperties {
public:
    // By instance id, so a record never holds an object alive or dangling.
    struct Entry {
        int32_t driverId = 0;
        int32_t rectId = 0;
        CanvasDrivenProperty properties = CanvasDrivenProperty::None;
    };

    // Adds to the record: appended as it comes (a rectangle placed along both axes has two
    // entries), so a group of n children records in O(n); PropertiesOf combines them. Inline,
    // as a group records every child each pass.
    void Add(const Object& driver, const RectTransform& rect, CanvasDrivenProperty properties) {
        entries_.push_back(Entry{driver.GetInstanceID(), rect.GetInstanceID(), properties});
    }
    void Clear() { entries_.clear(); }
    const std::vector<Entry>& entries() const { return entries_; }
    // What is recorded for `rect` (None when nothing).
    CanvasDrivenProperty PropertiesOf(const RectTransform& rect) const;

private:
    std::vector<Entry> entries_;
};

}  // namespace Engine
