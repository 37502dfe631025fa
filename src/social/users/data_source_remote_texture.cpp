/*
 * Loads one bound picture and shares the results between sources through a cache of its own,
 * separate from the one in RemotePictureCache. A new address goes from SetNewUrl through
 * ForceReload to LoadTexture, which answers at once from the cache or the address policy, or
 * starts a request that answers later through Finished. Those paths meet in HandleTexture, which
 * fills the cache first and then updates this source if the address is still its current one.
 * Finished requests are parked until the next Update.
 */
#include "social/users/data_source_remote_texture.h"

#include <algorithm>

#include "engine/core/component_factory.h"
#include "engine/net/web_request.h"
#include "engine/reflect/module.h"
#include "engine/render/texture2d.h"
#include "social/users/picture_address_policy.h"
#include "social/users/remote_picture_cache.h"

namespace Corvel::Brolt::DataBinding {

namespace {
// Held by pointer so that ResetCache can drop the whole cache and the next cache() call makes a
// new one. A reference from cache() must therefore not be kept across a reset.
std::unique_ptr<PictureLru>& SharedCache() {
    static std::unique_ptr<PictureLru> cache;
    return cache;
}
}  // namespace

PictureLru& DataSourceRemoteTexture::cache() {
    std::unique_ptr<PictureLru>& shared = SharedCache();
    if (!shared) shared = std::make_unique<PictureLru>();
    return *shared;
}

void DataSourceRemoteTexture::ResetCache() { SharedCache().reset(); }

void DataSourceRemoteTexture::SetNewUrl(const std::string& url, bool forceReload) {
    if (url == _url && !forceReload) return;
    _url = url;
    ForceReload();
}

// The state is set to loading before LoadTexture, because a cached or refused address is answered
// inside that call and HandleTexture then sets the final state. Setting the flag afterwards would
// leave such a source loading for good.
void DataSourceRemoteTexture::ForceReload() {
    _texture = {};
    _isLoading = true;
    _hasTexture = false;
    if (_url.empty()) {
        _isLoading = false;
    } else {
        LoadTexture(_url);
    }
    MarkAsChanged();
}

void DataSourceRemoteTexture::LoadTexture(const std::string& url) {
    // An entry without a texture is a remembered failure and also ends here, giving hasTexture
    // false without a request.
    if (const PictureData* held = cache().Find(url)) {
        const Engine::Ref<Engine::Texture2D> texture = held->texture;
        HandleTexture(url, texture);
        return;
    }
    // A refused address is a failure at once, remembered like a failed download.
    if (!PictureAddressPolicy::IsAllowed(url)) {
        HandleTexture(url, {});
        return;
    }
    std::shared_ptr<Engine::Net::WebRequest> request = Engine::Net::WebRequest::Get(url, PlayerPictureRequestOptions());
    // Earlier requests stay in the list when the address changes, so several can run at once.
    _requests.push_back(request);
    // The request belongs to this source: destroying the source aborts it, so its answer
    // is dropped and never cached.
    Engine::Ref<DataSourceRemoteTexture> alive(this);
    request->set_completed([alive, url](Engine::Net::WebRequest& done) {
        if (alive) alive->Finished(url, done);
    });
}

void DataSourceRemoteTexture::Finished(const std::string& url, Engine::Net::WebRequest& request) {
    const auto found =
        std::find_if(_requests.begin(), _requests.end(),
                     [&](const std::shared_ptr<Engine::Net::WebRequest>& r) { return r.get() == &request; });
    if (found == _requests.end()) return;
    // Parked rather than released: this runs inside the request's own callback, and dropping the
    // last reference here could destroy the request, and the captured url with it, while both are
    // in use.
    _finished.push_back(std::move(*found));
    _requests.erase(found);
    HandleTexture(url, request.error().empty() ? request.texture() : Engine::Ref<Engine::Texture2D>());
}

// With two sources loading the same address, the first answer makes the entry and the second takes
// the entry's texture. That holds for a failure too: if the first failed, the second source also
// ends without a picture.
void DataSourceRemoteTexture::HandleTexture(const std::string& url, const Engine::Ref<Engine::Texture2D>& texture) {
    PictureLru& shared = cache();
    // The first answer for an address is the one kept.
    Engine::Ref<Engine::Texture2D> kept = texture;
    if (const PictureData* held = shared.Find(url)) {
        kept = held->texture;
        // A later answer's picture is nobody's.
        if (texture && texture.get() != kept.get()) Engine::Object::Destroy(texture);
    } else {
        // Add comes first because SetTexture ignores an unknown address. It also puts the entry in
        // front, so the trimming inside SetTexture drops older entries and not this one.
        shared.Add(url);
        shared.SetTexture(url, texture);
    }
    // An answer for an address this source has left fills the cache but must not replace the
    // current picture.
    if (url != _url) return;
    _isLoading = false;
    _texture = kept;
    _hasTexture = static_cast<bool>(kept);
    MarkAsChanged();
}

void DataSourceRemoteTexture::Start() {
    // Forced, because the address equals itself and would otherwise be skipped. A load already
    // running or done by a setter before the first frame is left alone.
    if (!_isLoading && !_hasTexture) SetNewUrl(_url, true);
}

void DataSourceRemoteTexture::OnDestroy() {
    _requests.clear();
    _finished.clear();
}

void DataSourceRemoteTexture::Update() { _finished.clear(); }

void DataSourceRemoteTexture::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<DataSourceRemoteTexture>(module, "Corvel.Brolt.DataBinding.DataSourceRemoteTexture")
        .Base<Binding::DataSource>()
        // The address set in data, loaded on the source's first frame.
        .Field("_url", &DataSourceRemoteTexture::_url)
        .Property("isLoading", &DataSourceRemoteTexture::isLoading)
        .Property("hasTexture", &DataSourceRemoteTexture::hasTexture)
        .Property("texture", &DataSourceRemoteTexture::texture)
        .Property("url", &DataSourceRemoteTexture::url, &DataSourceRemoteTexture::set_url)
        .Method("SetNewUrl", &DataSourceRemoteTexture::SetNewUrl)
        .Method("ForceReload", &DataSourceRemoteTexture::ForceReload);
}

}  // namespace Corvel::Brolt::DataBinding
