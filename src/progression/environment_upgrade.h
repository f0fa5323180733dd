#pragma once
// The environment level made visible.
//
// EnvironmentUpgradeListener: on each change of the environment-level stat, a fly-over through
// the camera brain: the upgrade panel goes away, the close view of the upgraded area is shown for
// one second, then its wide view; at that moment OnCameraTransitionFinished(level) is raised; after
// _cameraStayDuration the gameplay camera takes over again. Shown is priority 10, not shown 0.
// Overlapping changes run overlapping fly-overs. The panel is not shown again here.
//
// EnvironmentBlocker: lays the barriers out for the level before the first frame and again after
// each fly-over's close view: the barrier of the next level (index level + 1) comes up, the
// current level's barrier animation gets "levelUp", and one second later only the barrier of
// index level + 1 stays active. A negative level shows barrier 0 alone.
//
// Level indices are the stat's value truncated toward zero. A level with no camera, animator or
// barrier authored for it is reported and skipped rather than read out of range.

#include <string>
#include <vector>

#include "foundation/stat_asset.h"
#include "foundation/value_reference.h"
#include "platform/anim/animator.h"
#include "platform/camera/virtual_camera.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/game_object.h"
#include "platform/core/routine.h"
#include "platform/reflect/reflector_fwd.h"

namespace game {

class EnvironmentUpgradeListener : public engine::Component {
public:
    static constexpr int kShownPriority = 10;
    static constexpr int kHiddenPriority = 0;

    FloatStatAsset* _environmentLevel = nullptr;
    engine::Ref<engine::GameObject> _upgradeUI;
    engine::Ref<engine::VirtualCamera> _mainCam;
    std::vector<engine::Ref<engine::VirtualCamera>> _areaCloseCams;
    std::vector<engine::Ref<engine::VirtualCamera>> _areaFarCams;
    float _cameraStayDuration = 0.0f;

    engine::Event<float> OnCameraTransitionFinished;

    void Start() override;
    void OnDestroy() override;
    void CameraTransition(float level);

    static void Reflect(engine::Reflector<EnvironmentUpgradeListener>& r);

private:
    engine::Routine CameraTransitionRoutine(float level);
    bool _subscribed = false;
};

class EnvironmentBlocker : public engine::Component {
public:
    engine::Ref<EnvironmentUpgradeListener> _areaUpgradeListener;
    FloatReference _environmentLevel;
    std::vector<engine::Ref<engine::Animator>> _animators;
    std::vector<engine::Ref<engine::GameObject>> _blockers;

    void Start() override;
    void OnDestroy() override;
    void RemoveBlockers(float level);

    static void Reflect(engine::Reflector<EnvironmentBlocker>& r);

private:
    engine::Routine BlockerRoutine(float level);
    void SetBlockerActive(int index, bool active);
    engine::Ref<EnvironmentUpgradeListener> _subscribedListener;
};

}  // namespace game
