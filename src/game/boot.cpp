/*
 * Keeps one object alive across scene loads and opens the gameplay scene, each from a component's
 * engine callback.
 */
#include "game/boot.h"

#include "platform/reflect/reflector.h"

namespace game {

void DontDestroyOnLoad::Awake() { engine::DontDestroyOnLoad(&gameObject()); }

void GameplaySceneLoader::Start() { engine::SceneManager::LoadScene(_startSceneIndex); }

void GameplaySceneLoader::Reflect(engine::Reflector<GameplaySceneLoader>& r) {
    r.Field("_startSceneIndex", &GameplaySceneLoader::_startSceneIndex);
}

}  // namespace game
