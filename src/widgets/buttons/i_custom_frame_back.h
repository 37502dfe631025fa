#pragma once

namespace Corvel::Brolt {

// A view or component of a popup or frame that takes over the back action.
class ICustomFrameBack {
public:
    virtual ~ICustomFrameBack() = default;
    // True when it handled the back action: the form then stays open.
    virtual bool CustomBack() = 0;
};

}  // namespace Corvel::Brolt
