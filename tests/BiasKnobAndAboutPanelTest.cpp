/*
 * Tests two GUI pieces. The first is the rotary knob's look-and-feel: after one paint, its value
 * label is visible, cannot be edited, has fixed colours and stays shown when the mouse hovers. The
 * second is the about panel's system text, which joins the operating system name with its version.
 */
#include "gui/SliderLAF.h"
#include "gui/VersionWindowGui.h"

#include <gtest/gtest.h>

TEST (BiasKnob, IsAPlainRotaryKnobWithItsLabelAlwaysShown)
{
    // Built as the panel builds it: rotary, no text-box style of its own.
    LAFs::SliderLAF look;
    juce::Slider knob;
    knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    // The text-box position is saved before the look-and-feel is attached, so the test can check
    // the look-and-feel leaves it alone.
    const auto positionBefore = knob.getTextBoxPosition();
    knob.setLookAndFeel (&look);
    knob.setSize (30, 30);

    // Painting the knob once into an off-screen image goes through the look-and-feel, after which
    // the test expects a value label to exist.
    juce::Image image (juce::Image::ARGB, 30, 30, true);
    juce::Graphics g (image);
    knob.paintEntireComponent (g, false);

    auto* label = look.getValueLabel();
    ASSERT_NE (label, nullptr);
    EXPECT_EQ (knob.getTextBoxPosition(), positionBefore) << "no text box below";
    EXPECT_TRUE (label->isVisible());
    EXPECT_FALSE (label->isEditableOnDoubleClick());
    EXPECT_FALSE (label->isEditableOnSingleClick());
    // A tolerance of half of one 8-bit step lets alphas of 0.6 and 0.7 survive being stored as
    // 0–255 colour bytes.
    EXPECT_NEAR (label->findColour (juce::Label::backgroundColourId).getFloatAlpha(), 0.6f, 0.5f / 255.0f);
    EXPECT_NEAR (label->findColour (juce::Label::backgroundWhenEditingColourId).getFloatAlpha(), 0.7f, 0.5f / 255.0f);
    EXPECT_EQ (label->findColour (juce::Label::textColourId), juce::Colours::white);

    // Hovering changes nothing: the label neither fades in nor out.
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto now = juce::Time::getCurrentTime();
    // A synthetic mouse event over the knob's centre, for the hover check.
    juce::MouseEvent move (source, { 10.0f, 10.0f }, {}, 1.0f, 0, 0, 0, 0, &knob, &knob, now, { 10.0f, 10.0f }, now, 0, false);
    look.mouseEnter (move);
    EXPECT_FALSE (look.isTimerRunning());
    // The timer callback is invoked directly, so even a forced tick must leave the label visible.
    look.timerCallback();
    EXPECT_TRUE (label->isVisible());

    // Detaches the look-and-feel so the knob no longer refers to `look`.
    knob.setLookAndFeel (nullptr);
}

TEST (AboutPanel, ShowsTheOperatingSystemWithItsVersion)
{
    // The version is appended unless it is empty or the name already contains it.
    EXPECT_EQ (VersionWindowGui::withVersion ("Linux", "6.1.0-13-amd64"), "Linux 6.1.0-13-amd64");
    EXPECT_EQ (VersionWindowGui::withVersion ("Mac OSX 13.4", "13.4"), "Mac OSX 13.4");
    EXPECT_EQ (VersionWindowGui::withVersion ("Windows 10", ""), "Windows 10");

    VersionWindowGui panel;
    panel.setDescriptions ("VST3", juce::SystemStats::getOperatingSystemName());
    EXPECT_TRUE (panel.getSystemText().startsWith (juce::SystemStats::getOperatingSystemName()));
   #if JUCE_LINUX
    // On Linux the text must hold more than "Linux ", so some version was appended.
    EXPECT_GT (panel.getSystemText().length(), juce::String ("Linux ").length());
   #endif
}
