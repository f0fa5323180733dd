#pragma once
// Boot pieces of the start scene: keeping the persistent parent alive, opening the gameplay scene.

#include "platform/core/engine.h"
#include "platform/reflect/reflector_fwd.h"

namespace game {

// Marks its scene object to survive the loading of other scenes.
class DontDestroyOnLoad : public engine::Component {
public:
    void Awake() override;
};

// Opens the scene with build index _startSceneIndex before its own first frame.
class GameplaySceneLoader : public engine::Component {
public:
    int _startSceneIndex = 1;

    void Start() override;
    static void Reflect(engine::Reflector<GameplaySceneLoader>& r);
};

}  // namespace game
