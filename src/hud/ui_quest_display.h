#pragma once
// The quest panel: the running quest's icon, task text, progress text and bar. While the quest
// is incomplete the task view shows with a preview button (replays the quest's camera attention);
// once it is complete the claim view shows, whose button claims the quest and plays the
// celebration. UI_QuestHintDisplay shows a hint (a tapping hand) once the claim view has been up
// for a while.
//
// The panel follows QuestSystem::OnQuestBegin from its creation until it is destroyed; a panel
// created while a quest already runs shows that quest at once. The quest shown is read only
// while the component that holds it is alive.

#include <vector>

#include "platform/core/event.h"
#include "platform/core/game_object.h"
#include "platform/math/ease.h"
#include "platform/reflect/reflector_fwd.h"
#include "platform/tween/tween_handle.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "progression/quest_base.h"

namespace engine {
class AudioSource;
class UIParticleEffect;
}  // namespace engine

namespace game {

class UI_QuestCompletionParticles : public engine::Component {
public:
    engine::Ref<engine::UIParticleEffect> _particleSystem;
    engine::Ref<engine::AudioSource> _audioSource;

    // Restarts the effect from the beginning and plays the sound.
    void Play();

    static void Reflect(engine::Reflector<UI_QuestCompletionParticles>& r);
};

class UI_QuestDisplay : public engine::Component {
public:
    float _fillDuration = 0.1f;
    engine::Ease _fillEase = engine::Ease::Linear;
    std::vector<engine::Ref<engine::Image>> _questImages;
    engine::Ref<engine::Image> _progressFill;
    engine::Ref<engine::Text> _displayText;
    engine::Ref<engine::Text> _progressText;
    engine::Ref<engine::GameObject> _questParent;
    engine::Ref<engine::GameObject> _displayObject;
    engine::Ref<engine::GameObject> _claimObject;
    engine::Ref<engine::Button> _claimButton;
    engine::Ref<engine::Button> _previewButton;
    engine::Ref<UI_QuestCompletionParticles> _completionParticles;

    engine::Event<> Shown;
    engine::Event<> Hidden;
    engine::Event<> Claimable;

    // The quest shown, or nullptr (none, or its holder is gone).
    QuestBase* Quest() const { return _questOwner ? _quest : nullptr; }
    engine::Button* ClaimButton() const { return _claimButton.Get(); }

    void Show(QuestBase& quest);
    void Show();
    void Hide();
    void MakeClaimable(bool claimable);
    void Preview();
    // Claims the shown quest when it is complete; does nothing otherwise.
    void Claim();

    void Awake() override;
    void OnDestroy() override;

    static void Reflect(engine::Reflector<UI_QuestDisplay>& r);

private:
    void HandleQuestBegin(QuestBase& quest) { Show(quest); }
    void HandleQuestCompleted();
    void HandleQuestClaimed();
    void RefreshAnimated() { Refresh(true); }
    void Refresh(bool animated);
    // Drops this panel's listeners from the quest shown.
    void Detach();

    QuestBase* _quest = nullptr;
    engine::Ref<engine::Object> _questOwner;
    engine::tween::TweenHandle _fillTween;
    bool _subscribed = false;
};

class UI_QuestHintDisplay : public engine::Component {
public:
    float _hintShowDelay = 0.0f;
    engine::Ref<engine::GameObject> _hintObject;

    void ShowHint(bool show);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    static void Reflect(engine::Reflector<UI_QuestHintDisplay>& r);

private:
    void HideHint() { ShowHint(false); }
    void HandleClaimable();

    engine::Ref<UI_QuestDisplay> _questDisplay;
    float _hintShowTimer = 0.0f;
};

}  // namespace game
