#include "engine/ui/InputField.h"

#include "engine/ui/RichText.h"

namespace korveld {

KORVELD_COMPONENT(InputField);

std::string InputField::Limit(const std::string& value) const {
    if (characterLimit <= 0) return value;
    return Utf8Prefix(value, static_cast<size_t>(characterLimit));
}

void InputField::Set(const std::string& value, bool notify) {
    std::string limited = Limit(value);
    if (limited == text_) return;
    text_ = std::move(limited);
    if (notify) onValueChanged.Invoke(text_);
}

void InputField::SetText(const std::string& value) { Set(value, true); }
void InputField::SetTextWithoutNotify(const std::string& value) { Set(value, false); }

bool InputField::ActivateInputField() {
    if (!IsInteractable()) return false;
    focused_ = true;
    return true;
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    focused_ = false;
    onEndEdit.Invoke(text_);
}

void InputField::AppendText(const std::string& typed) {
    if (!focused_) return;
    Set(text_ + typed, true);
}

void InputField::Backspace() {
    if (!focused_ || text_.empty()) return;
    size_t n = Utf8Length(text_);
    Set(Utf8Prefix(text_, n - 1), true);
}

bool InputField::SubmitText(const std::string& value) {
    if (!ActivateInputField()) return false;
    SetText(value);
    DeactivateInputField();
    return true;
}

void InputField::Awake() { text_ = Limit(text_); }

}  // namespace korveld
