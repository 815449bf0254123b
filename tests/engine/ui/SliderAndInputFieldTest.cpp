// Sliders and text fields: values kept in range, change notices only for real
// changes, and the end of editing reported with the final text.
#include "tests/engine/ui/UiProbe.h"

#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UIEvents.h"

#include <gtest/gtest.h>

using namespace korveld;
using korveld::testing::HudWorld;
using korveld::testing::TestWorld;

namespace {
// Sets sliders and text fields by code, by pointer and by typing, and records the notices they
// send. Listeners append each value to a list, so a test can compare the whole sequence and catch
// a notice that is extra, absent or out of order. Some tests build a bare component, while others
// use the HUD scene, whose wired operations report to a probe.
Slider* MakeSlider() {
    auto* s = GameObject::Create("Slider")->AddComponent<Slider>();
    return s;
}
}  // namespace

TEST(Slider, TheValueStaysInItsRangeAndNoticesOnlyRealChanges) {
    TestWorld world;
    Slider* slider = MakeSlider();
    std::vector<float> heard;
    // Declared after the list it fills, so on leaving the test the connection is destroyed first
    // and cannot write to a dead vector.
    ScopedConnection listening = slider->onValueChanged.Connect([&](float v) { heard.push_back(v); });
    struct Step {
        float set;
        bool notify;
        float value;
    };
    // Of the five steps three are heard: the second 0.3 changes nothing, 2 is held to 1 and
    // reported as 1, and -1 becomes 0 in silence.
    const Step steps[] = {{0.3f, true, 0.3f}, {0.3f, true, 0.3f}, {2, true, 1}, {-1, false, 0}, {0.7f, true, 0.7f}};
    for (const Step& s : steps) {
        if (s.notify)
            slider->SetValue(s.set);
        else
            slider->SetValueWithoutNotify(s.set);
        EXPECT_FLOAT_EQ(slider->value(), s.value);
    }
    EXPECT_EQ(heard, (std::vector<float>{0.3f, 1, 0.7f}));
}

TEST(Slider, WholeNumbersAndANewRangeMoveTheValue) {
    TestWorld world;
    Slider* slider = MakeSlider();
    slider->SetMaxValue(10);
    slider->wholeNumbers = true;
    std::vector<float> heard;
    ScopedConnection listening = slider->onValueChanged.Connect([&](float v) { heard.push_back(v); });
    slider->SetValue(3.6f);
    EXPECT_FLOAT_EQ(slider->value(), 4);
    // Lowering the maximum moves the value from 4 to 3, and listeners hear of it as of any other
    // change.
    slider->SetMaxValue(3);  // the value follows the range down
    EXPECT_FLOAT_EQ(slider->value(), 3);
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 1);
    slider->SetNormalizedValue(0.5f);
    EXPECT_FLOAT_EQ(slider->value(), 2);  // 1.5 rounds to 2
    EXPECT_EQ(heard, (std::vector<float>{4, 3, 2}));
}

TEST(Slider, TheScenesSliderStartsFromItsFileValueAndCallsItsWiredOperation) {
    HudWorld world;
    auto* volume = GameObject::Find("HUD/Volume")->GetComponent<Slider>();
    EXPECT_FLOAT_EQ(volume->value(), 0.5f);
    EXPECT_TRUE(world.probe->volumes.empty());  // reading the file is not a change
    volume->SetValue(0.3f);
    EXPECT_EQ(world.probe->volumes, (std::vector<float>{0.3f}));
    // Dragging along the track: a quarter of the way in.
    Rect track = volume->gameObject().GetComponent<RectTransform>()->screenRect();
    // The press alone sets the value to 0.25 and the move sets 0.9. The release at the same place
    // adds no notice, which makes three with the 0.3 before.
    UIEvents::PointerDown({track.x + track.width * 0.25f, track.center().y});
    UIEvents::PointerMove({track.x + track.width * 0.9f, track.center().y});
    UIEvents::PointerUp({track.x + track.width * 0.9f, track.center().y});
    ASSERT_EQ(world.probe->volumes.size(), 3u);
    EXPECT_NEAR(world.probe->volumes[1], 0.25f, 1e-5);
    EXPECT_NEAR(volume->value(), 0.9f, 1e-5);
}

TEST(InputField, EndingAnEditReportsTheFinalTextWithinTheLimit) {
    HudWorld world;
    auto* field = GameObject::Find("HUD/PlayerName")->GetComponent<InputField>();
    EXPECT_EQ(field->text(), "Driver");
    std::vector<std::string> changes;
    ScopedConnection listening = field->onValueChanged.Connect([&](std::string t) { changes.push_back(t); });
    // One call does the whole edit: the text is cut to the field's limit, the change and the end
    // are each reported once, and the focus is given up.
    EXPECT_TRUE(field->SubmitText("Long Haul Driver"));
    EXPECT_EQ(field->text(), "Long Hau");  // 8 characters
    EXPECT_EQ(world.probe->names, (std::vector<std::string>{"Long Hau"}));
    EXPECT_EQ(changes, (std::vector<std::string>{"Long Hau"}));
    EXPECT_FALSE(field->isFocused());
}

TEST(InputField, TypingGoesToAFocusedFieldOnly) {
    TestWorld world;
    auto* field = GameObject::Create("Name")->AddComponent<InputField>();
    field->characterLimit = 4;
    std::vector<std::string> ends;
    ScopedConnection listening = field->onEndEdit.Connect([&](std::string t) { ends.push_back(t); });
    // The field has not been activated, so the text is dropped and not kept for later.
    field->AppendText("ignored");
    EXPECT_EQ(field->text(), "");
    EXPECT_TRUE(field->ActivateInputField());
    field->AppendText("Zoë");
    // The limit counts characters, not bytes: "Zoë" is three characters but four bytes in UTF-8,
    // so a limit of 4 still has room for the "a".
    field->AppendText("ab");  // only one more character fits
    EXPECT_EQ(field->text(), "Zoëa");
    field->Backspace();
    EXPECT_EQ(field->text(), "Zoë");
    field->gameObject().SetActive(false);  // hiding the field ends the edit
    EXPECT_EQ(ends, (std::vector<std::string>{"Zoë"}));
    // Setting the text from code is not an edit, so no second end is reported, and it works while
    // the field is hidden.
    field->SetTextWithoutNotify("Ana");
    EXPECT_EQ(field->text(), "Ana");
    EXPECT_EQ(ends.size(), 1u);
    field->gameObject().SetActive(true);
    field->interactable = false;
    // A locked field refuses the submit as a whole and leaves its text as it was.
    EXPECT_FALSE(field->SubmitText("Bob"));
    EXPECT_EQ(field->text(), "Ana");
}
