#pragma once
// Ordered restoring of scene components. ILoadable components restore their saved state in a
// fixed order relative to each other (unlockable objects 0, collector save handlers 1, collector
// unlockers 2), whether or not their object is active when the scene opens.
//
// SceneObjectsDataLoader (order -201) does it in its Awake: it runs after the save file has been
// read (-220, -210) and before the Awake of every ordinary component of the scene, so each
// loadable is loaded before its own creation step, and loadables on inactive objects too. A load
// works on editor-set fields and what it finds on its object; events it raises reach only the
// listeners subscribed by then. A load that throws stops the sequence and the exception goes on.

#include "platform/core/component.h"
#include "platform/reflect/reflector_fwd.h"

namespace game {

class ILoadable {
public:
    virtual ~ILoadable() = default;
    // Lower loads first.
    virtual int LoadOrder() const = 0;
    virtual void Load() = 0;
};

class SceneObjectsDataLoader : public engine::Component {
public:
    static constexpr int kExecutionOrder = -201;

    void Awake() override;
};

}  // namespace game
