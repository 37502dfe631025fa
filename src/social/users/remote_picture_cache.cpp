/*
 * Downloads players' pictures once per address and keeps them in a list ordered by last read,
 * limited by entry count and pixel bytes. A read through GetTexture returns the held picture or
 * starts a request; Finished stores the answer and raises dataChanged so that views read again.
 * The list and its index change together, and dropping an entry also forgets its running request
 * through onDropped.
 */
#include "social/users/remote_picture_cache.h"

#include <utility>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/net/web_request.h"
#include "engine/reflect/module.h"
#include "engine/render/texture2d.h"
#include "social/users/picture_address_policy.h"

namespace Corvel::Brolt {

namespace {
constexpr size_t kMaxPictureBytes = size_t{2} * 1024 * 1024;
// With 4 bytes per pixel the largest picture takes 2048 * 2048 * 4 = 16,777,216 bytes once
// decoded, far more than the cap on the download itself.
constexpr int32_t kMaxPictureSide = 2048;
constexpr std::chrono::milliseconds kPictureTimeout{15000};

// An estimate at 4 bytes per pixel, whatever the texture's format: 512 by 256 counts as 524,288.
// Failed and loading entries count as 0, so only maxEntries limits those.
size_t PixelBytes(const Engine::Ref<Engine::Texture2D>& texture) {
    if (!texture) return 0;
    return static_cast<size_t>(texture->width()) * static_cast<size_t>(texture->height()) * 4;
}
}  // namespace

Engine::Net::WebRequestOptions PlayerPictureRequestOptions() {
    Engine::Net::WebRequestOptions options = Engine::Net::WebRequestOptions::Picture();
    options.maxBodySize = kMaxPictureBytes;
    options.maxPictureSide = kMaxPictureSide;
    // A redirect could lead to a host the address policy has not checked.
    options.maxRedirects = 0;
    options.timeout = kPictureTimeout;
    return options;
}

PictureData* PictureLru::Find(const std::string& url) {
    const auto found = _index.find(url);
    if (found == _index.end()) return nullptr;
    // Moves the entry to the front. Splicing keeps list iterators valid, so the index needs no
    // update.
    _order.splice(_order.begin(), _order, found->second);
    return &*found->second;
}

PictureData& PictureLru::Add(const std::string& url) {
    if (PictureData* held = Find(url)) return *held;
    _order.push_front(PictureData{url, {}});
    _index.emplace(url, _order.begin());
    Trim();
    // Still the new entry: Trim drops from the back and stops at one entry.
    return _order.front();
}

void PictureLru::SetTexture(const std::string& url, Engine::Ref<Engine::Texture2D> texture) {
    const auto found = _index.find(url);
    if (found == _index.end()) return;
    // The old size is taken off before the texture is replaced; otherwise the total would drift
    // from what the entries hold.
    _pixelBytes -= PixelBytes(found->second->texture);
    found->second->texture = std::move(texture);
    _pixelBytes += PixelBytes(found->second->texture);
    Trim();
}

// The url may be the string inside the entry itself, as Clear passes it, so it is not read after
// the list erase; the index entry is erased by iterator for that reason.
void PictureLru::Remove(const std::string& url) {
    const auto found = _index.find(url);
    if (found == _index.end()) return;
    const Engine::Ref<Engine::Texture2D> texture = found->second->texture;
    _pixelBytes -= PixelBytes(texture);
    _order.erase(found->second);
    _index.erase(found);
    if (texture) Engine::Object::Destroy(texture);
}

void PictureLru::Clear() {
    while (!_order.empty()) Remove(_order.back().url);
}

void PictureLru::Trim() {
    // The most recently read entry stays even alone over the budget: one picture is bounded
    // by the request's own caps.
    while (_order.size() > 1 && (_pixelBytes > maxPixelBytes || _order.size() > maxEntries)) {
        // Copied, because Remove destroys the entry that owns the string and onDropped still needs
        // it.
        const std::string url = _order.back().url;
        Remove(url);
        if (onDropped) onDropped(url);
    }
}

Engine::Ref<Engine::Texture2D> RemotePictureCache::GetTexture(const std::string& url, bool load) {
    RemotePictureCache* cache = _instance.get();
    return cache != nullptr ? cache->Get(url, load) : Engine::Ref<Engine::Texture2D>();
}

Engine::Ref<Engine::Texture2D> RemotePictureCache::Get(const std::string& url, bool load) {
    if (url.empty()) return {};
    if (const PictureData* held = _cache.Find(url)) return held->texture;
    if (!load) return {};
    // Added before the answer is known: the empty entry makes further reads of a loading, refused
    // or failed address return nothing without a second request, until the entry is dropped.
    _cache.Add(url);
    // A refused address is remembered like a failed download, without a request.
    if (!PictureAddressPolicy::IsAllowed(url)) return {};
    std::shared_ptr<Engine::Net::WebRequest> request = Engine::Net::WebRequest::Get(url, PlayerPictureRequestOptions());
    ++_downloads;
    _loading[url] = request;
    Engine::Ref<RemotePictureCache> alive(this);
    request->set_completed([alive, url](Engine::Net::WebRequest& done) {
        if (alive) alive->Finished(url, done);
    });
    return {};
}

void RemotePictureCache::Finished(const std::string& url, Engine::Net::WebRequest& request) {
    const auto found = _loading.find(url);
    // An address can be dropped and requested again, so the answer must come from the request now
    // registered for it, not merely match the address.
    if (found == _loading.end() || found->second.get() != &request) return;
    // Kept alive until the next Update, since this runs inside the request's own callback.
    _finished.push_back(std::move(found->second));
    _loading.erase(found);
    _cache.SetTexture(url, request.error().empty() ? request.texture() : Engine::Ref<Engine::Texture2D>());
    // Raised for a failure as well.
    dataChanged.Invoke();
}

void RemotePictureCache::Awake() {
    if (_instance && _instance.get() != this) {
        Engine::Log::Error("A second RemotePictureCache");
        Destroy(Engine::Ref<Engine::Object>(this));
        // Leaves before the setup below, so the duplicate's origins are not added.
        return;
    }
    _instance = Engine::Ref<RemotePictureCache>(this);
    _cache.onDropped = [this](const std::string& url) { _loading.erase(url); };
    for (const std::string& origin : allowedOrigins) PictureAddressPolicy::AddAllowedOrigin(origin);
}

void RemotePictureCache::OnDestroy() {
    // The comparison keeps a destroyed duplicate from unregistering the real instance.
    if (_instance.get() == this) _instance = {};
    _cache.onDropped = nullptr;
    _loading.clear();
}

void RemotePictureCache::Update() { _finished.clear(); }

}  // namespace Corvel::Brolt
