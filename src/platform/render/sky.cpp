/*
 * Tracks the enabled skies and picks the one that counts for the scene.
 */
#include "platform/render/sky.h"

#include "platform/render/enabled_set.h"

namespace engine {

Sky::~Sky() { detail::RemoveEnabled(this, _enabledSlot); }
void Sky::OnEnable() { detail::AddEnabled(this, _enabledSlot); }
void Sky::OnDisable() { detail::RemoveEnabled(this, _enabledSlot); }
const std::vector<Sky*>& Sky::enabledSkies() { return detail::EnabledSet<Sky>(); }

// When the front sky is disabled, another enabled one takes over.
Sky* Sky::main() {
    const auto& all = enabledSkies();
    return all.empty() ? nullptr : all.front();
}

}  // namespace engine
