#pragma once
// Shared pieces of the economy tests: a world with the save store on an in-memory disk,
// resources, piece pools made from code templates, and players carrying sources.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <cmath>

#include "economy/money.h"
#include "economy/resource.h"
#include "economy/resource_object.h"
#include "economy/valued_collector.h"
#include "foundation/effect_player.h"
#include "foundation/object_pools.h"
#include "persistence/save_store_fixture.h"

namespace game::testing {

class EconomyWorld : public SaveStoreTest {
protected:
    // An inactive template with a T, and a pool of them (the pool object is active).
    template <class T, class Pool>
    Pool* MakePool(int maxSize = 1000) {
        engine::GameObject* templ = world.Create(std::string("template ") + typeid(T).name());
        templ->SetActive(false);
        T* piece = templ->AddComponent<T>();
        engine::GameObject* go = world.Create("pool");
        go->SetActive(false);
        Pool* pool = go->AddComponent<Pool>();
        pool->_pooledObject = piece;
        pool->_maxSize = maxSize;
        go->SetActive(true);
        return pool;
    }

    WoodSource* Player(const std::string& name, Resource* wood) {
        return Make<WoodSource>(name, [&](WoodSource& s) { s._resource = wood; });
    }
};

}  // namespace game::testing

namespace game::testing {

// Records what would be played; every id in `known` names an effect.
struct RecordingEffects : engine::Component, IEffectPlayer {
    std::vector<std::string> known;
    std::vector<std::string> played;  // "id@x,y,z" or "id@x,y,z:text"
    bool HasEffect(const std::string& id) const override {
        for (const std::string& k : known)
            if (k == id) return true;
        return false;
    }
    void PlayEffectAt(const std::string& id, const glm::vec3& p) override { played.push_back(Describe(id, p)); }
    void PlayEffectTextAt(const std::string& id, const glm::vec3& p, const std::string& text) override {
        played.push_back(Describe(id, p) + ":" + text);
    }
    std::function<engine::Component*(const std::string&)> take;
    int takes = 0;
    engine::Component* TakeEffect(const std::string& id) override {
        ++takes;
        return take ? take(id) : nullptr;
    }
    static std::string Describe(const std::string& id, const glm::vec3& p) {
        return id + "@" + std::to_string(int(std::lround(p.x))) + "," + std::to_string(int(std::lround(p.y))) + "," +
               std::to_string(int(std::lround(p.z)));
    }
};

inline RecordingEffects* InstallRecordingEffects(engine::testing::World& world, std::vector<std::string> known) {
    auto* fx = world.Create("effects")->AddComponent<RecordingEffects>();
    fx->known = std::move(known);
    Effects::Install(fx);
    return fx;
}

}  // namespace game::testing
