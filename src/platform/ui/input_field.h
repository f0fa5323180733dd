#pragma once
// InputField: an editable line of text. Clicking it focuses it; while focused, the text typed
// this frame (Input::inputString) is appended, Backspace removes the last character (a whole
// UTF-8 sequence), and Return or Escape ends editing (raising onEndEdit). Only one field has the
// focus; clicking elsewhere or disabling the field ends editing too.
//
// contentType filters typed characters: IntegerNumber keeps digits and a leading '-',
// DecimalNumber also one '.' (the debug menu's time scale). SetText is not filtered.

#include <cstdint>
#include <string>

#include "platform/ui/selectable.h"

namespace engine {

enum class InputContentType : std::uint8_t { Standard, IntegerNumber, DecimalNumber };

class InputField : public Selectable {
public:
    EditorEvent<std::string> onValueChanged;
    EditorEvent<std::string> onEndEdit;

    const std::string& text() const { return _text; }
    // Raises onValueChanged(text) when the text changes.
    void SetText(std::string text);
    void SetTextWithoutNotify(std::string text);
    InputContentType contentType() const { return _contentType; }
    void SetContentType(InputContentType t) { _contentType = t; }
    // 0 = no limit; counts bytes of typed text (the debug menu types ASCII).
    int characterLimit() const { return _characterLimit; }
    void SetCharacterLimit(int n) { _characterLimit = n; }

    bool isFocused() const;
    void ActivateInputField();
    void DeactivateInputField();
    // The focused field, if any.
    static InputField* Focused();

    // Applies this frame's keyboard input to the focused field (called by the UI module).
    static void ProcessKeyboard();

    void OnPointerClick(const PointerEvent&) override;
    void OnDisable() override;

    static void Reflect(Reflector<InputField>& r);

private:
    bool Accepts(char c, const std::string& current) const;
    void Type(const std::string& typed, bool backspace);

    std::string _text;
    InputContentType _contentType = InputContentType::Standard;
    int _characterLimit = 0;
};

}  // namespace engine
