#pragma once
// UI_ResourceDisplay: one wallet counter of the HUD. It shows a resource's icon and its amount in
// the short form (NumberFormatter: 999, 1K, 1.5K, 2.5M), punches the label on every change and,
// when hideable, keeps the whole counter hidden while the amount is 0 or less.
//
// Two subscriptions to the resource's AmountChanged:
//   - DisplayResourceAmount, while enabled (hiding the counter disables it, so it stops);
//   - HideResource, from before the first frame on and never removed, so a hidden counter still
//     hears the amount rise and shows itself again (its OnEnable then displays the new amount).
// The punch is built once, before the first frame, and restarted on each change: amount changes
// allocate no tweens.

#include <string>

#include "economy/resource.h"
#include "platform/core/component.h"
#include "platform/reflect/reflector_fwd.h"
#include "platform/tween/tween_handle.h"
#include "platform/ui/graphic.h"

namespace game {

class UI_ResourceDisplay : public engine::Component {
public:
    Resource* _resource = nullptr;
    engine::Ref<engine::Image> _iconImage;
    engine::Ref<engine::Text> _amountText;
    std::string _numberFormat = "#.##";
    bool _isHideable = false;
    float _force = 0.2f;
    float _duration = 0.1f;

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

    // The amount as text, then the punch.
    void DisplayResourceAmount(int amount);
    // Hideable counters: active exactly while the amount is above 0.
    void HideResource(int amount);
    void UpdateResourceText(int amount);
    // What the counter counts, and the text that shows the amount.
    Resource* DisplayedResource() const { return _resource; }
    const std::string& NumberFormat() const { return _numberFormat; }
    engine::Text* AmountText() const { return _amountText.Get(); }
    void UpdateResourceIcon();
    void PlayScaleAnimation();

    static void Reflect(engine::Reflector<UI_ResourceDisplay>& r);

private:
    engine::tween::TweenHandle _scaleTween;
};

}  // namespace game
