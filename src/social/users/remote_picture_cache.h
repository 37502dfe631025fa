#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/lang/event.h"

namespace Engine {
class Texture2D;
namespace Net {
class WebRequest;
struct WebRequestOptions;
}  // namespace Net
namespace Reflect {
class Module;
}  // namespace Reflect
}  // namespace Engine

namespace Corvel::Brolt {

// One cached address: its picture, none while it loads or when it failed (refused
// addresses too).
struct PictureData {
    std::string url;
    Engine::Ref<Engine::Texture2D> texture;
};

// A memory-only least-recently-read bound over pictures by address: at most `maxEntries`
// addresses and `maxPixelBytes` of decoded pixels, the least recently read entry dropped
// first (its picture destroyed). Shared by both picture caches.
class PictureLru {
public:
    size_t maxPixelBytes = size_t{64} * 1024 * 1024;
    size_t maxEntries = 4096;
    // Told the address of every entry dropped by the bound (its download goes with it).
    std::function<void(const std::string& url)> onDropped;

    // The entry, marked as read; null when the address is not held.
    PictureData* Find(const std::string& url);
    // A new entry (none yet) for an address not held, then the bound is kept.
    PictureData& Add(const std::string& url);
    // Stores the picture of a held entry (counting its pixels), then keeps the bound; the
    // entry itself may be the one dropped when it alone is over the budget.
    void SetTexture(const std::string& url, Engine::Ref<Engine::Texture2D> texture);
    void Remove(const std::string& url);
    void Clear();
    size_t count() const { return _index.size(); }
    size_t pixelBytes() const { return _pixelBytes; }

private:
    void Trim();
    std::list<PictureData> _order;  // most recently read first
    std::unordered_map<std::string, std::list<PictureData>::iterator> _index;
    size_t _pixelBytes = 0;
};

// The request every player picture is fetched with: a GET of at most 2 MiB and 2048 × 2048
// pixels, no redirects, a 15 s backstop, decoded off the main thread.
Engine::Net::WebRequestOptions PlayerPictureRequestOptions();

// Other players' pictures by address, downloaded once each (within the bound) and kept in
// memory. Only addresses the picture policy allows are fetched; a refused or failed one is
// an entry without a picture.
class RemotePictureCache : public Engine::Behaviour {
public:
    // Raised each time a download has finished.
    static inline Engine::Event<> dataChanged;

    // Allowed picture origins ("https://host[:port]"), given to the policy on Awake.
    std::vector<std::string> allowedOrigins;

    static RemotePictureCache* instance() { return _instance.get(); }

    // The address's picture when held (none while loading or after a failure); for an
    // address not held: none, and with `load` a new entry whose download starts. None
    // without a cache module.
    static Engine::Ref<Engine::Texture2D> GetTexture(const std::string& url, bool load);

    PictureLru& entries() { return _cache; }
    int32_t downloads() const { return _downloads; }

    static void ResetEvents() { dataChanged.Clear(); }
    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    Engine::Ref<Engine::Texture2D> Get(const std::string& url, bool load);
    void Finished(const std::string& url, Engine::Net::WebRequest& request);

    static inline Engine::Ref<RemotePictureCache> _instance;
    PictureLru _cache;
    // Running downloads by address; a dropped entry's download is dropped with it.
    std::unordered_map<std::string, std::shared_ptr<Engine::Net::WebRequest>> _loading;
    // Finished requests, released on the next frame: never inside their own callback.
    std::vector<std::shared_ptr<Engine::Net::WebRequest>> _finished;
    int32_t _downloads = 0;
};

}  // namespace Corvel::Brolt
