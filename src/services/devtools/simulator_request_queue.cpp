/*
 * Keeps developer questions in one process-wide queue and shows the front one until an answer is
 * picked. AddRequestInternal makes sure a component exists and appends the request. Update reads
 * key releases and OnGUI reads button clicks; both run side actions through RunAction and end in
 * FinishRequest, which removes the request before its callback runs. Later requests wait their
 * turn in order. Since actions and callbacks can change the queue or destroy the component, the
 * current request is held by a shared pointer and the component is tested again after such calls.
 */
#include "services/devtools/simulator_request_queue.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/core/application.h"
#include "engine/core/component_factory.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_node.h"
#include "engine/core/time.h"
#include "engine/debug_gui/debug_gui.h"
#include "engine/debug_gui/debug_gui_style.h"
#include "engine/device/device.h"
#include "engine/math/vector2.h"
#include "engine/reflect/module.h"

#ifndef CORVEL_DEVELOPER_TOOLS
// Off unless the build defines it; requests are then refused with a logged error and never queued.
#define CORVEL_DEVELOPER_TOOLS 0
#endif

namespace Corvel::RequestSimulation {

namespace {

// Process-wide, as the requests may be queued before any scene has the component. Kept
// inside functions (internal linkage) so that a second build of this file beside the
// library, with the simulator off, shares nothing with it.
std::deque<std::shared_ptr<SimulatorRequestQueue::RequestInternal>>& Requests() {
    static std::deque<std::shared_ptr<SimulatorRequestQueue::RequestInternal>> _requests;
    return _requests;
}
Engine::Ref<SimulatorRequestQueue>& Instance() {
    static Engine::Ref<SimulatorRequestQueue> _instance;
    return _instance;
}
bool& Quit() {
    static bool _quit = false;
    return _quit;
}

constexpr Engine::KeyCode kStartKey = Engine::KeyCode::Alpha1;
constexpr float kCellWidth = 250.0f;
constexpr float kCellHeight = 50.0f;
constexpr float kBoxSize = 500.0f;
constexpr float kPressedSeconds = 0.25f;

// Entries keep the order of the names, so an entry's index is also the index given to RunAction or
// Finish.
std::vector<SimulatorRequestQueue::Entry> Entries(const std::vector<std::string>& names) {
    std::vector<SimulatorRequestQueue::Entry> entries;
    entries.reserve(names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        const Engine::KeyCode key =
            SimulatorRequestQueue::GetKeyCode(Engine::KeyCode::None, kStartKey, static_cast<int32_t>(i));
        entries.push_back({SimulatorRequestQueue::Header(key, names[i]), key});
    }
    return entries;
}

// Whether a key of this code can be pressed: codes without a name answer no key.
bool Pressable(Engine::KeyCode key) { return !Engine::KeyCodeName(key).empty(); }

}  // namespace

SimulatorRequestQueue::RequestInternal::RequestInternal(std::string text, const std::vector<std::string>& answers,
                                                        const std::vector<std::string>& actions)
    : message(std::move(text)), resultVariants(Entries(answers)), requestActions(Entries(actions)) {}

void SimulatorRequestQueue::RequestInternal::Finish(size_t index) {
    // Two answers in one frame would call the callback twice.
    if (finished_) return;
    // Set before the callback, so a callback that leads back here returns at once.
    finished_ = true;
    FinishWith(index);
}

bool SimulatorRequestQueue::available() { return CORVEL_DEVELOPER_TOOLS != 0; }

Engine::KeyCode SimulatorRequestQueue::GetKeyCode(Engine::KeyCode current, Engine::KeyCode startKey, int32_t index) {
    if (current != Engine::KeyCode::None) return current;
    // Counts up from the start key's numeric code: Alpha1 with index 2 gives Alpha3 as long as the
    // digit codes are consecutive. A long list runs past the digits into other codes, some of
    // which may have no name.
    return static_cast<Engine::KeyCode>(static_cast<int32_t>(startKey) + index);
}

std::string SimulatorRequestQueue::Header(Engine::KeyCode key, const std::string& name) {
    std::string keyName(Engine::KeyCodeName(key));
    if (keyName.empty()) {
        keyName = std::to_string(static_cast<int32_t>(key));
    } else {
        // Shortens digit keys, so Alpha1 with the name "Win" reads "[1] Win". A code without a
        // name shows its number instead, and such an entry can be picked only by its button.
        for (size_t at = keyName.find("Alpha"); at != std::string::npos; at = keyName.find("Alpha")) {
            keyName.erase(at, 5);
        }
    }
    return "[" + keyName + "] " + name;
}

std::deque<std::shared_ptr<SimulatorRequestQueue::RequestInternal>>& SimulatorRequestQueue::requests() {
    return Requests();
}

const Engine::Ref<SimulatorRequestQueue>& SimulatorRequestQueue::instance() { return Instance(); }

bool SimulatorRequestQueue::quitting() { return Quit(); }

void SimulatorRequestQueue::ResetForTests() {
    Requests().clear();
    // Drops the reference without destroying the component, so one still in a scene can be found
    // again by EnsureComponent.
    Instance() = {};
    Quit() = false;
}

void SimulatorRequestQueue::RefuseRequest() { Engine::Log::Error(kNotInBuild); }

void SimulatorRequestQueue::AddRequestInternal(std::shared_ptr<RequestInternal> request) {
    if (!available()) {
        RefuseRequest();
        return;
    }
    // Makes nothing while the application quits; the request is queued all the same.
    EnsureComponent();
    Requests().push_back(std::move(request));
}

void SimulatorRequestQueue::EnsureComponent() {
    // No node is created during shutdown. An instance destroyed earlier leaves an empty reference,
    // so the next request makes or finds a new one.
    if (Quit() || Instance()) return;
    if (SimulatorRequestQueue* found = Engine::SceneManager::FindObjectOfType<SimulatorRequestQueue>()) {
        Instance() = Engine::Ref<SimulatorRequestQueue>(found);
        return;
    }
    Engine::SceneNode& node = Engine::SceneNode::Create(kNodeName);
    // Lets waiting requests outlive a scene change, as the queue itself does.
    Engine::Object::DontDestroyOnLoad(Engine::Ref<Engine::Object>(&node));
    Instance() = Engine::Ref<SimulatorRequestQueue>(&node.AddComponent<SimulatorRequestQueue>());
}

void SimulatorRequestQueue::Awake() {
    // The first component to wake becomes the instance; a later one does not replace it.
    if (!Instance()) Instance() = Engine::Ref<SimulatorRequestQueue>(this);
}

void SimulatorRequestQueue::OnApplicationQuit() { Quit() = true; }

void SimulatorRequestQueue::FinishRequest(const std::shared_ptr<RequestInternal>& request, size_t index) {
    if (request->finished()) return;
    auto& queue = Requests();
    // Removed before the callback, so a request queued by the callback is not stuck behind the
    // answered one. The front is compared first because an action may have cleared or changed the
    // queue, and popping blindly would lose another request.
    if (!queue.empty() && queue.front() == request) queue.pop_front();
    request->Finish(index);
}

void SimulatorRequestQueue::Remember(Engine::KeyCode key) {
    _lastPressedKeyCode = key;
    // Real time, so the highlight fades even when the game's time is stopped.
    _lastPressedKeyTime = Engine::Time::realtimeSinceStartup();
}

void SimulatorRequestQueue::Update() {
    if (Requests().empty()) return;
    // Held: an action or callback may clear the queue or queue another request.
    const std::shared_ptr<RequestInternal> request = Requests().front();
    const Engine::Ref<SimulatorRequestQueue> self(this);
    // The size is read again on each pass, since an action may change the entries. Acting on the
    // release gives one run per key press, however long the key is held.
    for (size_t i = 0; i < request->requestActions.size(); ++i) {
        const Engine::KeyCode key = request->requestActions[i].keyCode;
        if (!Pressable(key) || !Engine::Input::GetKeyUp(key)) continue;
        Remember(key);
        request->RunAction(i);
        if (!self) return;
    }
    for (size_t i = 0; i < request->resultVariants.size(); ++i) {
        const Engine::KeyCode key = request->resultVariants[i].keyCode;
        if (!Pressable(key) || !Engine::Input::GetKeyUp(key)) continue;
        Remember(key);
        // The loop goes on after an answer, but a second answer key released in the same frame is
        // stopped by the finished test.
        FinishRequest(request, i);
        if (!self) return;
    }
}

int32_t SimulatorRequestQueue::DrawTable(const std::vector<Entry>& entries) {
    int32_t clicked = -1;
    // Two cells a row, rounded up: 5 entries take (5 + 1) / 2 = 3 rows, the last with one cell.
    const size_t rows = (entries.size() + 1) / 2;
    const float now = Engine::Time::realtimeSinceStartup();
    for (size_t row = 0; row < rows; ++row) {
        Engine::DebugGui::BeginHorizontal();
        for (size_t column = 0; column < 2; ++column) {
            const size_t index = row * 2 + column;
            if (index >= entries.size()) break;
            const Entry& entry = entries[index];
            const Engine::Color saved = Engine::DebugGui::color();
            // Tints the entry whose key was released less than 0.25 s ago. The test is by key, so
            // after an answer the next request's entry on that key is tinted too for the rest of
            // that time.
            if (entry.keyCode == _lastPressedKeyCode && _lastPressedKeyCode != Engine::KeyCode::None &&
                now - _lastPressedKeyTime < kPressedSeconds) {
                Engine::DebugGui::set_color(kPressedColor);
            }
            if (Engine::DebugGui::Button(entry.header, Engine::DebugGui::Width(kCellWidth),
                                         Engine::DebugGui::Height(kCellHeight))) {
                Engine::Input::ResetInputAxes();
                // Noted rather than acted on, so the remaining cells are drawn and the row is
                // closed before anything runs.
                clicked = static_cast<int32_t>(index);
            }
            Engine::DebugGui::set_color(saved);
        }
        Engine::DebugGui::EndHorizontal();
    }
    return clicked;
}

void SimulatorRequestQueue::OnGUI() {
    if (Requests().empty()) return;
    const std::shared_ptr<RequestInternal> request = Requests().front();
    const Engine::Ref<SimulatorRequestQueue> self(this);
    // The smaller ratio keeps the square area inside the screen: at 1920 by 1080 the ratios are
    // 3.84 and 2.16, so it covers 1080 by 1080 pixels.
    const float factor = std::min(static_cast<float>(Engine::Device::screenWidth()) / kBoxSize,
                                  static_cast<float>(Engine::Device::screenHeight()) / kBoxSize);
    Engine::DebugGui::SetScale(Engine::Vector2(factor, factor), Engine::Vector2(0.0f, 0.0f));
    Engine::DebugGui::BeginArea(Engine::Rect(0.0f, 0.0f, kBoxSize, kBoxSize));
    Engine::DebugGui::BeginVertical(Engine::DebugGuiStyle::Box());
    Engine::DebugGui::Label(request->message);
    // Needs no copy of the entries, as drawing only reports an index and runs no callback.
    const int32_t selected = DrawTable(request->resultVariants);
    if (!request->requestActions.empty()) {
        Engine::DebugGui::Label("Options");
        // A copy: an action may change the request's entries.
        const std::vector<Entry> actions = request->requestActions;
        const int32_t action = DrawTable(actions);
        if (action >= 0) {
            request->RunAction(static_cast<size_t>(action));
            if (!self) return;
        }
    }
    Engine::DebugGui::EndVertical();
    Engine::DebugGui::EndArea();
    // Back to normal size, so GUI drawn afterwards is not magnified.
    Engine::DebugGui::SetScale(Engine::Vector2(1.0f, 1.0f), Engine::Vector2(0.0f, 0.0f));
    // Left until the groups are closed and the scale is restored, because the answer's callback
    // may destroy this component or queue another request.
    if (selected >= 0) FinishRequest(request, static_cast<size_t>(selected));
}

void SimulatorRequestQueue::DescribeType(Engine::Reflect::Module& module) {
    namespace Reflect = Engine::Reflect;
    Engine::ComponentClass<SimulatorRequestQueue>(module, "Corvel.RequestSimulation.SimulatorRequestQueue")
        .Base<Engine::Behaviour>()
        .Field("_lastPressedKeyCode", &SimulatorRequestQueue::_lastPressedKeyCode, Reflect::Private)
        .Field("_lastPressedKeyTime", &SimulatorRequestQueue::_lastPressedKeyTime, Reflect::Private);
}

}  // namespace Corvel::RequestSimulation
