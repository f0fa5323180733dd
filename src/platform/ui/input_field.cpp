/*
 * Edits one line of text for whichever field holds the focus, which is a single shared reference
 * and not a flag on each field. A click sets it through ActivateInputField, and ProcessKeyboard
 * then sends each frame's input to that field. Type builds the new text and hands it to SetText,
 * which notifies listeners.
 */
#include "platform/ui/input_field.h"

#include "platform/base/statics.h"
#include "platform/input/input.h"
#include "platform/reflect/reflector.h"

namespace engine {
namespace {

Ref<InputField>& FocusedField() { return ResettableStatic<Ref<InputField>>(); }

}  // namespace

void InputField::SetText(std::string text) {
    // Setting the same text again raises no event, so a listener that writes the value back does
    // not loop.
    if (text == _text) return;
    _text = std::move(text);
    onValueChanged.Invoke(_text);
}

void InputField::SetTextWithoutNotify(std::string text) { _text = std::move(text); }

bool InputField::isFocused() const { return FocusedField().Get() == this; }

InputField* InputField::Focused() { return FocusedField().Get(); }

void InputField::ActivateInputField() {
    if (isFocused() || !IsInteractable()) return;
    // The old field ends first, while it still holds the focus; otherwise its isFocused check
    // would fail and onEndEdit would be skipped.
    if (InputField* other = Focused()) other->DeactivateInputField();
    FocusedField().Reset(this);
}

void InputField::DeactivateInputField() {
    if (!isFocused()) return;
    // The focus is released before the event, so a listener sees the field as unfocused and a
    // nested call returns early.
    FocusedField().Reset();
    onEndEdit.Invoke(_text);
}

void InputField::OnPointerClick(const PointerEvent&) { ActivateInputField(); }

void InputField::OnDisable() { DeactivateInputField(); }

bool InputField::Accepts(char c, const std::string& current) const {
    switch (_contentType) {
        case InputContentType::Standard: return c != '\n' && c != '\r';
        case InputContentType::IntegerNumber: return (c >= '0' && c <= '9') || (c == '-' && current.empty());
        case InputContentType::DecimalNumber:
            return (c >= '0' && c <= '9') || (c == '-' && current.empty()) ||
                   (c == '.' && current.find('.') == std::string::npos);
    }
    return false;
}

void InputField::Type(const std::string& typed, bool backspace) {
    std::string next = _text;
    if (backspace && !next.empty()) {
        // Drop continuation bytes, then the lead byte: one whole character.
        std::size_t end = next.size() - 1;
        while (end > 0 && (static_cast<unsigned char>(next[end]) & 0xC0) == 0x80) --end;
        // For a two-byte character C3 A9 the loop steps back over A9 and stops at C3, and both go.
        next.erase(end);
    }
    for (char c : typed) {
        if (_characterLimit > 0 && static_cast<int>(next.size()) >= _characterLimit) break;
        // Each character is tested against the text built so far, so typing "1.5.2" into an empty
        // decimal field gives "1.52".
        if (Accepts(c, next)) next.push_back(c);
    }
    SetText(std::move(next));
}

void InputField::ProcessKeyboard() {
    InputField* f = Focused();
    if (!f) return;
    if (!f->IsInteractable()) {
        f->DeactivateInputField();
        return;
    }
    const bool backspace = Input::GetKeyDown(KeyCode::Backspace);
    // Typing is applied before the Return check, so onEndEdit carries characters from the same
    // frame.
    if (backspace || !Input::inputString().empty()) f->Type(Input::inputString(), backspace);
    if (Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::Escape)) f->DeactivateInputField();
}

void InputField::Reflect(Reflector<InputField>& r) {
    r.Base<Selectable>();
    r.Field("text", &InputField::_text);
    r.Field("contentType", &InputField::_contentType);
    r.Field("characterLimit", &InputField::_characterLimit);
    r.Field("onValueChanged", &InputField::onValueChanged);
    r.Field("onEndEdit", &InputField::onEndEdit);
    r.Method("SetText", &InputField::SetText);
}

}  // namespace engine
