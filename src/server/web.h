#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/json/hash.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/routine_handle.h"
#include "engine/lang/any.h"
#include "engine/lang/dictionary.h"

namespace Engine {
class Behaviour;
class Texture2D;
}  // namespace Engine

namespace Engine::Net {
class WebRequest;
}  // namespace Engine::Net

namespace Corvel {

// The program's one HTTP request: a server root, a path and named arguments, sent as a GET
// with a query string or as a POST form, waited for frame by frame on a behaviour's routines
// with an optional time-out, its reply parsed as a JSON object whose "error" key counts as a
// failure. Pictures go through a texture cache kept in memory for the run and on disk in the
// persistent data folder's "textures" folder.
//
// A Web is shared: make it with std::make_shared, since its running request holds it alive
// (a completion callback may drop every other reference). It may be reused for one request
// after another; it keeps the outcome of the last one until the next starts. Main thread only.
class Web : public std::enable_shared_from_this<Web> {
public:
    static constexpr std::string_view RESULT = "result";
    static constexpr std::string_view ERROR = "error";

    using Completed = std::function<void(Web& web)>;
    using TextureCompleted = std::function<void(const Engine::Ref<Engine::Texture2D>& texture)>;

    Web(std::string server, std::string path);
    ~Web();

    // The arguments; reading a missing key adds it as null, as the dictionary's indexer does.
    Engine::Any& operator[](const std::string& key) { return arguments_[key]; }
    const Engine::Dictionary<std::string, Engine::Any>& arguments() const { return arguments_; }

    // `completed(web)` runs when the request ends, unless it failed and `skipOnError` is set.
    // `context` carries the wait; destroying it drops the request and calls nothing.
    Engine::RoutineHandle Get(Engine::Behaviour& context, Completed completed);
    Engine::RoutineHandle Post(Engine::Behaviour& context, Completed completed);
    // `completed` gets the cached or downloaded picture, or none.
    void GetTexture(Engine::Behaviour& context, TextureCompleted completed);

    // `server` + "/" + `path`, then the arguments in order as "?key=value&…", the keys as
    // they are and the values' texts form URL encoded.
    std::string ComposeUri() const;
    bool hasError() const { return !error.empty(); }

    // The disk cache: the folder, and the file of an address (the folder is made when
    // missing). The file name is the 64-bit FNV-1a of the address's UTF-8 bytes as signed
    // decimal text and ".png"; beside it "<name>.inf" holds the local date-time of the save
    // in ticks.
    static std::filesystem::path GetDirectory();
    static std::filesystem::path GetFilePath(std::string_view url);
    static std::string GetFileName(std::string_view url);
    // Sets the memory entry (also to none); a texture is written to disk as PNG with its
    // ".inf", each file through a temporary file renamed over the old one.
    static void CachePut(const std::string& url, const Engine::Ref<Engine::Texture2D>& texture);
    // Forgets the memory cache (tests; a new player context).
    static void ResetCache();

    bool debugLog = false;
    bool debugError = true;
    std::string server;
    std::string path;
    bool skipOnError = false;
    // Seconds of real time; 0 or less waits until the request ends.
    float timeout = 0;

    // The outcome of the last request. `query` is kept after a success and released after a
    // failure or a time-out; `text` and `texture` are empty unless it succeeded.
    std::shared_ptr<Engine::Net::WebRequest> query;
    bool isTimeout = false;
    std::string error;
    Json::HashPtr hash;
    bool isDone = false;
    std::string text;
    Engine::Ref<Engine::Texture2D> texture;

private:
    Engine::RoutineHandle Send(Engine::Behaviour& context, Completed completed, bool picture);
    Engine::RoutineHandle Execute(Engine::Behaviour& context, std::unique_ptr<Engine::Net::WebRequest> request,
                                  Completed completed);
    void ExecuteCallback(const std::shared_ptr<Engine::Net::WebRequest>& request, bool timedOut,
                         const Completed& completed);
    // Waits for the request, with `timeout` seconds of real time when above 0, then calls
    // `then(timedOut)`. A request that ends in the frame past the deadline counts as timed out.
    static Engine::Routine C_Wait(std::shared_ptr<Engine::Net::WebRequest> request, float timeout,
                                  std::function<void(bool timedOut)> then);
    static Engine::Routine C_GetTexture(std::shared_ptr<Web> self, Engine::Ref<Engine::Behaviour> context,
                                        std::string url, TextureCompleted completed);

    static Engine::Dictionary<std::string, Engine::Ref<Engine::Texture2D>>& TextureCache();

    Engine::Dictionary<std::string, Engine::Any> arguments_;
};

}  // namespace Corvel
