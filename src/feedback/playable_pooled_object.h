#pragma once
// PlayablePooledObject: base of the pooled effects handed out by PlayableManager. Each take
// (and the creation) resets the lifetime; while the object is out its lifetime runs down on game
// time and at 0 it returns itself to its pool. Objects without a lifetime stay out until their
// holder returns them.

#include "foundation/pooled_object.h"
#include "platform/reflect/reflector_fwd.h"

namespace game {

class PlayablePooledObject : public PooledObject<PlayablePooledObject> {
public:
    bool _hasLifetime = true;
    float _lifeTime = 1.0f;

    virtual void Play() = 0;
    virtual void ResetTime() { _remainingTime = _lifeTime; }

    void Create() override {
        PooledObject::Create();
        ResetTime();
    }
    void Spawn() override {
        PooledObject::Spawn();
        ResetTime();
    }
    void Update() override;

    float RemainingTime() const { return _remainingTime; }

    static void Reflect(engine::Reflector<PlayablePooledObject>& r);

protected:
    float _remainingTime = 0.0f;
};

}  // namespace game
