#include "game/boot.h"

namespace game {

void DontDestroyOnLoad::Awake() { engine::DontDestroyOnLoad(&gameObject()); }

void GameplaySceneLoader::Start() { engine::SceneManager::LoadScene(_startSceneIndex); }

}  // namespace game
