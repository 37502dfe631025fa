#include "server/cached_queries.h"

#include <unordered_map>

namespace Corvel::Brolt {

uint32_t CachedQueries::Serial(const void* function) {
    // Main thread only, like the tables.
    static std::unordered_map<const void*, uint32_t> serials;
    auto [it, added] = serials.try_emplace(function, 0u);
    if (added) {
        // Spread over the bits so that serial numbers XORed with small key hashes stay apart.
        it->second = static_cast<uint32_t>(serials.size()) * 2654435761u;
    }
    return it->second;
}

}  // namespace Corvel::Brolt
