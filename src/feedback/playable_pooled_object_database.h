#pragma once
// PlayablePooledObjectDatabase: the effect templates by id, with their pool sizes.

#include <string>
#include <vector>

#include "feedback/playable_pooled_object.h"
#include "platform/core/asset.h"
#include "platform/reflect/reflector_fwd.h"

namespace game {

struct PlayablePooledObjectEntry {
    std::string Key;
    engine::Ref<PlayablePooledObject> Value;  // the template copied for this id
    int StartSize = 0;                       // room reserved up front; nothing is made in advance
    int MaxSize = 0;                         // most released objects kept for reuse

    static void Reflect(engine::Reflector<PlayablePooledObjectEntry>& r);
};

class PlayablePooledObjectDatabase : public engine::Asset {
public:
    std::vector<PlayablePooledObjectEntry> _entries;

    const std::vector<PlayablePooledObjectEntry>& Entries() const { return _entries; }

    static void Reflect(engine::Reflector<PlayablePooledObjectDatabase>& r);
};

}  // namespace game
