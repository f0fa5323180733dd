#pragma once
// BaseDatabase: a singleton that owns one record in the save document and serves it to its
// subsystems. It hooks itself to the save store's events on creation and never unhooks (it lives
// as long as the store):
//   OnDownload -> Download()        (read the record)
//   OnAfterDownload -> AfterDownload()  (every subsystem fills itself, then marks the save dirty
//                                        whenever it changes)
//   OnBeforeUpload -> BeforeUpload()    (every subsystem writes itself into the record)
//   OnUpload -> Upload()             (store the record)
// Because the store raises OnBeforeUpload before OnUpload, the record is complete when stored,
// whatever the order of the OnUpload subscribers.

#include <string>
#include <vector>

#include "foundation/singleton.h"
#include "persistence/database_subsystem.h"
#include "platform/reflect/reflector_fwd.h"

namespace game {

class BaseDatabase : public Singleton<BaseDatabase> {
public:
    // Served in this order.
    std::vector<DatabaseSubsystemObject> _databaseSubsystemObjects;

    void Awake() override;
    virtual std::string DatabaseSaveKey() const = 0;
    virtual void BeforeUpload();
    virtual void AfterDownload();
    virtual void Upload() = 0;
    virtual void Download() = 0;

    // Authoring checks: every listed object implements IDatabaseSubsystem (an empty slot fails).
    bool ValidateSubsystemObject() const;
    // The names of the listed objects that do not implement it, one per line, then the reason.
    std::string GetErrorString() const;
    static bool CanBeCastToSubsystem(const engine::Object* o);

    const std::vector<engine::Ref<IDatabaseSubsystem>>& Subsystems() const { return _subsystems; }

    static void Reflect(engine::Reflector<BaseDatabase>& r);

protected:
    // The listed objects seen through the interface, same order; empty where one does not
    // implement it.
    std::vector<engine::Ref<IDatabaseSubsystem>> _subsystems;
};

}  // namespace game
