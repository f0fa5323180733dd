#pragma once
// Base of data assets the project holds exactly one of (the unlockable database, the settings
// defaults). The one-of-a-kind rule is an authoring rule; at run time this is a plain asset.

#include "platform/core/asset.h"

namespace game {

template <class T>
class EditorOnlySingletonAsset : public engine::Asset {};

}  // namespace game
