#pragma once

#include "gui/GuiLayout.h"
#include "gui/VelaEditor.h"
#include "plugin/VelaProcessor.h"
#include "presets/Globals.h"
#include "MessagePump.h"

#include <gtest/gtest.h>

namespace editortest
{
using vela::test::pumpMessages;

/** Clicks a button the way the user does; JUCE delivers the click through the message loop. */
inline void click (juce::Button* button)
{
    button->triggerClick();
    pumpMessages (15);
}

/** The user's own move of a knob: a gesture around the new value, as a drag, the wheel or a
    typed value makes it. A bare setValue stands for a value the host pushed. */
inline void userSets (juce::Slider& knob, double value)
{
    const juce::Slider::ScopedDragNotification gesture (knob);
    knob.setValue (value, juce::sendNotificationSync);
}

/** A processor at a sample rate with its editor open, as a host would have them. */
struct EditorRig
{
    explicit EditorRig (double sampleRate = 44100.0)
    {
        setSampleRate (sampleRate);
        editor = std::make_unique<VelaEditor> (processor);
    }

    ~EditorRig()
    {
        editor.reset();
    }

    void setSampleRate (double sampleRate)
    {
        processor.setRateAndBufferSizeDetails (sampleRate, 512);
    }

    float parameter (const juce::String& id)
    {
        return processor.getValueTreeState().getRawParameterValue (id)->load();
    }

    void setParameter (const juce::String& id, float value)
    {
        auto* p = processor.getValueTreeState().getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }

    VelaGUI& panel() { return editor->getPanel(); }

    /** Paints a component once, as the window would. */
    static juce::Image paint (juce::Component& c)
    {
        return c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
    }

    VelaProcessor processor;
    std::unique_ptr<VelaEditor> editor;
};

/** The box of a centre-placed control at a window size, from the base canvas. */
inline juce::Rectangle<int> expectedCentred (float cx, float cy, float w, float h, int W, int H)
{
    const double sx = W / 839.0, sy = H / 563.0;
    const int width = (int) (w * sx), height = (int) (h * sy);
    return { (int) (cx * sx) - width / 2, (int) (cy * sy) - height / 2, width, height };
}

inline juce::Rectangle<int> expectedTopLeft (float x, float y, float w, float h, int W, int H)
{
    const double sx = W / 839.0, sy = H / 563.0;
    return { (int) (x * sx), (int) (y * sy), (int) (w * sx), (int) (h * sy) };
}
} // namespace editortest
