#pragma once
// SettingsDatabase: the player's boolean switches (music, sound effects, vibration) by key. The
// values live in GameData's settingsData, so they are saved with it; this singleton reads and
// writes them and tells listeners about changes. Usable from the game database's download on
// (before it there are no values and no per-key listener lists).
//
// Listeners are engine::Event subscriptions: (object, member) pairs, or callables returning an
// engine::Connection; handlers of destroyed objects are skipped.

#include <string>
#include <unordered_map>

#include "foundation/singleton.h"
#include "persistence/database_subsystem.h"
#include "persistence/settings_default_values_asset.h"
#include "platform/core/event.h"
#include "platform/reflect/reflector_fwd.h"

namespace game {

class SettingsDatabase : public Singleton<SettingsDatabase>, public IDatabaseSubsystem {
public:
    SettingsDefaultValuesAsset* _keyToBooleanMapping = nullptr;

    // The stored value; false (and an error) for a key that is not stored.
    static bool GetBool(const std::string& key);
    // Every call notifies, equal value or not: the key's listeners, then the every-key ones, then
    // Updated. A key that is not stored logs an error and changes nothing.
    static void SetBool(const std::string& key, bool value);

    template <class T, class U>
    static void AddBooleanChangeListener(const std::string& key, T* obj, void (U::*method)(bool)) {
        if (auto* listeners = KeyListeners(key)) listeners->Subscribe(obj, method);
    }
    template <class T, class U>
    static void RemoveBooleanChangeListener(const std::string& key, T* obj, void (U::*method)(bool)) {
        if (auto* listeners = KeyListeners(key)) listeners->Unsubscribe(obj, method);
    }
    template <class F>
    static engine::Connection AddBooleanChangeListener(const std::string& key, const engine::Object* owner, F&& fn) {
        auto* listeners = KeyListeners(key);
        return listeners ? listeners->Subscribe(owner, std::forward<F>(fn)) : engine::Connection{};
    }
    static void RemoveBooleanChangeListener(const std::string& key, engine::Connection connection) {
        if (auto* listeners = KeyListeners(key)) listeners->Unsubscribe(connection);
    }

    // Listeners of every key, called with the key and the new value.
    template <class T, class U>
    static void AddBooleanChangeListener(T* obj, void (U::*method)(const std::string&, bool)) {
        if (auto* self = Instance()) self->_booleanChangeListeners.Subscribe(obj, method);
    }
    template <class T, class U>
    static void RemoveBooleanChangeListener(T* obj, void (U::*method)(const std::string&, bool)) {
        if (auto* self = Instance()) self->_booleanChangeListeners.Unsubscribe(obj, method);
    }
    template <class F>
    static engine::Connection AddBooleanChangeListener(const engine::Object* owner, F&& fn) {
        auto* self = Instance();
        return self ? self->_booleanChangeListeners.Subscribe(owner, std::forward<F>(fn)) : engine::Connection{};
    }
    static void RemoveBooleanChangeListener(engine::Connection connection) {
        if (auto* self = Instance()) self->_booleanChangeListeners.Unsubscribe(connection);
    }

    engine::Event<>& Updated() override { return _updated; }
    // Completes the stored values with the defaults and starts fresh per-key listener lists
    // (listeners added before are dropped).
    void Download() override;
    // Nothing to do: the values already live in the record.
    void Upload() override {}

    static SettingsDatabase* Instance();

    static void Reflect(engine::Reflector<SettingsDatabase>& r);

private:
    // The key's listener list when the key is stored, else nullptr (after logging the error).
    // A stored key that has no default has no list: changes to it reach only every-key listeners.
    static engine::Event<bool>* KeyListeners(const std::string& key);
    static void LogMissing(const std::string& key);

    std::unordered_map<std::string, engine::Event<bool>> _booleanKeyChangeListeners;
    engine::Event<const std::string&, bool> _booleanChangeListeners;
    engine::Event<> _updated;
};

}  // namespace game
