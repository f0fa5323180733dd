/*
 * Makes the feedback types known to the type registry, each under a text name and as one kind:
 * enum, record, asset, component or interface. The calls run through audio, pooled effects with
 * their database and manager, scene effects, and then transform animations. Among the pooled
 * effects and shared animations, the base is registered ahead of the types built on it.
 */
#include "feedback/register_types.h"

#include "feedback/build_rise.h"

#include "feedback/audio_clip_database.h"
#include "feedback/audio_manager.h"
#include "feedback/delayed_shared_animator.h"
#include "feedback/economy_effects.h"
#include "feedback/haptics_manager.h"
#include "feedback/playable_effects.h"
#include "feedback/playable_manager.h"
#include "feedback/playable_pooled_object_database.h"
#include "feedback/playable_texts.h"
#include "feedback/scene_effects.h"
#include "feedback/shared_animation.h"
#include "feedback/transform_animations.h"
#include "feedback/transform_holder.h"
#include "platform/reflect/reflector.h"

namespace game {

// The name strings are independent of the C++ names. Renaming a class leaves its registered name
// as it was, and changing a string affects whatever looks the type up by that name.
void RegisterFeedbackTypes(engine::TypeRegistry& registry) {
    using HapticType = HapticsManager::HapticType;
    // The pairs are listed by hand, so a value added to HapticType has no registered name until it
    // is added here too. Each pair carries its own value, so their order does not change what a
    // name means.
    registry.Enum<HapticType>("HapticType", {{"Selection", HapticType::Selection},
                                             {"Success", HapticType::Success},
                                             {"Warning", HapticType::Warning},
                                             {"Failure", HapticType::Failure},
                                             {"LightImpact", HapticType::LightImpact},
                                             {"MediumImpact", HapticType::MediumImpact},
                                             {"HeavyImpact", HapticType::HeavyImpact},
                                             {"RigidImpact", HapticType::RigidImpact},
                                             {"SoftImpact", HapticType::SoftImpact},
                                             {"None", HapticType::None}});
    registry.Record<AudioClipEntry>("AudioClipEntry");
    registry.Asset<AudioClipDatabase>("AudioClipDatabase");
    registry.Component<AudioManager>("AudioManager");
    registry.Component<BuildRise>("BuildRise");

    // Play() is pure virtual in this class, so no object of exactly this type can exist; it is
    // registered as the base of concrete effects such as the floating texts below.
    registry.Component<PlayablePooledObject>("PlayablePooledObject");
    registry.Component<PlayablePooledParticleSystem>("PlayablePooledParticleSystem");
    registry.Component<PlayableResourceObject>("PlayableResourceObject");
    registry.Component<PlayableResourceDrop>("PlayableResourceDrop");
    registry.Component<PlayablePooledParticleWithAudio>("PlayablePooledParticleWithAudio");
    registry.Component<PlayablePooledCashPickup>("PlayablePooledCashPickup");
    registry.Component<PlayablePooledTextWithImage>("PlayablePooledTextWithImage");
    registry.Component<PlayableTextFadeAway>("PlayableTextFadeAway");
    // Entries live by value inside the database's vector and are not assets of their own, hence a
    // record here and an asset for the database.
    registry.Record<PlayablePooledObjectEntry>("PlayablePooledObjectEntry");
    registry.Asset<PlayablePooledObjectDatabase>("PlayablePooledObjectDatabase");
    // The struct is nested in PlayableManager but is registered under its bare name, without the
    // outer class.
    registry.Record<PlayableManager::PlayableIdToDefaultParent>("PlayableIdToDefaultParent");
    registry.Component<PlayableManager>("PlayableManager");
    registry.Component<PlayableEffect>("PlayableEffect");
    registry.Component<ParticleWithAudio>("ParticleWithAudio");

    registry.Interface<ITransformHolder>("ITransformHolder");
    // This base is abstract as well, since CreateTween is pure virtual; SharedPunchscaleAnimation
    // supplies it.
    registry.Asset<SharedAnimationBase>("SharedAnimationBase");
    registry.Asset<SharedPunchscaleAnimation>("SharedPunchscaleAnimation");
    registry.Component<DelayedSharedAnimator>("DelayedSharedAnimator");
    registry.Component<TransformLookAnimation>("TransformLookAnimation");
    registry.Component<TransformMoveAnimation>("TransformMoveAnimation");
    registry.Component<TransformPunchScaleAnimation>("TransformPunchScaleAnimation");
}

}  // namespace game
