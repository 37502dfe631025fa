/*
 * Sends web requests built from a server, a path and a set of arguments, and fetches pictures
 * through a memory and a disk cache. Get and Post end in Execute, which starts a waiting routine;
 * ExecuteCallback then fills the result fields, runs the caller's callback and raises isDone.
 * Those fields describe one request at a time, so a second request on the same object overwrites
 * the first one's outcome. Objects must be owned by a shared_ptr, because Execute and GetTexture
 * take a shared reference to themselves.
 */
#include "server/web.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/log.h"
#include "engine/core/player_context.h"
#include "engine/core/time.h"
#include "engine/device/device.h"
#include "engine/device/device_services.h"
#include "engine/device/file_utils.h"
#include "engine/device/persistent_data_folder.h"
#include "engine/lang/date_time.h"
#include "engine/lang/hash.h"
#include "engine/net/web_request.h"
#include "engine/render/texture2d.h"
#include "server/log_redaction.h"

namespace Corvel {

using Engine::Net::WebRequest;
using Engine::Net::WebRequestOptions;

namespace {

// Used both for the absolute path that is read and for the relative name that is written, so the
// two have to stay in step.
constexpr std::string_view kCacheFolder = "textures";

}  // namespace

Web::Web(std::string server, std::string path) : server(std::move(server)), path(std::move(path)) {}

Web::~Web() = default;

// The slash is added here, so server "s" and path "p" start the address as "s/p". GetTexture uses
// the whole result as its cache key, so an argument that changes the address makes a separate
// picture.
std::string Web::ComposeUri() const {
    std::vector<std::pair<std::string, std::string>> query;
    query.reserve(static_cast<size_t>(arguments_.Count()));
    for (const auto& [key, value] : arguments_) query.emplace_back(key, value.ToString());
    return Engine::Net::ComposeQueryUrl(server + "/" + path, query);
}

Engine::RoutineHandle Web::Get(Engine::Behaviour& context, Completed completed) {
    return Send(context, std::move(completed), false);
}

Engine::RoutineHandle Web::Send(Engine::Behaviour& context, Completed completed, bool picture) {
    const std::string url = ComposeUri();
    // The query string carries the arguments, so the address is logged only in redacted form.
    if (debugLog) Engine::Log::Info(Server::LogRedaction::Url(url));
    return Execute(context, WebRequest::Get(url, picture ? WebRequestOptions::Picture() : WebRequestOptions{}),
                   std::move(completed));
}

Engine::RoutineHandle Web::Post(Engine::Behaviour& context, Completed completed) {
    const std::string url = server + "/" + path;
    Engine::Net::WebForm form;
    std::string logged = Server::LogRedaction::Url(url);
    for (const auto& [key, value] : arguments_) {
        // Byte arrays go in as binary parts and 32-bit integers as numbers; every other kind,
        // including wider integers, is sent as its text.
        if (value.Is<std::vector<uint8_t>>()) {
            const auto& bytes = value.As<std::vector<uint8_t>>();
            form.AddBinaryData(key, std::string(bytes.begin(), bytes.end()));
        } else if (value.Kind() == Engine::AnyKind::Int32) {
            form.AddField(key, value.As<int32_t>());
        } else {
            form.AddField(key, value.ToString());
        }
        if (debugLog) {
            // The key, not the value, decides whether a value is masked in the log.
            logged +=
                "\n" + key + ":" +
                (Server::LogRedaction::IsSecretKey(key) ? std::string(Server::LogRedaction::kMask) : value.ToString());
        }
    }
    if (debugLog) Engine::Log::Info(logged);
    return Execute(context, WebRequest::Post(url, form), std::move(completed));
}

Engine::RoutineHandle Web::Execute(Engine::Behaviour& context, std::unique_ptr<WebRequest> request,
                                   Completed completed) {
    // The previous outcome is cleared before the wait begins; text and texture keep their old
    // values until ExecuteCallback replaces them.
    query.reset();
    isTimeout = false;
    error.clear();
    hash.reset();
    isDone = false;
    std::shared_ptr<WebRequest> running(std::move(request));
    // The routine holds this Web and the request: the callback may drop every other holder.
    auto then = [self = shared_from_this(), running, completed = std::move(completed)](bool timedOut) {
        self->ExecuteCallback(running, timedOut, completed);
    };
    return context.StartRoutine(C_Wait(running, timeout, std::move(then)));
}

Engine::Routine Web::C_Wait(std::shared_ptr<WebRequest> request, float timeout,
                            std::function<void(bool timedOut)> then) {
    bool timedOut = false;
    // Zero or a negative timeout means waiting without limit, and such a wait never reports a
    // time-out.
    if (timeout <= 0) {
        while (!request->isDone()) co_yield nullptr;
    } else {
        // Real time, not game time: a paused game (time scale 0) must still time out.
        const double deadline = Engine::Time::realtimeSinceStartupAsDouble() + timeout;
        while (Engine::Time::realtimeSinceStartupAsDouble() <= deadline && !request->isDone()) co_yield nullptr;
        // Judged by the clock alone. With a start at 100 and a timeout of 5, a request seen done
        // at 104.9 is in time, but one first seen done at 105.2 counts as timed out.
        timedOut = Engine::Time::realtimeSinceStartupAsDouble() > deadline;
    }
    then(timedOut);
}

void Web::ExecuteCallback(const std::shared_ptr<WebRequest>& request, bool timedOut, const Completed& completed) {
    query = request;
    isTimeout = timedOut;
    error = request->error();
    // A body is kept only from a request that ended in time and without error, so a failure
    // doesn't show the previous reply's text or picture.
    if (error.empty() && !timedOut) {
        text = request->text();
        texture = request->texture();
    } else {
        text.clear();
        texture = {};
    }
    hash = text.empty() ? nullptr : Json::Hash::FromString(text);
    // A reply can arrive intact and still report a failure in its own body; that text then becomes
    // the error. A JSON null in the field counts as no error, and text and hash stay readable
    // either way.
    if (error.empty() && hash) {
        const Engine::Any* replyError = hash->Get(ERROR);
        if (replyError != nullptr && !replyError->IsNull()) error = replyError->ToString();
    }
    const std::string url = Server::LogRedaction::Url(request->url());
    if (timedOut && debugError) Engine::Log::Error("Timeout on " + url);
    if (!error.empty()) {
        if (debugError) Engine::Log::Error("Error on " + url + ": " + error);
        query.reset();
    } else if (timedOut) {
        query.reset();
    } else if (debugLog) {
        // A JSON reply is logged through the masking of secret values.
        Engine::Log::Info(hash ? Server::LogRedaction::Text(*hash) : text);
    }
    // With skipOnError set, a failed or late request never reaches the callback; otherwise the
    // callback runs and has to look at error and isTimeout itself.
    if ((!timedOut && error.empty()) || !skipOnError) {
        if (completed) completed(*this);
    }
    // Raised after the callback, so code polling isDone finds the callback's effects in place.
    isDone = true;
}

void Web::GetTexture(Engine::Behaviour& context, TextureCompleted completed) {
    if (debugLog) Engine::Log::Info("GetTexture");
    context.StartRoutine(
        C_GetTexture(shared_from_this(), Engine::Ref<Engine::Behaviour>(&context), ComposeUri(), std::move(completed)));
}

// The parameters are taken by value because the routine outlives the call that started it;
// references could dangle after the first yield.
Engine::Routine Web::C_GetTexture(std::shared_ptr<Web> self, Engine::Ref<Engine::Behaviour> context, std::string url,
                                  TextureCompleted completed) {
    Engine::Ref<Engine::Texture2D> answer;
    // An entry may hold an empty texture, stored after a failed download. It leaves the answer
    // empty, skips the disk and goes on to the network.
    if (const Engine::Ref<Engine::Texture2D>* entry = TextureCache().Find(url)) {
        answer = *entry;
    } else {
        const std::filesystem::path file = GetFilePath(url);
        std::error_code ignored;
        if (std::filesystem::is_regular_file(file, ignored)) {
            std::shared_ptr<WebRequest> load =
                WebRequest::LoadFile("file://" + file.string(), WebRequestOptions::Picture());
            bool timedOut = false;
            // The nested wait runs inside this routine, so `timedOut` outlives it.
            co_yield C_Wait(load, self->timeout, [&timedOut](bool value) { timedOut = value; });
            // A load that finished is accepted even if the clock ran out in the same frame. A
            // failed one is logged, and the picture is then requested from the network.
            if (load->error().empty() && (load->isDone() || !timedOut)) {
                answer = load->texture();
            } else {
                Engine::Log::Error(load->error().empty() ? std::string("Timeout") : load->error());
            }
        }
    }
    if (answer) {
        if (completed) completed(answer);
        co_return;
    }
    // The context may have been destroyed during the file wait; nothing is sent then, and the
    // callback isn't called.
    if (!context) co_return;
    self->Send(
        *context,
        [url, completed](Web& web) {
            CachePut(url, web.texture);
            if (completed) completed(web.texture);
        },
        true);
}

std::filesystem::path Web::GetDirectory() { return Engine::PersistentData::path() / std::string(kCacheFolder); }

// The hash depends only on the address, so a later run finds the same file; another hash would
// leave the saved pictures unreachable. The signed cast can give a leading minus: a hash with all
// bits set becomes "-1.png".
std::string Web::GetFileName(std::string_view url) {
    return std::to_string(static_cast<int64_t>(Engine::Hashing::Fnv1a64(url))) + ".png";
}

std::filesystem::path Web::GetFilePath(std::string_view url) {
    const std::filesystem::path folder = GetDirectory();
    std::error_code ignored;
    // A failure is ignored here, as the later lookup or write on the path will fail by itself.
    Engine::FileUtils::MakePrivateFolder(folder, ignored);
    return folder / GetFileName(url);
}

void Web::CachePut(const std::string& url, const Engine::Ref<Engine::Texture2D>& texture) {
    // Stored even when empty, whereas only a real picture goes on to disk.
    TextureCache()[url] = texture;
    if (!texture) return;
    // Called for its side effect of creating the folder; the path itself isn't needed.
    GetFilePath(url);
    const std::string name = std::string(kCacheFolder) + "/" + GetFileName(url);
    const std::vector<uint8_t> png = texture->EncodeToPNG();
    Engine::PersistentDataFolder& folder = Engine::PlayerContext::Require().device().dataFolder();
    // Each file is replaced whole (temporary file, then rename): a crash leaves the old
    // picture or the new one, never a part of one.
    if (!folder.WriteAllText(name, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()))) return;
    // Written only once the picture has been saved, and holds the time of saving in ticks.
    folder.WriteAllText(name + ".inf", std::to_string(Engine::DateTime::Now().Ticks()));
}

// Clears memory only; pictures on disk stay and are loaded again on the next request.
void Web::ResetCache() { TextureCache().Clear(); }

Engine::Dictionary<std::string, Engine::Ref<Engine::Texture2D>>& Web::TextureCache() {
    // One cache for all Web objects, built on first use and therefore independent of the order in
    // which other statics are set up.
    static Engine::Dictionary<std::string, Engine::Ref<Engine::Texture2D>> cache;
    return cache;
}

}  // namespace Corvel
