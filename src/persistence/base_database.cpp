/*
 * Turns the authored object list into interface references and drives them from the save store's
 * events. Awake builds the list and subscribes; after that, control arrives only through those
 * events. Data passes between subsystems and record in AfterDownload and BeforeUpload, while
 * derived classes move the record to and from the store.
 */
#include "persistence/base_database.h"

#include "foundation/orvik_logger.h"
#include "persistence/save_manager.h"
#include "platform/reflect/reflector.h"

namespace game {

void BaseDatabase::Awake() {
    Singleton<BaseDatabase>::Awake();
    // A duplicate stops here, before it can subscribe and handle each store event a second time.
    if (_instance.Get() != this) return;
    _subsystems.clear();
    _subsystems.reserve(_databaseSubsystemObjects.size());
    for (const auto& entry : _databaseSubsystemObjects)
        _subsystems.emplace_back(dynamic_cast<IDatabaseSubsystem*>(entry.object.Get()));
    // A failed check is only logged: the subscriptions still follow, and the loops below skip the
    // empty references.
    if (!ValidateSubsystemObject()) ORVIK_ERROR(this, GetErrorString());

    SaveManager::OnDownload().Subscribe(this, &BaseDatabase::Download);
    SaveManager::OnAfterDownload().Subscribe(this, &BaseDatabase::AfterDownload);
    SaveManager::OnBeforeUpload().Subscribe(this, &BaseDatabase::BeforeUpload);
    SaveManager::OnUpload().Subscribe(this, &BaseDatabase::Upload);
}

void BaseDatabase::BeforeUpload() {
    for (const auto& subsystem : _subsystems)
        if (IDatabaseSubsystem* s = subsystem.Get()) s->Upload();
}

void BaseDatabase::AfterDownload() {
    for (const auto& subsystem : _subsystems) {
        IDatabaseSubsystem* s = subsystem.Get();
        if (!s) continue;
        // Filled before the first subscription, so changes raised by that first fill do not mark
        // the save dirty.
        s->Download();
        // Owned by the database, so a database torn down with its scene stops marking the store.
        s->Updated().Subscribe(this, [] { SaveManager::SetDirty(); });
    }
}

bool BaseDatabase::CanBeCastToSubsystem(const engine::Object* o) {
    return dynamic_cast<const IDatabaseSubsystem*>(o) != nullptr;
}

bool BaseDatabase::ValidateSubsystemObject() const {
    for (const auto& entry : _databaseSubsystemObjects)
        if (!CanBeCastToSubsystem(entry.object.Get())) return false;
    return true;
}

std::string BaseDatabase::GetErrorString() const {
    std::string out;
    for (const auto& entry : _databaseSubsystemObjects) {
        const engine::Object* o = entry.object.Get();
        // The null test guards Name(); an empty slot therefore adds no line.
        if (o && !CanBeCastToSubsystem(o)) out += o->Name() + "\n";
    }
    return out + "\ncan not be cast to IDatabaseSubsystem!";
}

void BaseDatabase::Reflect(engine::Reflector<BaseDatabase>& r) {
    r.Field("_databaseSubsystemObjects", &BaseDatabase::_databaseSubsystemObjects);
}

}  // namespace game
