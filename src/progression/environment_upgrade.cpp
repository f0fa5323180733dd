/*
 * Shows an environment level change with cameras and swaps the barriers to match. The listener's
 * routine hands priority from the main camera to the level's close camera, then to its far camera,
 * then back to the main one. As the far camera takes over it raises OnCameraTransitionFinished,
 * which starts the blocker's routine. The blocker also runs that routine once at Start, for the
 * level it finds then.
 */
#include "progression/environment_upgrade.h"

#include <cstddef>

#include "foundation/orvik_logger.h"
#include "platform/reflect/reflector.h"

namespace game {

namespace {

// Null comes back in two cases: an index outside the list, which is logged, and an entry whose
// camera is absent, which is not. SetPriority accepts null, so callers pass the result on
// unchecked.
engine::VirtualCamera* CameraAt(const std::vector<engine::Ref<engine::VirtualCamera>>& cams, int i, const char* list) {
    if (i < 0 || static_cast<std::size_t>(i) >= cams.size()) {
        OrvikLogger::Error("EnvironmentUpgradeListener: no camera in ", list, " for level [", i, "]");
        return nullptr;
    }
    return cams[static_cast<std::size_t>(i)].Get();
}

void SetPriority(engine::VirtualCamera* cam, int priority) {
    if (cam) cam->SetPriority(priority);
}

}  // namespace

void EnvironmentUpgradeListener::Start() {
    if (_environmentLevel && !_subscribed) {
        _environmentLevel->ValueChanged.Subscribe(this, &EnvironmentUpgradeListener::CameraTransition);
        _subscribed = true;
    }
}

void EnvironmentUpgradeListener::OnDestroy() {
    if (_environmentLevel && _subscribed)
        _environmentLevel->ValueChanged.Unsubscribe(this, &EnvironmentUpgradeListener::CameraTransition);
    _subscribed = false;
}

void EnvironmentUpgradeListener::CameraTransition(float level) { StartRoutine(CameraTransitionRoutine(level)); }

engine::Routine EnvironmentUpgradeListener::CameraTransitionRoutine(float level) {
    const int i = static_cast<int>(level);
    engine::VirtualCamera* close = CameraAt(_areaCloseCams, i, "_areaCloseCams");
    if (engine::GameObject* ui = _upgradeUI.Get()) ui->SetActive(false);
    SetPriority(_mainCam.Get(), kHiddenPriority);
    SetPriority(close, kShownPriority);
    co_await engine::WaitForSeconds(1.0f);

    // Looked up again: a camera may be gone after the wait.
    SetPriority(i >= 0 && static_cast<std::size_t>(i) < _areaCloseCams.size() ? _areaCloseCams[i].Get() : nullptr,
                kHiddenPriority);
    engine::VirtualCamera* far = CameraAt(_areaFarCams, i, "_areaFarCams");
    SetPriority(far, kShownPriority);
    // Raised before the stay rather than after it, so the barriers change while the far camera has
    // priority.
    OnCameraTransitionFinished.Raise(level);
    co_await engine::WaitForSeconds(_cameraStayDuration);

    // The range test is written out instead of calling CameraAt, which has already logged a bad
    // level for this list and would log it again.
    SetPriority(i >= 0 && static_cast<std::size_t>(i) < _areaFarCams.size() ? _areaFarCams[i].Get() : nullptr,
                kHiddenPriority);
    SetPriority(_mainCam.Get(), kShownPriority);
}

void EnvironmentBlocker::Start() {
    // Sets the barriers for the current level without waiting for a camera transition.
    StartRoutine(BlockerRoutine(_environmentLevel.Value()));
    if (EnvironmentUpgradeListener* l = _areaUpgradeListener.Get()) {
        l->OnCameraTransitionFinished.Subscribe(this, &EnvironmentBlocker::RemoveBlockers);
        _subscribedListener.Reset(l);
    }
}

void EnvironmentBlocker::OnDestroy() {
    if (EnvironmentUpgradeListener* l = _subscribedListener.Get())
        l->OnCameraTransitionFinished.Unsubscribe(this, &EnvironmentBlocker::RemoveBlockers);
    _subscribedListener.Reset();
}

void EnvironmentBlocker::RemoveBlockers(float level) { StartRoutine(BlockerRoutine(level)); }

// An index outside the list is logged; an entry whose object is absent is skipped silently.
void EnvironmentBlocker::SetBlockerActive(int index, bool active) {
    if (index < 0 || static_cast<std::size_t>(index) >= _blockers.size()) {
        OrvikLogger::Error("EnvironmentBlocker: no barrier at index [", index, "]");
        return;
    }
    if (engine::GameObject* go = _blockers[static_cast<std::size_t>(index)].Get()) go->SetActive(active);
}

// Barrier level + 1 belongs to a level, so level -1 maps to barrier 0 and level 0 to barrier 1.
// For level 1, barrier 2 is switched on, animator 1 gets its trigger, and a second later every
// other barrier is switched off.
engine::Routine EnvironmentBlocker::BlockerRoutine(float level) {
    const int i = static_cast<int>(level);
    // A negative level sets the starting state at once, with no animation or wait. The indices are
    // fixed, so the list needs at least three entries to avoid the error log.
    if (i < 0) {
        SetBlockerActive(0, true);
        SetBlockerActive(1, false);
        SetBlockerActive(2, false);
        co_return;
    }
    // Switched on before the wait, while the earlier barrier is still untouched, so the two
    // overlap until the loop below runs.
    SetBlockerActive(i + 1, true);
    if (static_cast<std::size_t>(i) < _animators.size()) {
        if (engine::Animator* a = _animators[static_cast<std::size_t>(i)].Get()) a->SetTrigger("levelUp");
    } else {
        OrvikLogger::Error("EnvironmentBlocker: no barrier animator for level [", i, "]");
    }
    co_await engine::WaitForSeconds(1.0f);
    // The comparison is between floats, so the level has to be a whole number: 1 leaves barrier 2
    // active, while 1.5 would match none.
    for (std::size_t k = 0; k < _blockers.size(); ++k)
        if (engine::GameObject* go = _blockers[k].Get()) go->SetActive(static_cast<float>(k) == level + 1.0f);
}

void EnvironmentUpgradeListener::Reflect(engine::Reflector<EnvironmentUpgradeListener>& r) {
    r.Field("_environmentLevel", &EnvironmentUpgradeListener::_environmentLevel);
    r.Field("_upgradeUI", &EnvironmentUpgradeListener::_upgradeUI);
    r.Field("_mainCam", &EnvironmentUpgradeListener::_mainCam);
    // This list and _areaFarCams are both indexed by the level itself, starting at 0, so each
    // needs an entry for every level that can be reached.
    r.Field("_areaCloseCams", &EnvironmentUpgradeListener::_areaCloseCams);
    r.Field("_areaFarCams", &EnvironmentUpgradeListener::_areaFarCams);
    r.Field("_cameraStayDuration", &EnvironmentUpgradeListener::_cameraStayDuration);
}

void EnvironmentBlocker::Reflect(engine::Reflector<EnvironmentBlocker>& r) {
    r.Field("_areaUpgradeListener", &EnvironmentBlocker::_areaUpgradeListener);
    r.Field("_environmentLevel", &EnvironmentBlocker::_environmentLevel);
    // Indexed by level, while _blockers is indexed by level + 1, so _blockers needs one entry more
    // than this list.
    r.Field("_animators", &EnvironmentBlocker::_animators);
    r.Field("_blockers", &EnvironmentBlocker::_blockers);
}

}  // namespace game
