/*
 * Keeps each light in the shared enabled set between enable and disable or destruction; the main
 * light is whatever entry currently sits at the front.
 */
#include "platform/render/light.h"

#include "platform/render/enabled_set.h"

namespace engine {

Light::~Light() { detail::RemoveEnabled(this, _enabledSlot); }
void Light::OnEnable() { detail::AddEnabled(this, _enabledSlot); }
void Light::OnDisable() { detail::RemoveEnabled(this, _enabledSlot); }
const std::vector<Light*>& Light::enabledLights() { return detail::EnabledSet<Light>(); }

Light* Light::main() {
    const auto& all = enabledLights();
    return all.empty() ? nullptr : all.front();
}

}  // namespace engine
