#pragma once

namespace Corvel::Brolt {

// The race loading screen. Until that screen exists the calls do nothing; matchmaking
// makes them where the screen shows, hides and forgets its player slots.
class RideLoading {
public:
    RideLoading() = delete;
    static void Show() {}
    static void Hide() {}
    static void Clear() {}
};

}  // namespace Corvel::Brolt
