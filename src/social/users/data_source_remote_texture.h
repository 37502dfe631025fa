#pragma once

#include <memory>
#include <string>
#include <vector>

#include "binding/data_source.h"
#include "engine/core/ref.h"

namespace Engine {
class Texture2D;
namespace Net {
class WebRequest;
}  // namespace Net
namespace Reflect {
class Module;
}  // namespace Reflect
}  // namespace Engine

namespace Corvel::Brolt {
class PictureLru;
}  // namespace Corvel::Brolt

namespace Corvel::Brolt::DataBinding {

// A picture from an address, for binding: loads through the process-wide cache (only
// addresses the picture policy allows, with the player picture caps) and remembers
// failures, so a reload of a failed address asks nothing.
class DataSourceRemoteTexture : public Binding::DataSource {
public:
    bool isLoading() const { return _isLoading; }
    bool hasTexture() const { return _hasTexture; }
    const Engine::Ref<Engine::Texture2D>& texture() const { return _texture; }
    const std::string& url() const { return _url; }
    void set_url(const std::string& value) { SetNewUrl(value, false); }

    // A new address (or `forceReload`): stored, then ForceReload.
    void SetNewUrl(const std::string& url, bool forceReload);
    // Forgets the picture and loads the address again (from the cache when it is there).
    void ForceReload();
    void LoadTexture(const std::string& url);

    // The addresses every source shares, with their pictures or remembered failures.
    static PictureLru& cache();
    // Forgets the shared cache (tests, a new player context).
    static void ResetCache();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Start() override;
    void OnDestroy() override;
    void Update() override;

private:
    void Finished(const std::string& url, Engine::Net::WebRequest& request);
    void HandleTexture(const std::string& url, const Engine::Ref<Engine::Texture2D>& texture);

    std::string _url;
    bool _isLoading = false;
    bool _hasTexture = false;
    Engine::Ref<Engine::Texture2D> _texture;
    // Every download still running: an older address's answer still fills the shared cache.
    std::vector<std::shared_ptr<Engine::Net::WebRequest>> _requests;
    std::vector<std::shared_ptr<Engine::Net::WebRequest>> _finished;
};

}  // namespace Corvel::Brolt::DataBinding
