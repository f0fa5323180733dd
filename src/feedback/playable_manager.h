#pragma once
// PlayableManager: one pool of pooled effects per effect id, built from the effect database when
// the manager is created (order -210, so other singletons and ordinary components may look pools
// up in their own creation step). Gameplay asks for an id and plays what it gets; the effects
// return themselves when their lifetime runs out.
//
// A pool makes objects only on demand (StartSize only reserves room), reuses the most recently
// released one first, and keeps at most MaxSize released objects: one released beyond that is
// destroyed. A second release of an object already held is refused.
//
// Pools are handed out as shared PlayableObjectPool objects; holders keep them for the run
// instead of looking ids up on every play. A pool does not depend on the manager staying alive:
// its actions hold only the template and the default parent (both checked handles).

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "feedback/playable_pooled_object.h"
#include "feedback/playable_pooled_object_database.h"
#include "foundation/effect_player.h"
#include "foundation/singleton.h"
#include "platform/core/transform.h"
#include "platform/reflect/reflector_fwd.h"

namespace game {

class PlayableManager : public Singleton<PlayableManager>, public IEffectPlayer {
public:
    static constexpr int kExecutionOrder = -210;

    using EnginePool = PoolStore<PlayablePooledObject>;

    struct PlayableIdToDefaultParent {
        std::string PlayableId;
        engine::Ref<engine::Transform> DefaultParent;

        static void Reflect(engine::Reflector<PlayableIdToDefaultParent>& r);
    };

    class PlayableObjectPool {
    public:
        explicit PlayableObjectPool(std::shared_ptr<EnginePool> pool) : _objectPool(std::move(pool)) {}

        // Taken from the pool: active, with a fresh lifetime, not yet playing. nullptr only when
        // the id's template is missing.
        PlayablePooledObject* GetObject() { return _objectPool->Get().Get(); }
        // The same object viewed as T, or nullptr when it is not a T; it has been taken all the
        // same and goes back when its lifetime runs out.
        template <class T>
        T* GetObject() {
            return dynamic_cast<T*>(GetObject());
        }
        // Takes an object, hands it to `beforePlay`, then plays it.
        template <class F>
        void Play(F&& beforePlay) {
            if (PlayablePooledObject* o = GetObject()) {
                beforePlay(*o);
                o->Play();
            }
        }
        void PlayAtPosition(const glm::vec3& position);

        EnginePool& objectPool() { return *_objectPool; }

    private:
        std::shared_ptr<EnginePool> _objectPool;
    };

    PlayablePooledObjectDatabase* _objectPoolDatabase = nullptr;
    std::vector<PlayableIdToDefaultParent> _defaultParentList;

    // The pool of `key`, or nullptr (after an error line) when the id is not registered.
    static std::shared_ptr<PlayableObjectPool> GetPool(const std::string& key);
    // An object taken from the pool of `key`, for the caller to place and Play(); nullptr (after
    // an error line) when the id is not registered.
    static PlayablePooledObject* GetPlayable(const std::string& key);
    // Takes an object of `key`, moves it to `position` and plays it.
    static void PlayAtPosition(const std::string& key, const glm::vec3& position);

    static PlayableManager* Instance() { return _instance.Get(); }

    void Awake() override;
    void OnDestroy() override;

    // IEffectPlayer: the manager is the effect player of the lower folders while it lives.
    bool HasEffect(const std::string& id) const override;
    void PlayEffectAt(const std::string& id, const glm::vec3& position) override;
    void PlayEffectTextAt(const std::string& id, const glm::vec3& position, const std::string& text) override;
    engine::Component* TakeEffect(const std::string& id) override;

    static void Reflect(engine::Reflector<PlayableManager>& r);

private:
    static PlayableManager* FindInstance(const std::string& key);
    std::shared_ptr<EnginePool> MakePool(const PlayablePooledObjectEntry& entry);

    std::unordered_map<std::string, std::shared_ptr<EnginePool>> _objectPools;
    std::unordered_map<std::string, std::shared_ptr<PlayableObjectPool>> _publicObjectPools;
};

}  // namespace game
