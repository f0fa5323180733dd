/*
 * Runs the debug menu: a row per resource that adds a typed amount, a time-scale field, and
 * commands that save or clear the game's data and reload. Awake loads the stored amount texts
 * before it builds the rows, because the rows fill their fields from the shared SaveData. An edit
 * in a row goes back into SaveData and out to the preferences as one JSON record. Text that is not
 * wholly a number changes neither a resource nor the time scale.
 */
#include "hud/debug_menu.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "foundation/orvik_logger.h"
#include "hud/debug_reload_handler.h"
#include "persistence/save_manager.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/routine.h"
#include "platform/reflect/reflector.h"
#include "platform/storage/prefs.h"
#include "platform/ui/rect_transform.h"

namespace game {
namespace {

// Strips spaces and tabs only. The result is a view into the caller's text, which has to outlive
// it. For " 12\t", first is 1 and last is 2, so two characters from index 1 remain.
std::string_view Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// The whole text as a number (surrounding blanks and a leading '+' allowed); "." is the decimal
// separator whatever the locale.
template <class T>
std::optional<T> ParseNumber(std::string_view text) {
    text = Trimmed(text);
    // std::from_chars takes a leading '-' but not a '+', so one plus is removed by hand. The
    // second test is needed because "+-5" would otherwise be read as -5.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') return std::nullopt;
    }
    if (text.empty()) return std::nullopt;
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it can't use and still reports success, so "12abc"
    // is caught only by comparing end. A number too large for T, such as 3000000000 for a 32-bit
    // integer, comes back as an error.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The number the time-scale field holds, when it is a finite one (the range is checked where it
// is applied).
std::optional<float> ParseTimeScale(const std::string& text) {
    auto value = ParseNumber<float>(text);
    // from_chars also accepts "inf" and "nan" for floating-point types, and a NaN would pass both
    // range comparisons in HandleTimeScaleTextChanged.
    if (!value || !std::isfinite(*value)) return std::nullopt;
    return *value;
}

// fmt writes the shortest text that reads back as the same float, with "." in any locale, so
// ParseTimeScale can read it again: 0.1f gives "0.1".
std::string TimeScaleText(float scale) { return fmt::format("{}", scale); }

}  // namespace

// ---- resource view

void Debug_UI_ResourceView::Initialize(Resource* resource, Debug_UI_Menu* debugMenu) {
    _debugMenu.Reset(debugMenu);
    if (resource && debugMenu) {
        const auto& amounts = debugMenu->SaveData.ResourcesAddAmounts;
        if (auto it = amounts.find(resource->Id()); it != amounts.end())
            if (engine::InputField* input = _amountInput.Get()) input->SetText(it->second);
    }
    // Assigned after the field is filled: HandleAmountChanged returns while _resource is null, so
    // the first fill can't be saved back as if it were an edit.
    _resource = resource;
    if (engine::Image* icon = _resourceIcon.Get()) icon->SetSprite(resource ? resource->Icon() : nullptr);
    if (engine::Text* name = _resourceName.Get()) name->SetText(resource ? resource->DisplayName() : std::string());
}

void Debug_UI_ResourceView::Start() {
    if (engine::InputField* input = _amountInput.Get())
        input->onValueChanged.AddListener(this, &Debug_UI_ResourceView::HandleAmountChanged);
}

void Debug_UI_ResourceView::HandleAmountChanged(std::string text) {
    Debug_UI_Menu* menu = _debugMenu.Get();
    if (!menu || !_resource) return;
    // The text is kept as typed, even when it is no number; only AddResource parses it.
    menu->SaveData.ResourcesAddAmounts[_resource->Id()] = std::move(text);
    menu->Save();
}

void Debug_UI_ResourceView::AddResource() {
    engine::InputField* input = _amountInput.Get();
    if (!input || !_resource) return;
    // Whole numbers only: "1.5" leaves ".5" unread and is refused, while "-5" is valid and reaches
    // Add as -5.
    const auto amount = ParseNumber<std::int32_t>(input->text());
    if (!amount) return;
    _resource->Add(*amount);
}

// ---- menu

void Debug_UI_Menu::Awake() {
    Load();
    CreateResourceViews();
    SetUpTimeScaleField();
}

void Debug_UI_Menu::Load() {
    SaveData = {};
    bool loaded = false;
    if (engine::Prefs::HasKey(PLAYER_PREFS_KEY)) {
        const std::string text = engine::Prefs::GetString(PLAYER_PREFS_KEY);
        // With exceptions off, malformed text yields a discarded value. That is no object, so it
        // ends in the error branch below.
        const auto json = nlohmann::ordered_json::parse(text, nullptr, /*allow_exceptions=*/false);
        const auto amounts = json.is_object() ? json.find("ResourcesAddAmounts") : json.end();
        if (json.is_object() && amounts != json.end() && amounts->is_object()) {
            loaded = true;
            for (const auto& [id, value] : amounts->items()) {
                // One bad entry costs only itself: the others are kept and the record still counts
                // as loaded.
                if (value.is_string())
                    SaveData.ResourcesAddAmounts[id] = value.get<std::string>();
                else
                    ORVIK_WARNING(this, "Preference [", PLAYER_PREFS_KEY, "]: ResourcesAddAmounts.", id,
                                  " is not text; ignored");
            }
        } else if (json.is_object() && amounts == json.end()) {
            loaded = true;  // an empty record
        } else {
            ORVIK_ERROR(this, "Preference [", PLAYER_PREFS_KEY, "] in ", engine::Prefs::FilePath().string(),
                        " is not a debug menu record; the default amounts are used");
        }
    }
    if (loaded) return;  // a stored record is used as it is, even when resources were added since

    if (_resourceSystem)
        for (Resource* resource : _resourceSystem->Resources()) {
            // SaveData is empty when this loop starts, so the contains test matters only for
            // resources that share an id.
            if (!resource || SaveData.ResourcesAddAmounts.contains(resource->Id())) continue;
            SaveData.ResourcesAddAmounts[resource->Id()] = std::to_string(_defaultResourceAddAmount);
        }
    Save();
}

void Debug_UI_Menu::Save() {
    nlohmann::ordered_json amounts = nlohmann::ordered_json::object();
    for (const auto& [id, text] : SaveData.ResourcesAddAmounts) amounts[id] = text;
    nlohmann::ordered_json record = nlohmann::ordered_json::object();
    record["ResourcesAddAmounts"] = std::move(amounts);
    // Typed text may hold broken UTF-8, on which dump throws by default; the replace handler
    // writes a substitute character instead. The -1 keeps the record on one line.
    engine::Prefs::SetString(PLAYER_PREFS_KEY, record.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
    (void)engine::Prefs::Save();  // a failure is logged by the store and retried at the next save
}

void Debug_UI_Menu::CreateResourceViews() {
    if (!_resourceSystem) {
        ORVIK_ERROR(this, "Debug_UI_Menu [", Name(), "] has no [_resourceSystem]");
        return;
    }
    Debug_UI_ResourceView* view = _resourceView.Get();
    if (!view) {
        ORVIK_ERROR(this, "Debug_UI_Menu [", Name(), "] has no [_resourceView]");
        return;
    }
    // Rows stack downwards from the template's place, one template height apart.
    int placed = 0;
    for (Resource* resource : _resourceSystem->Resources()) {
        if (!resource) continue;
        Debug_UI_ResourceView* row = engine::Instantiate(*view, _resourceViewContainer.Get());
        if (!row) continue;
        if (auto* rect = row->gameObject().GetComponent<engine::RectTransform>())
            rect->SetAnchoredPosition(rect->anchoredPosition() -
                                      glm::vec2(0.0f, rect->sizeDelta().y * static_cast<float>(placed)));
        // Counts rows actually made, so a null resource leaves no gap. With a template 40 high,
        // the third row sits 80 below the first.
        ++placed;
        row->Initialize(resource, this);
    }
}

void Debug_UI_Menu::SetUpTimeScaleField() {
    engine::InputField* field = _timeScaleInputField.Get();
    if (!field) return;
    // Set before the listener is added, so that showing the current scale doesn't apply it again.
    field->SetText(TimeScaleText(engine::Time::timeScale()));
    field->onValueChanged.AddListener(this, &Debug_UI_Menu::HandleTimeScaleTextChanged);
}

void Debug_UI_Menu::HandleTimeScaleTextChanged(std::string text) {
    const auto scale = ParseTimeScale(text);
    if (!scale) return;
    // Both ends are allowed, so 0 can be entered to stop scaled time.
    if (*scale < 0.0f || *scale > kMaxTimeScale) {
        ORVIK_WARNING(this, "Time scale ", text, " is outside 0..", kMaxTimeScale, "; ignored");
        return;
    }
    engine::Time::SetTimeScale(*scale);
}

void Debug_UI_Menu::IncrementTimeScale() {
    engine::InputField* field = _timeScaleInputField.Get();
    if (!field) return;
    const auto scale = ParseTimeScale(field->text());
    if (!scale) return;
    // Counts on from the text in the field, not from the engine's scale: "2.5" becomes "3.5". The
    // engine's scale is set only in HandleTimeScaleTextChanged, so the step takes effect through
    // the field's change event and is held to the same range.
    field->SetText(TimeScaleText(*scale + 1.0f));
}

void Debug_UI_Menu::ClearApplicationData() { ReloadAfterBackgroundSave(/*clearSaveData=*/true); }

void Debug_UI_Menu::ReloadApplication() { ReloadAfterBackgroundSave(/*clearSaveData=*/false); }

void Debug_UI_Menu::ReloadAfterBackgroundSave(bool clearSaveData) {
    // While an autosave is still writing in the background, the forced save and the clear would
    // each wait for that write on the spot, holding the frame; the menu lets the write land
    // first instead, then saves (or clears) and reloads.
    SaveManager* saves = SaveManager::Instance();
    if (saves && saves->IsAsyncSaving()) {
        StartRoutine(ReloadWhenBackgroundSaveDone(clearSaveData));
        return;
    }
    SaveAndReload(clearSaveData);
}

engine::Routine Debug_UI_Menu::ReloadWhenBackgroundSaveDone(bool clearSaveData) {
    co_await engine::WaitWhile([] {
        // Fetched again at every check instead of being captured, so the wait also ends when there
        // is no manager any more.
        SaveManager* saves = SaveManager::Instance();
        return saves && saves->IsAsyncSaving();
    });
    SaveAndReload(clearSaveData);
}

void Debug_UI_Menu::SaveAndReload(bool clearSaveData) {
    // Either clears or saves, not both, since a forced save is no part of a clear. The reload
    // comes last, after the chosen call has returned.
    if (clearSaveData)
        SaveManager::ClearSaveData();
    else
        SaveManager::ForceSave();
    Debug_ReloadHandler::ForceReloadApplication();
}

void Debug_UI_ResourceView::Reflect(engine::Reflector<Debug_UI_ResourceView>& r) {
    r.Field("_resourceIcon", &Debug_UI_ResourceView::_resourceIcon);
    r.Field("_resourceName", &Debug_UI_ResourceView::_resourceName);
    r.Field("_amountInput", &Debug_UI_ResourceView::_amountInput);
    r.Field("_resource", &Debug_UI_ResourceView::_resource);
    r.Field("_debugMenu", &Debug_UI_ResourceView::_debugMenu);
    // HandleAmountChanged has no entry because Start attaches it in code.
    r.Method("AddResource", &Debug_UI_ResourceView::AddResource);
}

// SaveData is left out of the fields: Load fills it from the preferences, not from the scene.
void Debug_UI_Menu::Reflect(engine::Reflector<Debug_UI_Menu>& r) {
    r.Field("_defaultResourceAddAmount", &Debug_UI_Menu::_defaultResourceAddAmount);
    r.Field("_resourceSystem", &Debug_UI_Menu::_resourceSystem);
    r.Field("_resourceView", &Debug_UI_Menu::_resourceView);
    r.Field("_resourceViewContainer", &Debug_UI_Menu::_resourceViewContainer);
    r.Field("_timeScaleInputField", &Debug_UI_Menu::_timeScaleInputField);
    r.Method("Save", &Debug_UI_Menu::Save);
    r.Method("IncrementTimeScale", &Debug_UI_Menu::IncrementTimeScale);
    r.Method("ClearApplicationData", &Debug_UI_Menu::ClearApplicationData);
    r.Method("ReloadApplication", &Debug_UI_Menu::ReloadApplication);
}

}  // namespace game
