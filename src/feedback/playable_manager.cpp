/*
 * Keeps one object pool per distinct id of the pool database and plays effects taken from them.
 * MakePool supplies the callbacks that copy a template and run the Create, Spawn, Despawn and
 * Destroy hooks; Awake stores each pool and a public wrapper of it under the same key. Lookups by
 * id go through GetPool, from the static calls and the Effects methods alike, except for
 * HasEffect, which checks the map directly.
 */
#include "feedback/playable_manager.h"

#include "feedback/economy_effects.h"
#include "feedback/playable_effects.h"
#include "feedback/playable_texts.h"
#include "foundation/orvik_logger.h"
#include "platform/reflect/reflector.h"

namespace game {

// Places the object before Play, because some effects read their own position there, such as the
// particle burst with audio. When GetObject gives null, nothing plays.
void PlayableManager::PlayableObjectPool::PlayAtPosition(const glm::vec3& position) {
    if (PlayablePooledObject* o = GetObject()) {
        o->Transform().SetPosition(position);
        o->Play();
    }
}

std::shared_ptr<PlayableManager::EnginePool> PlayableManager::MakePool(const PlayablePooledObjectEntry& entry) {
    engine::Ref<engine::Transform> parent;
    // The first matching row wins; an id with no row leaves parent empty, and its copies go to the
    // scene root.
    for (const PlayableIdToDefaultParent& item : _defaultParentList) {
        if (item.PlayableId == entry.Key) {
            parent = item.DefaultParent;
            break;
        }
    }
    // The pool owns its actions and the objects hold the pool weakly, so the create action can
    // reach its own pool only through this late-filled weak link (a strong one would be a cycle).
    auto self = std::make_shared<std::weak_ptr<EnginePool>>();
    EnginePool::Actions actions;
    // Captures copies and not references, since the pool keeps this action after MakePool has
    // returned.
    actions.create = [self, templ = entry.Value, parent, key = entry.Key]() -> engine::Ref<PlayablePooledObject> {
        PlayablePooledObject* original = templ.Get();
        if (!original) {
            ORVIK_ERROR("Playable with id:[", key, "] has no object to copy!");
            return {};
        }
        // A parent that went away (its scene unloaded) leaves new copies at the scene root.
        PlayablePooledObject* copy = engine::Instantiate(*original, parent.Get());
        if (!copy) return {};
        // The pool link is set first, so it is already in place when the Create hook runs.
        copy->SetPool(self->lock());
        copy->Create();
        return engine::Ref<PlayablePooledObject>(copy);
    };
    actions.onGet = [](engine::Ref<PlayablePooledObject>& o) {
        if (PlayablePooledObject* p = o.Get()) p->Spawn();
    };
    actions.onRelease = [](engine::Ref<PlayablePooledObject>& o) {
        if (PlayablePooledObject* p = o.Get()) p->Despawn();
    };
    actions.onDestroy = [](engine::Ref<PlayablePooledObject>& o) {
        if (PlayablePooledObject* p = o.Get()) {
            // The Destroy hook runs while the object still exists; its game object goes after
            // that.
            p->Destroy();
            engine::Destroy(&p->gameObject());
        }
    };
    // Held copies that died with their scene (a default parent unloaded) are skipped on a take.
    actions.isAlive = [](const engine::Ref<PlayablePooledObject>& o) { return static_cast<bool>(o); };
    auto pool = std::make_shared<EnginePool>(std::move(actions), true, entry.StartSize, entry.MaxSize);
    *self = pool;
    return pool;
}

void PlayableManager::Awake() {
    Singleton::Awake();
    if (_instance.Get() != this) return;
    // Cleared before the database check, so a manager without a database finds no ids instead of
    // old ones.
    _objectPools.clear();
    _publicObjectPools.clear();
    Effects::Install(this);
    if (!_objectPoolDatabase) {
        ORVIK_ERROR(this, "PlayableManager has no [_objectPoolDatabase]: no effect can be played");
        return;
    }
    for (const PlayablePooledObjectEntry& entry : _objectPoolDatabase->Entries()) {
        std::shared_ptr<EnginePool> pool = MakePool(entry);
        // A repeated id keeps its first pool; later entries of it are never reachable by id.
        if (_objectPools.try_emplace(entry.Key, pool).second)
            _publicObjectPools.try_emplace(entry.Key, std::make_shared<PlayableObjectPool>(pool));
    }
}

PlayableManager* PlayableManager::FindInstance([[maybe_unused]] const std::string& key) {
    PlayableManager* self = _instance.Get();
    if (!self) ORVIK_ERROR("No PlayableManager is loaded to find playable [", key, "]");
    return self;
}

// Returns a shared pool that callers may keep, as the cash pick-up does, or null after an error
// line when no manager is loaded or the id is unknown.
std::shared_ptr<PlayableManager::PlayableObjectPool> PlayableManager::GetPool(const std::string& key) {
    PlayableManager* self = FindInstance(key);
    if (!self) return nullptr;
    auto it = self->_publicObjectPools.find(key);
    if (it == self->_publicObjectPools.end()) {
        ORVIK_ERROR(self, "Playable with id:[", key, "] was not found!");
        return nullptr;
    }
    return it->second;
}

PlayablePooledObject* PlayableManager::GetPlayable(const std::string& key) {
    std::shared_ptr<PlayableObjectPool> pool = GetPool(key);
    return pool ? pool->GetObject() : nullptr;
}

void PlayableManager::PlayAtPosition(const std::string& key, const glm::vec3& position) {
    if (std::shared_ptr<PlayableObjectPool> pool = GetPool(key)) pool->PlayAtPosition(position);
}

void PlayableManager::OnDestroy() { Effects::Uninstall(this); }

// Asks quietly: an unknown id gives false with no error line, unlike GetPool.
bool PlayableManager::HasEffect(const std::string& id) const { return _publicObjectPools.count(id) != 0; }

void PlayableManager::PlayEffectAt(const std::string& id, const glm::vec3& position) { PlayAtPosition(id, position); }

void PlayableManager::PlayEffectTextAt(const std::string& id, const glm::vec3& position, const std::string& text) {
    PlayablePooledObject* o = GetPlayable(id);
    if (!o) return;
    // The object is already taken from its pool, so its type decides how the text is shown. The
    // cash pick-up adds its own offset to the text, while the next three types get position as it
    // is; any other type falls through and plays without the text.
    if (auto* cash = dynamic_cast<PlayablePooledCashPickup*>(o)) return cash->Play(position, text);
    if (auto* drop = dynamic_cast<PlayableResourceDrop*>(o)) return drop->Play(position, text);
    if (auto* label = dynamic_cast<PlayablePooledTextWithImage*>(o)) return label->Play(position, text);
    if (auto* fade = dynamic_cast<PlayableTextFadeAway*>(o)) return fade->Play(position, text);
    o->Transform().SetPosition(position);
    o->Play();
}

// Hands the object out without placing or playing it, which is left to the caller; an unknown id
// gives null.
engine::Component* PlayableManager::TakeEffect(const std::string& id) { return GetPlayable(id); }

void PlayableManager::PlayableIdToDefaultParent::Reflect(engine::Reflector<PlayableIdToDefaultParent>& r) {
    r.Field("PlayableId", &PlayableIdToDefaultParent::PlayableId);
    r.Field("DefaultParent", &PlayableIdToDefaultParent::DefaultParent);
}

void PlayableManager::Reflect(engine::Reflector<PlayableManager>& r) {
    r.Field("_objectPoolDatabase", &PlayableManager::_objectPoolDatabase);
    r.Field("_defaultParentList", &PlayableManager::_defaultParentList);
}

}  // namespace game
