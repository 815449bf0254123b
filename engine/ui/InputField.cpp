/*
 * Keeps an input field's text and tracks which field in the world has focus. Typing, deleting and
 * setting text all go through Set, which cuts to the limit, ignores an unchanged result, refreshes
 * the labels and only then notifies. Focus is held as a flag on the field and as a reference
 * shared by the world.
 */
#include "engine/ui/InputField.h"

#include "engine/core/World.h"
#include "engine/ui/RichText.h"

namespace korveld {

KORVELD_COMPONENT(InputField);

namespace {
struct FocusState : Service {
    Ref<InputField> focused;
};
}  // namespace

InputField* InputField::Focused() {
    FocusState* state = FindWorldService<FocusState>();
    InputField* field = state ? state->focused.Get() : nullptr;
    // Deactivating clears only the flag, so the shared reference may still name a field that has
    // lost focus.
    return field && field->isFocused() ? field : nullptr;
}

void InputField::Show() {
    if (textComponent) textComponent->text = focused_ ? text_ + "|" : text_;
    if (placeholder) placeholder->gameObject().SetActive(text_.empty() && !focused_);
}

std::string InputField::Limit(const std::string& value) const {
    if (characterLimit <= 0) return value;
    return Utf8Prefix(value, static_cast<size_t>(characterLimit));
}

void InputField::Set(const std::string& value, bool notify) {
    std::string limited = Limit(value);
    // With a limit of 3, typing d after abc is cut back to abc, and nothing is notified.
    if (limited == text_) return;
    text_ = std::move(limited);
    Show();
    if (notify) onValueChanged.Invoke(text_);
}

void InputField::SetText(const std::string& value) { Set(value, true); }
void InputField::SetTextWithoutNotify(const std::string& value) { Set(value, false); }

bool InputField::ActivateInputField() {
    if (!IsInteractable()) return false;
    if (focused_) return true;
    InputField* before = Focused();
    if (before && before != this) before->DeactivateInputField();
    focused_ = true;
    WorldService<FocusState>().focused = this;
    Show();
    return true;
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    // Cleared before onEndEdit runs, so a listener that deactivates the field again returns at
    // once instead of recursing.
    focused_ = false;
    Show();
    onEndEdit.Invoke(text_);
}

void InputField::AppendText(const std::string& typed) {
    if (!focused_) return;
    Set(text_ + typed, true);
}

void InputField::Backspace() {
    if (!focused_ || text_.empty()) return;
    // Counted in characters, so a multi-byte character is removed whole.
    size_t n = Utf8Length(text_);
    Set(Utf8Prefix(text_, n - 1), true);
}

bool InputField::SubmitText(const std::string& value) {
    if (!ActivateInputField()) return false;
    SetText(value);
    DeactivateInputField();
    return true;
}

void InputField::Awake() {
    text_ = Limit(text_);
    Show();
}

}  // namespace korveld
