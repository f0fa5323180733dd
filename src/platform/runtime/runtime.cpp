/*
 * Sets up the engine layer in two parts: one passes the type registry to each subsystem's
 * registration function, the other adds the modules that do work every frame. A new subsystem
 * needs a line in the first for its types and one in the second if it has a module.
 */
#include "platform/runtime/runtime.h"

#include "platform/anim/animator.h"
#include "platform/anim/register_types.h"
#include "platform/audio/audio_module.h"
#include "platform/audio/register_types.h"
#include "platform/camera/camera_brain.h"
#include "platform/camera/register_types.h"
#include "platform/input/register_types.h"
#include "platform/nav/nav_module.h"
#include "platform/nav/register_types.h"
#include "platform/physics/physics_module.h"
#include "platform/physics/register_types.h"
#include "platform/reflect/reflector.h"
#include "platform/render/register_types.h"
#include "platform/tween/register_types.h"
#include "platform/tween/tween_manager.h"
#include "platform/ui/register_types.h"
#include "platform/ui/ui_module.h"

namespace engine {

// Render and input register types here but add no module below.
void RegisterPlatformTypes(TypeRegistry& registry) {
    RegisterTweenTypes(registry);
    RegisterPhysicsTypes(registry);
    RegisterNavTypes(registry);
    RegisterRenderTypes(registry);
    RegisterAnimTypes(registry);
    RegisterCameraTypes(registry);
    RegisterInputTypes(registry);
    RegisterUiTypes(registry);
    RegisterAudioTypes(registry);
}

void InstallStandardModules(Engine& engine) {
    // Within each frame phase modules run in the order added: UI reads the pointer before
    // anything else reacts, physics steps before navigation moves its agents.
    engine.AddModule<UIModule>();
    engine.AddModule<PhysicsModule>();
    engine.AddModule<NavModule>();
    engine.AddModule<tween::TweenManager>();
    engine.AddModule<AnimatorModule>();
    // Follows physics, navigation, tweens and animation, so within a shared phase it runs on their
    // results from the same frame.
    engine.AddModule<CameraModule>();
    engine.AddModule<AudioModule>();
}

}  // namespace engine
