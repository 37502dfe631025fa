#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/db/db_item.h"
#include "engine/core/animator.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/reflect/attribute.h"
#include "engine/resources/data_asset.h"

namespace Engine::Reflect {
class Module;
}  // namespace Engine::Reflect

namespace Corvel {

// Mail links. Nothing is escaped here: callers pass subject and body through EscapeUrl.
class EmailUtils {
public:
    EmailUtils() = delete;

    static std::string FormatEmailUrl(std::string_view address, std::string_view subject);
    static std::string FormatEmailUrl(std::string_view address, std::string_view subject, std::string_view body);
    // UTF-8 bytes other than letters, digits and "-_.~" percent-escaped (upper-case hex),
    // a space as "%20", a "+" as "%2B".
    static std::string EscapeUrl(std::string_view toescape);
};

namespace Extended::Email {
// The same operations on an instance that holds nothing.
class EmailUtils {
public:
    static std::string FormatEmailUrl(std::string_view address, std::string_view subject) {
        return Corvel::EmailUtils::FormatEmailUrl(address, subject);
    }
    static std::string FormatEmailUrl(std::string_view address, std::string_view subject, std::string_view body) {
        return Corvel::EmailUtils::FormatEmailUrl(address, subject, body);
    }
    static std::string EscapeUrl(std::string_view toescape) { return Corvel::EmailUtils::EscapeUrl(toescape); }
};
}  // namespace Extended::Email

// Deactivates its own node when it is created enabled in a running game.
class ObjectDisable : public Engine::Behaviour {
public:
    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;
};

// Turns its node the way the main camera faces, every frame after all updates; the
// position stays. Without a main camera it looks for one again every frame.
class LookAtCamera : public Engine::Behaviour {
public:
    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    Engine::Ref<Engine::Transform> _transform;
    Engine::Ref<Engine::Transform> _cameraTransform;
};

// Keeps its node's children sorted by name, every frame.
class SortChilndren : public Engine::Behaviour {
public:
    int32_t childCount = 0;
    bool naturalCompare = false;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Update() override;
};

// The colour scheme items of rarities, cases, currencies and rewards refer to; its
// colours are sub-assets of the item.
class ItemColorInfo : public DB::DBItem {
public:
    static void DescribeType(Engine::Reflect::Module& module);
};

// Markers carried with data item definitions; nothing at run time reads them.
class DBItemMetaClassAttribute : public Engine::Reflect::Attribute {};
class DBItemMetaFieldAttribute : public Engine::Reflect::Attribute {
public:
    DBItemMetaFieldAttribute() = default;
    explicit DBItemMetaFieldAttribute(std::string name) : customName(std::move(name)) {}
    std::optional<std::string> customName;
};

}  // namespace Corvel

namespace Corvel::Brolt {

// Sets an animator's integer parameter to a random integer in [min, max) each time the
// state, or the sub-state machine, that carries it is entered. The state machine calls
// the two entry points; as a state behaviour in an animator's data, the state's entry.
class AnimationRandomInteger : public Engine::StateMachineBehaviour {
public:
    int32_t min = 0;
    int32_t max = 0;
    std::string name = "IdleIndex";

    int32_t randomValue() const;
    void OnStateEnter(Engine::Animator& animator);
    void OnStateEnter(Engine::Animator& animator, int32_t /*layer*/) override { OnStateEnter(animator); }
    void OnStateMachineEnter(Engine::Animator& animator);

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt

namespace Corvel::GoogleDocs {

// The key and pages of a spreadsheet document.
class GoogleSpreadsheetsInfo : public Engine::DataAsset {
public:
    std::string docKey;
    std::vector<std::string> pages;

    // Opens each page's address in the system browser, in order. An address the opener
    // refuses (no service root set, say) is logged by the opener, and the others still open.
    void OpenPages() const;

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::GoogleDocs
