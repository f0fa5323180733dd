#pragma once
// Pooled effects that carry the economy's resources:
// - PlayableResourceObject: units of a resource flying into a multi-resource collector; the
//   collector animates it and hands it back, so playing it on its own is a mistake.
// - PlayableResourceDrop: the burst and "+N" text a dropper shows for one hit.

#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "economy/object_flow.h"
#include "feedback/playable_manager.h"
#include "feedback/playable_pooled_object.h"
#include "platform/reflect/reflector_fwd.h"
#include "platform/render/particle_system.h"

namespace game {

class PlayableResourceObject : public PlayablePooledObject, public IPooledValueObject {
public:
    int _value = 0;

    engine::Transform& Transform() override { return transform(); }
    int Value() const override { return _value; }
    void SetValue(int value) override { _value = value; }
    void ReleaseToPool() override { ReturnToPool(); }
    // Reports "Not Implemented": the collector animates these objects itself.
    void Play() override;

    static void Reflect(engine::Reflector<PlayableResourceObject>& r);
};

class PlayableResourceDrop : public PlayablePooledObject {
public:
    std::string _playableTextId;
    engine::Ref<engine::ParticleSystem> _particles;

    void Create() override;
    void Play() override;
    // The burst at worldPos and the text from the text pool there.
    void Play(const glm::vec3& worldPos, const std::string& text);

    static void Reflect(engine::Reflector<PlayableResourceDrop>& r);

private:
    std::shared_ptr<PlayableManager::PlayableObjectPool> _playableTextObjectPool;
};

}  // namespace game
