/*
 * Moves the game from one scene to the next, one load at a time, and keeps a stack of visited
 * scenes with the JSON state saved for each. LoadScene, LoadPrevScene and LoadStack all end in
 * StartLoadScene, which refuses unless the state is Ready and then runs C_LoadScene across several
 * frames, raising the scene events on the way. What differs between them is how the stack is
 * treated: a forward load saves and pushes, a step back pops, a restore finds the stack already
 * filled. SceneObject listens to SceneHide to rebuild its runtime root, and runs the scene's
 * initialisers in time slices.
 */
#include "app/scenes/scenes.h"

#include <algorithm>
#include <exception>
#include <string>
#include <utility>

#include "app/db/db_resources.h"
#include "app/db/json_db_item_utils.h"
#include "core/debuggable_utils.h"
#include "core/extra/game_extra_utils.h"
#include "core/jobs/common_utils.h"
#include "core/json/hash.h"
#include "core/json/json_values_utils.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_node.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/lang/format.h"
#include "engine/lang/number_text.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/reflect/module.h"
#include "engine/resources/resource_request.h"
#include "engine/resources/resources.h"
#include "engine/resources/scene_load_operation.h"
#include "utility/scene/engine_object_utils.h"
#include "utility/scene/transform_utils.h"

namespace Corvel {

namespace {

// Text for the log lines. The switch has no default label, so a compiler that checks enum switches
// can report a state added later without a name here.
const char* StateName(SceneState state) {
    switch (state) {
        case SceneState::PreLoading:
            return "PreLoading";
        case SceneState::Loading:
            return "Loading";
        case SceneState::PostLoading:
            return "PostLoading";
        case SceneState::Ready:
            return "Ready";
    }
    // Reached for a value outside the enumerators, which a cast can produce.
    return "?";
}

// Raises `event` handler by handler for a load: a handler that throws is logged with what
// it was doing and the others still run, so the load always goes on to its end. The scene's
// name is a copy: a handler may change or destroy what it came from.
template <typename... E, typename... A>
void RaiseGuarded(const Engine::Ref<Engine::Object>& context, const std::string scene, const char* name,
                  const Engine::Event<E...>& event, const A&... args) {
    for (const auto& handler : event.GetInvocationList()) {
        try {
            // The arguments are passed on as they are and not moved, because the next handler
            // needs them as well.
            handler.Invoke(args...);
        } catch (const std::exception& error) {
            Engine::Log::Write(Engine::LogType::Exception,
                               Engine::Format("{0} handler failed for scene {1}: {2}", name, scene, error.what()),
                               context);
        } catch (...) {
            Engine::Log::Write(
                Engine::LogType::Exception,
                Engine::Format("{0} handler failed for scene {1}: a non-standard exception", name, scene), context);
        }
    }
}

// Runs its action when it goes: in a routine, also when the routine is dropped early.
template <typename F>
class OnExit {
public:
    explicit OnExit(F action) : action_(std::move(action)) {}
    // The action must not throw: destructors are noexcept by default, so an exception leaving this
    // one would end the program.
    ~OnExit() { action_(); }
    // A copy would run the action a second time.
    OnExit(const OnExit&) = delete;
    OnExit& operator=(const OnExit&) = delete;

private:
    F action_;
};

// Steps a caller's routine as part of a load, passing its waits on; a throw from it (or
// from a routine it yields, guarded the same way) is logged and ends it alone, and the
// load goes on.
Engine::Routine C_Guarded(Engine::Routine routine, std::string what, Engine::Ref<Engine::Object> context) {
    for (;;) {
        bool more = false;
        bool failed = false;
        std::string reason;
        // The try holds just the step itself. The result leaves it in flags, and the text is
        // copied since the exception object may be gone once its handler ends. A co_yield is not
        // allowed inside a handler, so all waiting is done further down.
        try {
            more = routine.MoveNext();
        } catch (const std::exception& error) {
            failed = true;
            reason = error.what();
        } catch (...) {
            failed = true;
            reason = "a non-standard exception";
        }
        if (failed) {
            Engine::Log::Write(Engine::LogType::Exception, what + " failed: " + reason, context);
            co_return;
        }
        if (!more) co_return;
        Engine::Yield step = routine.TakeCurrent();
        if (step.kind() == Engine::Yield::Kind::Routine) {
            // The nested routine gets the same guard and the same description, so its failure is
            // logged under the outer routine's name. The outer routine then takes its next step as
            // if the nested one had finished.
            co_yield C_Guarded(step.TakeRoutine(), what, context);
        } else {
            co_yield std::move(step);
        }
    }
}

}  // namespace

void Scenes::Awake() {
    // When the check refuses this instance, nothing below is set up and the state is not made
    // Ready here.
    if (!Brolt::GameExtraUtils::CheckGlobalInstance(this, _instance)) return;
    const std::string activeName = Engine::SceneManager::GetActiveScene().name();
    _currentSceneInfo = DB::DBList::GetItem<SceneInfo>(activeName);
    // The main scene goes below the current one, so that a game started directly in another
    // stacked scene still has somewhere to go back to: with main scene M and current scene B the
    // stack becomes [M, B].
    if (_currentSceneInfo != _mainScene) PushElement(_mainScene);
    if (!_currentSceneInfo) {
        DebuggableUtils::LogWarningFormat(*this, "Current scene is not SceneInfo: \"{0}\"", activeName);
    } else {
        PushElement(_currentSceneInfo);
        if (_currentSceneInfo->sceneIsTemplate) {
            // A template scene's content is an object cloned into the active scene. The handle is
            // kept so that the next load can destroy it.
            _currentSceneTemplate =
                Utils::EngineObjectUtils::Clone(DB::DBUtils::LoadTemplate(_currentSceneInfo.get()),
                                                Engine::Vector3::zero, Engine::Quaternion::identity);
        }
    }
    // Set even when the active scene has no SceneInfo: loads are accepted from here on, and with
    // no current scene C_LoadScene takes the path that loads an engine scene.
    _sceneState = SceneState::Ready;
}

Engine::RoutineHandle Scenes::LoadScene(const Engine::Ref<SceneInfo>& sceneInfo) {
    return StartLoadScene(sceneInfo, {}, {}, {}, false, false, {});
}

Engine::RoutineHandle Scenes::LoadScene(const Engine::Ref<SceneInfo>& sceneInfo, Engine::Routine preHide,
                                        Engine::Routine preShow, Engine::Routine preReady,
                                        std::vector<Engine::Any> args) {
    return StartLoadScene(sceneInfo, std::move(preHide), std::move(preShow), std::move(preReady), false, false,
                          std::move(args));
}

Engine::RoutineHandle Scenes::LoadPrevScene() { return LoadPrevScene({}, {}, {}); }

Engine::RoutineHandle Scenes::LoadPrevScene(Engine::Routine preHide, Engine::Routine preShow,
                                            Engine::Routine preReady) {
    // Looked up while the stack is still whole; the entry of the scene being left is popped later,
    // in C_LoadScene, because isBack is passed as true.
    const Engine::Ref<SceneInfo> prev = prevScene();
    if (!prev) {
        DebuggableUtils::LogError(*this, "No prev scene");
        return {};
    }
    return StartLoadScene(prev, std::move(preHide), std::move(preShow), std::move(preReady), true, false, {});
}

// The state is tested before the argument, so a null scene given during a load is logged and gets
// an empty handle, while one given in the Ready state throws. The routines and arguments move into
// a shared block that C_LoadScene keeps alive for its whole run.
Engine::RoutineHandle Scenes::StartLoadScene(const Engine::Ref<SceneInfo>& sceneInfo, Engine::Routine preHide,
                                             Engine::Routine preShow, Engine::Routine preReady, bool isBack,
                                             bool restore, std::vector<Engine::Any> args) {
    if (_sceneState != SceneState::Ready) {
        DebuggableUtils::LogError(*this, "Some scene already loading");
        return {};
    }
    if (!sceneInfo) throw Engine::ArgumentNullException("sceneInfo");
    auto loading = std::make_shared<SceneLoadingData>();
    loading->info = sceneInfo;
    loading->preHide = std::move(preHide);
    loading->preShow = std::move(preShow);
    loading->preReady = std::move(preReady);
    loading->args = std::move(args);
    loading->isBack = isBack;
    loading->restore = restore;
    return StartRoutine(C_LoadScene(std::move(loading)));
}

// A stacked current scene is itself the top entry, so the one before it is second from the end:
// with [A, B] and B current the result is A. A scene with `stack` off has no entry of its own, so
// with [A, B] and such a scene current the result is the top, B. With too few entries the result
// is empty.
Engine::Ref<SceneInfo> Scenes::prevScene() const {
    const size_t count = _stackElements.size();
    if (!_currentSceneInfo || _currentSceneInfo->stack) {
        return count >= 2 ? _stackElements[count - 2]->info : Engine::Ref<SceneInfo>();
    }
    return count >= 1 ? _stackElements[count - 1]->info : Engine::Ref<SceneInfo>();
}

bool Scenes::PushElement(const Engine::Ref<SceneInfo>& info) {
    StackElement element;
    return PushElement(info, element);
}

// Leaves `element` empty and returns false when nothing is added: for a null scene, one with
// `stack` off, or the scene already on top, which keeps its entry and saved data. Just the top is
// compared, so while IsStacked() holds, pushing A on [A, B] gives [A, B, A].
bool Scenes::PushElement(const Engine::Ref<SceneInfo>& info, StackElement& element) {
    element = {};
    if (!info || !info->stack) return false;
    const StackElement top = PopElement(false);
    if (top && top->info == info) return false;
    element = std::make_shared<StackElementData>();
    element->info = info;
    element->data = std::make_shared<Json::Hash>();
    _stackElements.push_back(element);
    return true;
}

// With `remove` false this is a look at the top. The stack is left alone and the result is empty
// when it has no entries or IsStacked() is false.
Scenes::StackElement Scenes::PopElement(bool remove) {
    if (_stackElements.empty() || !IsStacked()) return {};
    StackElement top = _stackElements.back();
    if (remove) _stackElements.pop_back();
    return top;
}

Scenes::StackElement Scenes::CheckedTop() {
    StackElement top = PopElement(false);
    if (!top) {
        DebuggableUtils::LogError(*this, "no data in stack");
        return {};
    }
    // Keeps one scene's state from being written into, or read from, the entry of another.
    if (top->info != _currentSceneInfo) {
        DebuggableUtils::LogError(*this, "uncorrect data for scene");
        return {};
    }
    return top;
}

void Scenes::SaveCurrentSceneState() {
    if (!IsStacked()) return;
    // The local copy of the shared pointer keeps the entry alive while handlers run, even if one
    // of them changes the stack.
    const StackElement top = CheckedTop();
    if (!top) return;
    DebuggableUtils::Log(*this, "Save scene state ", Engine::Ref<Engine::Object>(_currentSceneInfo.get()));
    // Handlers fill the "scene" child of the entry's data. LoadCurrentSceneState hands out the
    // child under the same key, so the two must stay in step.
    RaiseGuarded(Engine::Ref<Engine::Object>(this), _currentSceneInfo->name(), "SceneSaveData", SceneSaveData,
                 Json::JsonValuesUtils::GetChildOrCreate<Json::Hash>(top->data, "scene"));
}

void Scenes::LoadCurrentSceneState() {
    if (!IsStacked()) return;
    const StackElement top = CheckedTop();
    if (!top) return;
    DebuggableUtils::Log(*this, "Load scene state ", Engine::Ref<Engine::Object>(_currentSceneInfo.get()));
    RaiseGuarded(Engine::Ref<Engine::Object>(this), _currentSceneInfo->name(), "SceneLoadData", SceneLoadData,
                 Json::JsonValuesUtils::GetChildOrCreate<Json::Hash>(top->data, "scene"));
}

// Writes each entry under its position, bottom first: [A, B] gives key "0" for A and "1" for B.
// SceneSaveData is not raised here, so the current scene's state is as recent as the last
// SaveCurrentSceneState.
void Scenes::SaveStack(Json::Hash& data) const {
    data.Clear();
    for (size_t i = 0; i < _stackElements.size(); ++i) {
        const StackElement& element = _stackElements[i];
        auto entry = std::make_shared<Json::Hash>();
        DB::JsonDBItemUtils::Set(entry, "sceneInfo", element->info.get());
        entry->SetValue("sceneData", std::shared_ptr<Json::JsonObject>(element->data));
        data.SetValue(std::to_string(i), std::shared_ptr<Json::JsonObject>(entry));
    }
}

Engine::RoutineHandle Scenes::LoadStack(const Json::Hash& data) {
    if (_sceneState != SceneState::Ready) {
        DebuggableUtils::LogError(*this, "Some scene already loading");
        return {};
    }
    // Read and check everything before anything changes: a bad entry leaves the stack as it is.
    std::vector<std::pair<int32_t, StackElement>> entries;
    for (const auto& [key, value] : data) {
        int32_t index = 0;
        if (!Engine::Number::TryParse(key, index)) {
            DebuggableUtils::LogErrorFormat(*this, "Saved scene stack: key \"{0}\" is not an index", key);
            return {};
        }
        const Json::JsonObjectPtr entry = Json::ToJsonObjectPtr(value);
        if (!entry) {
            DebuggableUtils::LogErrorFormat(*this, "Saved scene stack: entry {0} is not an object", key);
            return {};
        }
        auto element = std::make_shared<StackElementData>();
        element->info = DB::JsonDBItemUtils::GetDBItem<SceneInfo>(entry, "sceneInfo");
        if (!element->info) {
            DebuggableUtils::LogErrorFormat(*this, "Saved scene stack: entry {0} names no scene", key);
            return {};
        }
        // The state is optional: an entry without "sceneData", or with something there that is not
        // an object, gets an empty hash and is still accepted.
        const Json::JsonObjectPtr sceneData =
            Json::ToJsonObjectPtr(entry->Get("sceneData") ? *entry->Get("sceneData") : Engine::Any());
        element->data = sceneData ? Json::Hash::FromOther(*sceneData) : std::make_shared<Json::Hash>();
        entries.emplace_back(index, std::move(element));
    }
    // C_LoadStack takes the last element, which an empty vector does not have.
    if (entries.empty()) {
        DebuggableUtils::LogError(*this, "Saved scene stack is empty");
        return {};
    }
    // The order comes from the numbers, not from the text or the order of reading: keys "10", "2"
    // and "0" become 0, 2, 10, whereas as text "10" would come before "2". Gaps do no harm, since
    // just the order is kept, and equal indices stay as read.
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<StackElement> elements;
    elements.reserve(entries.size());
    for (auto& entry : entries) elements.push_back(std::move(entry.second));
    return StartRoutine(C_LoadStack(std::move(elements)));
}

Engine::Routine Scenes::C_LoadStack(std::vector<StackElement> elements) {
    // Taken before the move on the next line empties `elements`.
    Engine::Ref<SceneInfo> last = elements.back()->info;
    _stackElements = std::move(elements);
    // The restore flag makes C_LoadScene neither save the scene being left nor push the target, as
    // its entry is already on top.
    Engine::RoutineHandle load = StartLoadScene(last, {}, {}, {}, false, true, {});
    // An empty handle means that the load was refused, which leaves nothing to wait for.
    if (load) co_yield load;
}

void Scenes::UpdateLoadingPercent(float sceneProgress, float clearProgress, bool needClearAssets) {
    const float value = needClearAssets
                            ? LoadSceneMaxProgress * sceneProgress + ResourceClearMaxProgress * clearProgress
                            : (LoadSceneMaxProgress + SceneObjectsMaxProgress) * sceneProgress;
    // A lower value is logged and dropped, so the figure does not run backwards within a load; an
    // equal one passes, which lets callers report the same point twice.
    if (value < _loadingProgress) {
        DebuggableUtils::LogWarning(*this, "Decreased scene loading progress");
        return;
    }
    _loadingProgress = value;
}

// Every call out (events, caller routines, scene loads) may destroy the loader; `self`
// is tested after each, and the routine ends quietly when it has gone.
Engine::Routine Scenes::C_LoadScene(std::shared_ptr<SceneLoadingData> loading) {
    const Engine::Ref<Scenes> self(this);
    const Engine::Ref<SceneInfo> target = loading->info;
    const float startedAt = Engine::Time::realtimeSinceStartup();
    auto setState = [this, &target](SceneState state) {
        _sceneState = state;
        DebuggableUtils::LogFormat(*this, "Scene {0} state: {1}", target->name(), StateName(state));
    };
    // Has to come before the first progress report: the last load ended at 1, and lower values
    // would be dropped as a decrease.
    _loadingProgress = 0.0f;
    setState(SceneState::PreLoading);

    // What a failed load puts back.
    StackElement popped;
    // A load the engine cuts short (a throw from it, the routine stopped) ends as a failed
    // load does: Ready again, the stack as it was while the scene had not changed. Once this
    // load has made the loader Ready, a later state belongs to the next load.
    bool readied = false;
    // Declared after everything it refers to, so it is destroyed first and its references still
    // hold. Going back from B to A turns [A, B] into [A]; cut short before A becomes current, the
    // load puts B back on top. Later than that, [A] is already right for the new scene.
    const OnExit cutShort([&] {
        if (readied || !self || _sceneState == SceneState::Ready) return;
        DebuggableUtils::LogErrorFormat(*this, "Scene {0} load ended before it finished", target->name());
        if (popped && _currentSceneInfo != target) _stackElements.push_back(popped);
        setState(SceneState::Ready);
    });
    if (loading->isBack) {
        // Drops the entry of the scene being left without saving its state, and brings the
        // target's entry to the top. Nothing is popped when IsStacked() is false, as the target is
        // then on top already.
        popped = PopElement(true);
    } else if (!loading->restore) {
        SaveCurrentSceneState();
        if (!self) co_return;
    }
    // A restore load finds the saved stack already in place: its top is the state to hand
    // back, so the scene being left must not save over it.
    if (loading->preHide.IsOpen()) {
        co_yield C_Guarded(std::move(loading->preHide), "The pre-hide routine of scene " + target->name(), self);
        if (!self) co_return;
    }
    RaiseGuarded(self, target->name(), "SceneHide", SceneHide);
    if (!self) co_return;
    const float preLoadingTime = Engine::Time::realtimeSinceStartup() - startedAt;
    const float loadingStartedAt = Engine::Time::realtimeSinceStartup();
    setState(SceneState::Loading);

    bool needClearAssets = true;
    const bool templateMode = target->sceneIsTemplate;
    if (_currentSceneTemplate) {
        Engine::Object::Destroy(Engine::Ref<Engine::Object>(_currentSceneTemplate.get()));
        _currentSceneTemplate = {};
        // The destroyed template goes at the end of the frame, so the load waits before it makes
        // anything new.
        co_yield nullptr;
        if (!self) co_return;
    }
    // The engine load is skipped in one case: the target is a template, there is a current scene,
    // and the shared template scene is already active. Then just the cloned content is swapped.
    // `needClearAssets` stays true on that path, so unused assets are released explicitly further
    // down.
    if (!templateMode || !_currentSceneInfo || !_templateScene ||
        Engine::SceneManager::GetActiveScene().name() != _templateScene->name()) {
        // A template target is loaded through the shared template scene; with none set, the engine
        // scene named after the target is used.
        const Engine::Ref<SceneInfo> engineScene = templateMode && _templateScene ? _templateScene : target;
        DebuggableUtils::LogFormat(*this, "Start level loading \"{0}\"", engineScene->name());
        const float levelStartedAt = Engine::Time::realtimeSinceStartup();
        needClearAssets = false;
        const std::shared_ptr<Engine::SceneLoadOperation> load =
            Engine::SceneManager::LoadSceneAsync(engineScene->name());
        while (!load->isDone()) {
            UpdateLoadingPercent(load->progress(), 0.0f, needClearAssets);
            co_yield nullptr;
            if (!self) co_return;
        }
        if (load->failed()) {
            DebuggableUtils::LogErrorFormat(*this, "Scene {0} failed to load: {1}", engineScene->name(), load->error());
            // The engine keeps the old scene when a load fails, so it stays current.
            if (popped) _stackElements.push_back(popped);
            readied = true;
            setState(SceneState::Ready);
            co_return;
        }
        DebuggableUtils::LogFormat(*this, "Finish level loading {0}; Loading time: {1} s", engineScene->name(),
                                   Engine::Time::realtimeSinceStartup() - levelStartedAt);
        co_yield nullptr;
        if (!self) co_return;
    }
    UpdateLoadingPercent(1.0f, 0.0f, needClearAssets);
    if (templateMode) {
        DebuggableUtils::Log(*this, "Create scene prefab");
        _currentSceneTemplate = Utils::EngineObjectUtils::Clone(DB::DBUtils::LoadTemplate(target.get()),
                                                                Engine::Vector3::zero, Engine::Quaternion::identity);
        co_yield nullptr;
        if (!self) co_return;
    }
    UpdateLoadingPercent(1.0f, 0.0f, needClearAssets);
    // From here on the target counts as current. This must come before the stack work below,
    // because CheckedTop compares the top entry with this field.
    _currentSceneInfo = target;
    const float loadingTime = Engine::Time::realtimeSinceStartup() - loadingStartedAt;
    const float postLoadingStartedAt = Engine::Time::realtimeSinceStartup();
    setState(SceneState::PostLoading);

    if (loading->preShow.IsOpen()) {
        co_yield C_Guarded(std::move(loading->preShow), "The pre-show routine of scene " + target->name(), self);
        if (!self) co_return;
    }
    // Raised ahead of the saved state and SceneShow, and skipped for a load without arguments, so
    // a listener cannot expect it on each load.
    if (!loading->args.empty()) {
        RaiseGuarded(self, target->name(), "SceneParams", SceneParams, loading->args);
        if (!self) co_return;
    }
    // After a step back or a restore the top entry is the target's, and its saved state goes to
    // the SceneLoadData handlers. A forward load just pushes: loading the scene already on top
    // keeps its entry but does not raise SceneLoadData.
    if (loading->isBack || loading->restore) {
        LoadCurrentSceneState();
    } else {
        PushElement(_currentSceneInfo);
    }
    if (!self) co_return;
    RaiseGuarded(self, target->name(), "SceneShow", SceneShow);
    if (!self) co_return;

    if (needClearAssets) {
        // Comes after SceneShow, so the new scene has been shown while the release runs, but the
        // loader is not Ready until it is done.
        const std::shared_ptr<Engine::AssetReleaseOperation> release = Engine::Resources::UnloadUnusedAssets();
        while (!release->isDone()) {
            UpdateLoadingPercent(1.0f, release->progress(), true);
            co_yield nullptr;
            if (!self) co_return;
        }
    }
    UpdateLoadingPercent(1.0f, 1.0f, needClearAssets);
    // Written directly, so the bar ends at exactly 1 whatever the share constants add up to.
    _loadingProgress = 1.0f;

    if (loading->preReady.IsOpen()) {
        co_yield C_Guarded(std::move(loading->preReady), "The pre-ready routine of scene " + target->name(), self);
        if (!self) co_return;
    }
    // Must be set before SceneReady is raised: a handler may start the next load, and cutShort
    // would otherwise take that load's state for an unfinished one of this load and reset it.
    readied = true;
    setState(SceneState::Ready);
    RaiseGuarded(self, target->name(), "SceneReady", SceneReady);
    if (!self) co_return;
    DebuggableUtils::LogFormat(*this, "Preloading time: {0}; loading time: {1}; postloading time: {2}", preLoadingTime,
                               loadingTime, Engine::Time::realtimeSinceStartup() - postLoadingStartedAt);
}

void Scenes::DescribeType(Engine::Reflect::Module& module) {
    namespace Reflect = Engine::Reflect;
    module.Enum<SceneState>("Corvel.SceneState")
        .Value("PreLoading", SceneState::PreLoading)
        .Value("Loading", SceneState::Loading)
        .Value("PostLoading", SceneState::PostLoading)
        .Value("Ready", SceneState::Ready);
    // The stack, the current scene and the progress are not registered here; the stack is carried
    // by SaveStack and LoadStack.
    Engine::ComponentClass<Scenes>(module, "Corvel.Scenes")
        .Base<Engine::Behaviour>()
        .Interface<IDebuggable>()
        .Field("_debugSettings", &Scenes::_debugSettings, Reflect::Private | Reflect::Stored)
        .Field("_mainScene", &Scenes::_mainScene, Reflect::Private | Reflect::Stored)
        .Field("_templateScene", &Scenes::_templateScene, Reflect::Private | Reflect::Stored)
        .Event("SceneHide", &Scenes::SceneHide)
        .Event("SceneShow", &Scenes::SceneShow)
        .Event("SceneReady", &Scenes::SceneReady)
        .Event("SceneParams", &Scenes::SceneParams)
        .Event("SceneLoadData", &Scenes::SceneLoadData)
        .Event("SceneSaveData", &Scenes::SceneSaveData);
}

// --- SceneObject ---

void SceneObject::Awake() {
    // A refused instance keeps an empty `_transform`, which makes RecreateRuntime return at once
    // when SceneHide reaches it.
    if (!Brolt::GameExtraUtils::CheckInstance(this, _instance)) return;
    _transform = Engine::Ref<Engine::Transform>(&transform());
    RecreateRuntime();
}

// SceneHide is static and outlives this component, so OnDisable has to take the handler off again.
void SceneObject::OnEnable() { Scenes::SceneHide.Add(this, &SceneObject::OnSceneHide); }
void SceneObject::OnDisable() { Scenes::SceneHide.Remove(this, &SceneObject::OnSceneHide); }

void SceneObject::OnSceneHide() { RecreateRuntime(); }

void SceneObject::RecreateRuntime() {
    if (!_transform) return;
    // Without a handle, the first direct child of that name is looked up, so that a root already
    // present under the node is the one handed to RecreateChild.
    if (!_runtimeRoot) {
        for (int32_t i = 0; i < _transform->childCount(); ++i) {
            Engine::Transform& child = _transform->GetChild(i);
            if (child.sceneNode().name() == "SceneRuntime") {
                _runtimeRoot = Engine::Ref<Engine::Transform>(&child);
                break;
            }
        }
    }
    Utils::TransformUtils::RecreateChild(*_transform, _runtimeRoot, "SceneRuntime");
}

// Objects attached here sit under the root that is recreated on SceneHide. With no SceneObject
// instance the parent passed is null.
void SceneObject::AttachToScene(Engine::Transform& t) {
    SceneObject* current = _instance.get();
    t.SetParent(current != nullptr ? current->_runtimeRoot.get() : nullptr);
}

Engine::RoutineHandle SceneObject::StartInitialization() { return StartRoutine(C_Initialization()); }

Engine::Routine SceneObject::C_Initialization() {
    const Engine::Ref<SceneObject> self(this);
    if (Scenes* loader = Scenes::instance()) DebuggableUtils::Log(*loader, "Start scene initialization");
    _loadingPercent = 0.0f;
    std::vector<ISceneInitializable*> found = sceneNode().GetComponentsInChildren<ISceneInitializable>();
    // Held by handle: an initialiser may destroy another.
    std::vector<std::pair<int32_t, Engine::Ref<Engine::Component>>> initializers;
    for (ISceneInitializable* item : found) {
        // The handle needs a Component, so an implementation that is not one is left out.
        if (auto* component = dynamic_cast<Engine::Component*>(item))
            initializers.emplace_back(item->priority(), Engine::Ref<Engine::Component>(component));
    }
    // The lowest priority runs first and equal ones keep the order in which they were found: 5,
    // -1, 5 becomes -1, 5, 5.
    std::stable_sort(initializers.begin(), initializers.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    const size_t n = initializers.size();
    float sliceStart = Engine::Time::realtimeSinceStartup();
    for (size_t i = 0; i < n; ++i) {
        // An initialiser destroyed by an earlier one gives null here and is skipped.
        auto* item = dynamic_cast<ISceneInitializable*>(initializers[i].second.get());
        if (item == nullptr) continue;
        Engine::Routine routine = item->C_Initialization();
        for (;;) {
            // Its routine runs on the initialiser: one destroyed between steps (an ordinary
            // end-of-frame Destroy) takes its routine with it.
            if (!initializers[i].second) break;
            // What the routine yields is not read: a yield is merely a point at which the slice
            // may end, and a wait it asks for is not observed.
            const bool more = routine.MoveNext();
            if (!self) co_return;
            // The slice is shared by all initialisers, so several short ones can run in one frame.
            // The time is checked between steps, so a single long step still runs to its end.
            if (Engine::Time::realtimeSinceStartup() - sliceStart >= InitializeFrameTime) {
                sliceStart = Engine::Time::realtimeSinceStartup();
                co_yield nullptr;
                if (!self) co_return;
            }
            if (!more) break;
        }
        // Counts from zero, so with four initialisers the values are 0, 0.25, 0.5 and 0.75; 1 is
        // set after the loop. With none the loop is not entered and nothing is divided by zero.
        _loadingPercent = static_cast<float>(i) / static_cast<float>(n);
    }
    if (Scenes* loader = Scenes::instance()) DebuggableUtils::Log(*loader, "Finish scene initialization");
    _loadingPercent = 1.0f;
}

void SceneObject::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<SceneObject>(module, "Corvel.SceneObject").Base<Engine::Behaviour>();
    module.Interface<ISceneInitializable>("Corvel.ISceneInitializable");
}

// Marks the whole node, not just this component, to be kept when a new scene is loaded.
void MarkAsPersistentNode::Awake() { Engine::Object::DontDestroyOnLoad(Engine::Ref<Engine::Object>(&sceneNode())); }

void MarkAsPersistentNode::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<MarkAsPersistentNode>(module, "Corvel.MarkAsPersistentNode").Base<Engine::Behaviour>();
}

}  // namespace Corvel
