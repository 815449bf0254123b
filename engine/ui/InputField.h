// InputField: a line of text the player types (names in the profile panel).
// Typing goes to a focused field; onValueChanged runs on every change of the
// text, onEndEdit with the final text when the field loses focus. A
// characterLimit above 0 cuts longer text (counted in characters, not bytes).
#pragma once

#include "engine/base/Event.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

#include <string>

namespace korveld {

class InputField : public Selectable {
public:
    Event<std::string> onValueChanged;
    Event<std::string> onEndEdit;
    int characterLimit = 0;   // 0: no limit
    Ref<Text> textComponent;  // shows the text (with a caret while focused), when set
    Ref<Text> placeholder;    // shown while the text is empty, when set

    // The field that typing goes to in this world, or null.
    static InputField* Focused();

    const std::string& text() const { return text_; }
    void SetText(const std::string& value);
    void SetTextWithoutNotify(const std::string& value);

    bool isFocused() const { return focused_; }
    // Focus for typing (ending the edit of the field focused before);
    // refused while the field cannot be interacted with.
    bool ActivateInputField();
    // Ends editing: onEndEdit with the text, when the field had focus.
    void DeactivateInputField();
    // Typed characters, appended while focused (within the limit).
    void AppendText(const std::string& typed);
    // Removes the last character while focused.
    void Backspace();
    // Focus, replace the text and end editing, as a player filling the field in
    // would (scenarios and tests). False when the field is not interactable.
    bool SubmitText(const std::string& value);

    void Awake() override;  // applies the limit to the text read from the file
    void OnPointerClick(const Vector2&) override { ActivateInputField(); }
    void OnDisable() override { DeactivateInputField(); }

    static void Describe(ComponentType<InputField>& t) {
        t.Field("text", &InputField::text_)
            .Field("characterLimit", &InputField::characterLimit)
            .Field("onValueChanged", &InputField::onValueChanged)
            .Field("onEndEdit", &InputField::onEndEdit)
            .Field("textComponent", &InputField::textComponent)
            .Field("placeholder", &InputField::placeholder)
            .Operation("SetText", &InputField::SetText)
            .Operation("SubmitText", &InputField::SubmitText)
            .Operation("ActivateInputField", &InputField::ActivateInputField)
            .Operation("DeactivateInputField", &InputField::DeactivateInputField);
    }

private:
    std::string Limit(const std::string& value) const;
    void Set(const std::string& value, bool notify);
    void Show();

    std::string text_;
    bool focused_ = false;
};

}  // namespace korveld
