/*
 * Registers the list of default settings, and the key and value of each entry, with the reflector
 * under the same names as the fields.
 */
#include "persistence/settings_default_values_asset.h"

#include "platform/reflect/reflector.h"

namespace game {

void SettingsDefaultValuesAsset::StringToBoolMapping::Reflect(engine::Reflector<StringToBoolMapping>& r) {
    r.Field("Key", &StringToBoolMapping::Key);
    r.Field("Value", &StringToBoolMapping::Value);
}

void SettingsDefaultValuesAsset::Reflect(engine::Reflector<SettingsDefaultValuesAsset>& r) {
    r.Field("Booleans", &SettingsDefaultValuesAsset::Booleans);
}

}  // namespace game
