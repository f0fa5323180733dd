#pragma once
// The debug menu: a development overlay for testing the economy and the flow.
//   - Resources tab: one Debug_UI_ResourceView per wallet resource, adding a typed amount.
//   - Main tab: the game's time scale as an editable number (+1 button), reload with the save
//     data (saved first) or without it (cleared first).
// The amounts typed per resource are remembered between runs in the preference store under
// "Debug_SaveData", apart from the save file: {"ResourcesAddAmounts": {"wood": "100", ...}}.

#include <string>

#include "economy/resource.h"
#include "economy/resource_system.h"
#include "persistence/dictionary.h"
#include "platform/core/component.h"
#include "platform/core/routine.h"
#include "platform/core/transform.h"
#include "platform/reflect/reflector_fwd.h"
#include "platform/ui/graphic.h"
#include "platform/ui/input_field.h"

namespace game {

class Debug_UI_Menu;

// One resource's row: its icon, the amount to add (remembered as typed) and the add button.
class Debug_UI_ResourceView : public engine::Component {
public:
    engine::Ref<engine::Image> _resourceIcon;
    // Optional: shows the resource's display name (rows without icons are told apart by it).
    engine::Ref<engine::Text> _resourceName;
    engine::Ref<engine::InputField> _amountInput;
    Resource* _resource = nullptr;
    engine::Ref<Debug_UI_Menu> _debugMenu;

    // Shows the text remembered for the resource (if any), its icon and name.
    void Initialize(Resource* resource, Debug_UI_Menu* debugMenu);
    // From the first frame on, every edit of the amount is remembered and saved.
    void Start() override;
    // Adds the typed 32-bit integer (negative subtracts); anything else does nothing. The amount
    // stays within 0 and the largest int.
    void AddResource();

    static void Reflect(engine::Reflector<Debug_UI_ResourceView>& r);

private:
    void HandleAmountChanged(std::string text);
};

class Debug_UI_Menu : public engine::Component {
public:
    static constexpr const char* PLAYER_PREFS_KEY = "Debug_SaveData";
    // Time scales the menu accepts; beyond them a frame would run thousands of physics steps.
    static constexpr float kMaxTimeScale = 100.0f;

    struct Debug_MenuSaveData {
        Dictionary<std::string, std::string> ResourcesAddAmounts;
    };

    int _defaultResourceAddAmount = 0;
    ResourceSystem* _resourceSystem = nullptr;
    engine::Ref<Debug_UI_ResourceView> _resourceView;
    engine::Ref<engine::Transform> _resourceViewContainer;
    engine::Ref<engine::InputField> _timeScaleInputField;

    Debug_MenuSaveData SaveData;

    // Loads the remembered amounts, builds the resource rows, shows the time scale.
    void Awake() override;

    void Save();
    void IncrementTimeScale();
    void ClearApplicationData();
    void ReloadApplication();

    static void Reflect(engine::Reflector<Debug_UI_Menu>& r);

private:
    void Load();
    void CreateResourceViews();
    void SetUpTimeScaleField();
    void HandleTimeScaleTextChanged(std::string text);
    void ReloadAfterBackgroundSave(bool clearSaveData);
    engine::Routine ReloadWhenBackgroundSaveDone(bool clearSaveData);
    static void SaveAndReload(bool clearSaveData);
};

}  // namespace game
