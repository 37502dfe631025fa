#pragma once

namespace Corvel::Brolt::Analytics {

// The registration block of the analytics sinks, the in-house sink and the race's crash
// points (a second call does nothing).
void RegisterAnalyticsTypes();

}  // namespace Corvel::Brolt::Analytics
