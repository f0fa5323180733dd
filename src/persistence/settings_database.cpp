/*
 * Reads and writes boolean settings directly in the GameData record, so there is no second copy to
 * keep in step. Download adds missing keys from the defaults asset and builds the per-key listener
 * lists that SetBool raises and KeyListeners hands out. Reading needs only the stored map, while
 * writing and subscribing also need the live singleton.
 */
#include "persistence/settings_database.h"

#include "foundation/orvik_logger.h"
#include "persistence/game_database.h"
#include "platform/reflect/reflector.h"

namespace game {
namespace {
Dictionary<std::string, bool>& StoredBooleans() { return GameDatabase::GameData().SettingsData().Booleans(); }
}  // namespace

SettingsDatabase* SettingsDatabase::Instance() {
    SettingsDatabase* self = _instance.Get();
    if (!self) ORVIK_ERROR("No SettingsDatabase is loaded");
    return self;
}

void SettingsDatabase::LogMissing(const std::string& key) {
    ORVIK_ERROR("Boolean setting for key [", key, "] was not found in database");
    (void)key;
}

engine::Event<bool>* SettingsDatabase::KeyListeners(const std::string& key) {
    SettingsDatabase* self = Instance();
    if (!self) return nullptr;
    if (StoredBooleans().find(key) == StoredBooleans().end()) {
        LogMissing(key);
        return nullptr;
    }
    auto it = self->_booleanKeyChangeListeners.find(key);
    // The pointer goes straight into the map, so it is valid only until the next Download clears
    // the lists.
    return it == self->_booleanKeyChangeListeners.end() ? nullptr : &it->second;
}

bool SettingsDatabase::GetBool(const std::string& key) {
    const auto& stored = StoredBooleans();
    auto it = stored.find(key);
    if (it == stored.end()) {
        LogMissing(key);
        return false;
    }
    return it->second;
}

void SettingsDatabase::SetBool(const std::string& key, bool value) {
    SettingsDatabase* self = Instance();
    if (!self) return;
    auto& stored = StoredBooleans();
    auto it = stored.find(key);
    if (it == stored.end()) {
        LogMissing(key);
        return;
    }
    // Stored before any listener runs, so a handler that calls GetBool already sees the new value.
    it->second = value;
    if (auto listeners = self->_booleanKeyChangeListeners.find(key); listeners != self->_booleanKeyChangeListeners.end())
        listeners->second.Raise(value);
    self->_booleanChangeListeners.Raise(key, value);
    self->_updated.Raise();
}

void SettingsDatabase::Download() {
    // A fresh map: an Event must not be destroyed inside its own raise, and none runs here.
    _booleanKeyChangeListeners.clear();
    // Without the asset, values already stored stay readable, but no key has a listener list.
    if (!_keyToBooleanMapping) {
        ORVIK_ERROR(this, "SettingsDatabase has no _keyToBooleanMapping: no setting has a default");
        return;
    }
    auto& stored = StoredBooleans();
    for (const auto& mapping : _keyToBooleanMapping->Booleans) {
        // A stored value wins over its default: a key saved as false with default true stays
        // false. If the asset repeats a key, its first mapping counts.
        if (stored.find(mapping.Key) == stored.end()) stored[mapping.Key] = mapping.Value;
        _booleanKeyChangeListeners.try_emplace(mapping.Key);
    }
}

void SettingsDatabase::Reflect(engine::Reflector<SettingsDatabase>& r) {
    r.Field("_keyToBooleanMapping", &SettingsDatabase::_keyToBooleanMapping);
}

}  // namespace game
