/*
 * Binds the quest panel to one running quest and switches it between its task and claim views. A
 * quest arrives through the begin event or, at start-up, from QuestSystem's current quest;
 * Show(QuestBase&) attaches listeners, and from then on the quest's own events drive the redraws
 * and the switch. Shown, Hidden and Claimable pass the panel's state on to UI_QuestHintDisplay on
 * the same object. The handlers reach the quest through Quest(), which yields nullptr once the
 * quest's holder is gone.
 */
#include "hud/ui_quest_display.h"

#include "foundation/orvik_logger.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/reflect/reflector.h"
#include "platform/tween/tweens.h"
#include "platform/ui/ui_particle_effect.h"
#include "progression/quest_system.h"

namespace game {

// ---- celebration

void UI_QuestCompletionParticles::Play() {
    // The two references are checked separately, so a celebration with only particles or only a
    // sound still works.
    if (engine::UIParticleEffect* p = _particleSystem.Get()) {
        p->Stop(engine::UIParticleStopBehavior::StopEmitting);
        p->Play();
    }
    if (engine::AudioSource* a = _audioSource.Get()) a->Play();
}

void UI_QuestCompletionParticles::Reflect(engine::Reflector<UI_QuestCompletionParticles>& r) {
    r.Field("_particleSystem", &UI_QuestCompletionParticles::_particleSystem)
        .Field("_audioSource", &UI_QuestCompletionParticles::_audioSource)
        .Method("Play", &UI_QuestCompletionParticles::Play);
}

// ---- panel

void UI_QuestDisplay::Reflect(engine::Reflector<UI_QuestDisplay>& r) {
    // The cast on Show below picks the overload without parameters; a bare &UI_QuestDisplay::Show
    // would be ambiguous.
    r.Field("_fillDuration", &UI_QuestDisplay::_fillDuration)
        .Field("_fillEase", &UI_QuestDisplay::_fillEase)
        .Field("_questImages", &UI_QuestDisplay::_questImages)
        .Field("_progressFill", &UI_QuestDisplay::_progressFill)
        .Field("_displayText", &UI_QuestDisplay::_displayText)
        .Field("_progressText", &UI_QuestDisplay::_progressText)
        .Field("_questParent", &UI_QuestDisplay::_questParent)
        .Field("_displayObject", &UI_QuestDisplay::_displayObject)
        .Field("_claimObject", &UI_QuestDisplay::_claimObject)
        .Field("_claimButton", &UI_QuestDisplay::_claimButton)
        .Field("_previewButton", &UI_QuestDisplay::_previewButton)
        .Field("_completionParticles", &UI_QuestDisplay::_completionParticles)
        .Method("Show", static_cast<void (UI_QuestDisplay::*)()>(&UI_QuestDisplay::Show))
        .Method("Hide", &UI_QuestDisplay::Hide)
        .Method("Preview", &UI_QuestDisplay::Preview)
        .Method("Claim", &UI_QuestDisplay::Claim);
}

void UI_QuestDisplay::Awake() {
    Hide();
    QuestSystem::OnQuestBegin().Subscribe(this, &UI_QuestDisplay::HandleQuestBegin);
    _subscribed = true;
    if (engine::Button* b = _previewButton.Get()) b->onClick.AddListener(this, &UI_QuestDisplay::Preview);
    if (engine::Button* b = _claimButton.Get()) b->onClick.AddListener(this, &UI_QuestDisplay::Claim);
    // Must come before the catch-up below: if the running quest is already complete, Show turns
    // the claim view on, and a later reset would turn it off again.
    MakeClaimable(false);
    // A panel that comes after the begin (a scene reload) still shows the running quest.
    if (QuestSystem* system = QuestSystem::Instance(); system && system->CurrentQuest()) Show(*system->CurrentQuest());
}

void UI_QuestDisplay::OnDestroy() {
    // The flag is set only in Awake, so nothing is unsubscribed if Awake never ran.
    if (_subscribed) QuestSystem::OnQuestBegin().Unsubscribe(this, &UI_QuestDisplay::HandleQuestBegin);
    _subscribed = false;
    if (engine::Button* b = _previewButton.Get()) b->onClick.RemoveListener(this, &UI_QuestDisplay::Preview);
    if (engine::Button* b = _claimButton.Get()) b->onClick.RemoveListener(this, &UI_QuestDisplay::Claim);
    Detach();
    // The tween's callbacks hold a plain pointer to the fill image, so it must not run on after
    // the panel.
    _fillTween.Kill();
}

void UI_QuestDisplay::Show(QuestBase& quest) {
    // Dropping the old listeners first also covers showing the same quest twice, which would
    // otherwise register each handler a second time.
    Detach();
    _quest = &quest;
    _questOwner.Reset(quest.Owner());
    // A quest nobody holds (a test building one by hand) is read for as long as the panel is.
    if (!_questOwner) _questOwner.Reset(this);
    for (auto& image : _questImages)
        if (engine::Image* i = image.Get()) i->SetSprite(quest.GetDisplaySprite());
    // Needs _quest and _questOwner set, as it reads through Quest(). It is not animated: the bar
    // jumps to the new quest's progress instead of sliding there from the previous quest's value.
    Refresh(false);
    quest.OnProgressChanged.AddListener(this, &UI_QuestDisplay::RefreshAnimated);
    Show();
    // Runs after Show(), so listeners hear Shown before Claimable. Just one of the two listeners
    // below is attached at a time; HandleQuestCompleted swaps the first for the second.
    if (quest.IsCompleted()) {
        MakeClaimable(true);
        quest.OnClaimed.AddListener(this, &UI_QuestDisplay::HandleQuestClaimed);
    } else {
        quest.OnCompleted.AddListener(this, &UI_QuestDisplay::HandleQuestCompleted);
    }
}

void UI_QuestDisplay::Detach() {
    // If the holder is gone this is nullptr and the stale _quest pointer is never dereferenced.
    // Both completion listeners are removed without tracking which one was attached.
    QuestBase* quest = Quest();
    if (quest) {
        quest->OnProgressChanged.RemoveListener(this, &UI_QuestDisplay::RefreshAnimated);
        quest->OnCompleted.RemoveListener(this, &UI_QuestDisplay::HandleQuestCompleted);
        quest->OnClaimed.RemoveListener(this, &UI_QuestDisplay::HandleQuestClaimed);
    }
    _quest = nullptr;
    _questOwner.Reset();
}

void UI_QuestDisplay::Show() {
    if (engine::GameObject* p = _questParent.Get()) p->SetActive(true);
    Shown.Raise();
}

void UI_QuestDisplay::Hide() {
    if (engine::GameObject* p = _questParent.Get()) p->SetActive(false);
    Hidden.Raise();
}

// Exactly one of the two views is active after this call. Claimable is raised only when turning
// the claim view on, after the objects have switched.
void UI_QuestDisplay::MakeClaimable(bool claimable) {
    if (engine::GameObject* o = _claimObject.Get()) o->SetActive(claimable);
    if (engine::GameObject* o = _displayObject.Get()) o->SetActive(!claimable);
    if (claimable) Claimable.Raise();
}

void UI_QuestDisplay::HandleQuestCompleted() {
    QuestBase* quest = Quest();
    if (!quest) return;
    quest->OnCompleted.RemoveListener(this, &UI_QuestDisplay::HandleQuestCompleted);
    MakeClaimable(true);
    quest->OnClaimed.AddListener(this, &UI_QuestDisplay::HandleQuestClaimed);
}

void UI_QuestDisplay::HandleQuestClaimed() {
    if (QuestBase* quest = Quest()) quest->OnClaimed.RemoveListener(this, &UI_QuestDisplay::HandleQuestClaimed);
    // Goes back to the task view because Show(QuestBase&) does not do so for an incomplete quest;
    // the next one would otherwise open on the claim view.
    MakeClaimable(false);
    Hide();
}

void UI_QuestDisplay::Preview() {
    if (QuestBase* quest = Quest()) quest->Preview(false);
}

void UI_QuestDisplay::Claim() {
    QuestBase* quest = Quest();
    // Completion is checked here as well as through the view, since Claim is public and registered
    // by name, so the claim button is not its only way in.
    if (!quest || !quest->IsCompleted()) return;
    quest->Claim();
    if (UI_QuestCompletionParticles* p = _completionParticles.Get()) p->Play();
}

void UI_QuestDisplay::Refresh(bool animated) {
    QuestBase* quest = Quest();
    if (!quest) return;
    if (engine::Text* t = _displayText.Get()) t->SetText(quest->GetDisplayString());
    if (engine::Text* t = _progressText.Get()) t->SetText(quest->GetProgressString());
    engine::Image* fill = _progressFill.Get();
    if (!fill) return;
    const float progress = quest->GetProgress();
    // Killed on both paths below: a tween still running would overwrite a directly set value, or
    // compete with the new tween.
    _fillTween.Kill();
    if (!animated || _fillDuration <= 0.0f) {
        fill->SetFillAmount(progress);
        return;
    }
    // With the bar at 0.2 and progress at 0.5, the fill runs from 0.2 to 0.5 over _fillDuration.
    _fillTween = engine::tween::DoFloat(
                     *fill, [fill] { return fill->fillAmount(); }, [fill](float v) { fill->SetFillAmount(v); }, progress,
                     _fillDuration)
                     .SetEase(_fillEase);
}

// ---- hint

void UI_QuestHintDisplay::ShowHint(bool show) {
    // Acts only when the state differs, because Update calls this every frame.
    if (engine::GameObject* h = _hintObject.Get(); h && h->activeSelf() != show) h->SetActive(show);
}

void UI_QuestHintDisplay::Awake() {
    ShowHint(false);
    _questDisplay.Reset(GetComponent<UI_QuestDisplay>());
    UI_QuestDisplay* display = _questDisplay.Get();
    if (!display) {
        ORVIK_ERROR(this, "UI_QuestHintDisplay needs a UI_QuestDisplay on the same object");
        return;
    }
    display->Shown.Subscribe(this, &UI_QuestHintDisplay::HideHint);
    display->Hidden.Subscribe(this, &UI_QuestHintDisplay::HideHint);
    display->Claimable.Subscribe(this, &UI_QuestHintDisplay::HandleClaimable);
}

void UI_QuestHintDisplay::OnDestroy() {
    // Empty when Awake found no display or the display was destroyed first; there is nothing to
    // unsubscribe from then.
    if (UI_QuestDisplay* display = _questDisplay.Get()) {
        display->Shown.Unsubscribe(this, &UI_QuestHintDisplay::HideHint);
        display->Hidden.Unsubscribe(this, &UI_QuestHintDisplay::HideHint);
        display->Claimable.Unsubscribe(this, &UI_QuestHintDisplay::HandleClaimable);
    }
}

// Only sets the countdown; Update does the showing. With a delay of 3, a later quest's timer
// starts at 3 and the hint appears on the first Update that brings it to 0 or below.
void UI_QuestHintDisplay::HandleClaimable() {
    // The very first quest shows its hint at once; later ones after the delay.
    _hintShowTimer = QuestSystem::QuestIndex() == 0 ? 0.0f : _hintShowDelay;
}

void UI_QuestHintDisplay::Update() {
    _hintShowTimer -= engine::Time::deltaTime();
    ShowHint(_hintShowTimer <= 0.0f);
}

void UI_QuestHintDisplay::Reflect(engine::Reflector<UI_QuestHintDisplay>& r) {
    r.Field("_hintShowDelay", &UI_QuestHintDisplay::_hintShowDelay).Field("_hintObject", &UI_QuestHintDisplay::_hintObject);
}

}  // namespace game
