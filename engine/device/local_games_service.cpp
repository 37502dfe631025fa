/*
 * Imitates a sign-in and achievements service, keeping its state in memory and mirroring it to one
 * JSON file when there is a folder. SignIn, LoadAchievements and ReportProgress wrap their work in
 * closures, which Queue either runs at once or stores for OnEarlyUpdate. A closure reads the
 * sign-in state when it runs, not when it was requested, so a load requested right after a sign-in
 * in the same frame, with equal delays, sees that sign-in's result.
 */
#include "engine/device/local_games_service.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "engine/core/log.h"
#include "engine/device/local_id.h"
#include "engine/device/persistent_data_folder.h"

namespace Engine {

// Load leaves the account id empty when there is no folder, no file or a refused file; each case
// ends in a new id, saved at once so that the next start finds it.
LocalGamesService::LocalGamesService(PersistentDataFolder* folder) : folder_(folder) {
    Load();
    if (accountId_.empty()) {
        accountId_ = NewLocalId();
        Save();
    }
}

void LocalGamesService::Load() {
    if (folder_ == nullptr || !folder_->Exists(kFileName)) return;
    std::optional<std::string> text = folder_->ReadAllText(kFileName);
    bool good = false;
    if (text && text->size() <= kMaxFileSize) {
        rapidjson::Document doc;
        doc.Parse(text->data(), text->size());
        if (!doc.HasParseError() && doc.IsObject() && doc.HasMember("account") && doc["account"].IsString() &&
            doc["account"].GetStringLength() > 0) {
            good = true;
            // Entries are collected here first, so a bad one halfway through leaves the members
            // untouched. Only the account is required: a file without the other two keys loads as
            // no achievements and not remembered.
            std::vector<Achievement> loaded;
            if (doc.HasMember("achievements")) {
                const auto& list = doc["achievements"];
                if (!list.IsObject() || list.MemberCount() > kMaxAchievements) good = false;
                for (auto it = list.MemberBegin(); good && it != list.MemberEnd(); ++it) {
                    if (!it->value.IsNumber() || !std::isfinite(it->value.GetDouble())) {
                        good = false;
                        break;
                    }
                    loaded.push_back({it->name.GetString(), it->value.GetDouble()});
                }
            }
            if (doc.HasMember("signedIn") && !doc["signedIn"].IsBool()) good = false;
            if (good) {
                accountId_ = doc["account"].GetString();
                remembered_ = doc.HasMember("signedIn") && doc["signedIn"].GetBool();
                achievements_ = std::move(loaded);
            }
        }
    }
    if (good) return;
    // A failed read, an oversized file, a parse error and a wrong field all end here. The file
    // must move before the constructor saves a new account under the same name, which would
    // overwrite it. With the error_code overload a failed rename does not throw.
    const std::filesystem::path file = folder_->GetFullPath(kFileName);
    std::error_code error;
    std::filesystem::rename(file, file.string() + ".bad", error);
    Log::Warning("The games service's file cannot be read; it was moved aside to " + file.filename().string() +
                 ".bad and the local account starts fresh");
}

// Rewrites the whole file from memory. A failed write is only logged, and the state in memory
// stays in force.
void LocalGamesService::Save() {
    if (folder_ == nullptr) return;
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("account");
    writer.String(accountId_.c_str(), static_cast<rapidjson::SizeType>(accountId_.size()));
    writer.Key("signedIn");
    writer.Bool(remembered_);
    writer.Key("achievements");
    writer.StartObject();
    for (const Achievement& a : achievements_) {
        writer.Key(a.id.c_str(), static_cast<rapidjson::SizeType>(a.id.size()));
        writer.Double(a.percentCompleted);
    }
    writer.EndObject();
    writer.EndObject();
    if (!folder_->WriteAllText(kFileName, std::string_view(buffer.GetString(), buffer.GetSize())))
        Log::Warning("The games service's file could not be written");
}

void LocalGamesService::Initialize(bool) {}

// The delay is fixed when the answer is queued. While answers are held even a delay of 0 is
// queued, and the first pass after the release delivers it.
void LocalGamesService::Queue(std::function<void()> deliver) {
    if (answerDelayFrames <= 0 && !held_) {
        deliver();
        return;
    }
    answers_.push_back({answerDelayFrames, std::move(deliver)});
}

void LocalGamesService::OnEarlyUpdate() {
    if (held_) return;
    // Count this frame for every queued answer, then deliver the due ones in order. A
    // callback may queue more; those wait for their own frames.
    std::vector<std::function<void()>> due;
    for (Answer& answer : answers_) --answer.framesLeft;
    // Only the front is examined, which keeps request order across different delays. With 3 frames
    // left in front and 1 behind it, the counters go 2 and 0, 1 and -1, 0 and -2, and both run in
    // the third pass.
    while (!answers_.empty() && answers_.front().framesLeft <= 0) {
        due.push_back(std::move(answers_.front().deliver));
        answers_.pop_front();
    }
    for (auto& deliver : due) deliver();
}

void LocalGamesService::SignIn(bool interactive, SignInDone done) {
    signIns_.push_back({interactive});
    // The failure is taken at the call, so it hits this request and not a later one. The separate
    // flag lets a failure carry an empty text.
    const bool fail = failSignIn_;
    std::string error = std::move(failNextSignIn_);
    failSignIn_ = false;
    failNextSignIn_.clear();
    Queue([this, interactive, fail, error = std::move(error), done = std::move(done)] {
        bool success = false;
        std::string text = error;
        if (!fail) {
            if (interactive) {
                success = true;
                if (!remembered_) {
                    remembered_ = true;
                    Save();
                }
            } else if (remembered_) {
                success = true;
            } else {
                text = "No remembered sign-in";
            }
        }
        // A failed attempt also ends a session that was signed in. The remembered flag stays, so a
        // later silent sign-in can still succeed.
        signedIn_ = success;
        if (done) done(success, success ? std::string() : text);
    });
}

void LocalGamesService::SignOut() {
    signedIn_ = false;
    if (remembered_) {
        remembered_ = false;
        Save();
    }
}

void LocalGamesService::LoadAchievements(LoadDone done) {
    const bool fail = failNextLoad_;
    failNextLoad_ = false;
    Queue([this, fail, done = std::move(done)] {
        if (!done) return;
        // A failure answers nullopt; a signed-in player without achievements gets an empty list.
        if (fail || !signedIn_) {
            done(std::nullopt);
        } else {
            done(achievements_);
        }
    });
}

void LocalGamesService::ReportProgress(const std::string& id, double percent, ReportDone done) {
    reports_.push_back({id, percent});
    const bool fail = failNextReport_;
    failNextReport_ = false;
    Queue([this, id, percent, fail, done = std::move(done)] {
        // NaN must stop here: clamp would pass it through, and the JSON writer cannot write it.
        // Infinity fails too instead of becoming 100.
        const bool success = !fail && signedIn_ && std::isfinite(percent);
        if (success) {
            const double value = std::clamp(percent, 0.0, 100.0);
            auto it = std::find_if(achievements_.begin(), achievements_.end(),
                                   [&](const Achievement& a) { return a.id == id; });
            // A first report of 150 is stored as 100. With 40 stored, a report of 30 still
            // succeeds but changes nothing and writes no file.
            if (it == achievements_.end()) {
                achievements_.push_back({id, value});
                Save();
            } else if (value > it->percentCompleted) {
                it->percentCompleted = value;
                Save();
            }
        }
        if (done) done(success);
    });
}

void LocalGamesService::ShowAchievements() { screensShown_.push_back("achievements"); }

double LocalGamesService::storedPercent(const std::string& id) const {
    for (const Achievement& a : achievements_)
        if (a.id == id) return a.percentCompleted;
    return 0;
}

}  // namespace Engine
