#pragma once
// UnlockableDatabase: every unlock id of the game, in authoring order, with its default state and
// its dependency rule. An entry unlocks by rule as soon as every id of at least one of its groups
// is unlocked; an entry without groups never unlocks by rule.
//
// Ids are compared exactly (case-sensitive) and must be unique; UnlockableManager reports
// duplicates and keeps the first entry of an id.

#include <string>
#include <vector>

#include "foundation/editor_only_singleton_asset.h"
#include "platform/reflect/reflector_fwd.h"

namespace game {

class UnlockableDatabase : public EditorOnlySingletonAsset<UnlockableDatabase> {
public:
    // One group of a dependency rule: all of these ids.
    struct UnlockableDataObjectIdsArray {
        std::vector<std::string> UnlockableIds;

        static void Reflect(engine::Reflector<UnlockableDataObjectIdsArray>& r);
    };

    struct UnlockableDataObject {
        std::string Id;
        bool UnlockedByDefault = false;
        // Any one of these groups.
        std::vector<UnlockableDataObjectIdsArray> Dependencies;

        static void Reflect(engine::Reflector<UnlockableDataObject>& r);
    };

    std::vector<UnlockableDataObject> _unlockables;

    const std::vector<UnlockableDataObject>& Unlockables() const { return _unlockables; }

    static void Reflect(engine::Reflector<UnlockableDatabase>& r);
};

}  // namespace game
