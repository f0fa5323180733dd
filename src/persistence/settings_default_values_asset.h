#pragma once
// SettingsDefaultValuesAsset: every boolean setting the game knows, with its default. The project
// holds one (authoring rule; at run time it is a plain data asset).

#include <string>
#include <vector>

#include "foundation/editor_only_singleton_asset.h"
#include "platform/core/asset.h"
#include "platform/reflect/reflector_fwd.h"

namespace game {

class SettingsDefaultValuesAsset : public EditorOnlySingletonAsset<SettingsDefaultValuesAsset> {
public:
    struct StringToBoolMapping {
        std::string Key;
        bool Value = false;

        static void Reflect(engine::Reflector<StringToBoolMapping>& r);
    };

    std::vector<StringToBoolMapping> Booleans;

    static void Reflect(engine::Reflector<SettingsDefaultValuesAsset>& r);
};

}  // namespace game
