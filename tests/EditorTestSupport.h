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

/** The editor in a window of its own, driven through the window's peer as the mouse drives it:
    what the pointer hits, the component under it decides. Positions are in the editor's pixels. */
struct PointerOnWindow
{
    explicit PointerOnWindow (juce::Component& windowContent) : editor (windowContent)
    {
        editor.setVisible (true);
        editor.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        peer = editor.getPeer();
    }

    ~PointerOnWindow() { editor.removeFromDesktop(); }

    /** A point of a component, in the editor's pixels. */
    juce::Point<float> at (juce::Component& c, juce::Point<float> local) const { return editor.getLocalPoint (&c, local); }

    void press (juce::Point<float> p) { send (p, juce::ModifierKeys::leftButtonModifier); }
    void dragTo (juce::Point<float> p) { send (p, juce::ModifierKeys::leftButtonModifier); }
    void release (juce::Point<float> p) { send (p, {}); pumpMessages (0); }

    /** A single click, far enough in time from the last one not to count as a double-click. */
    void click (juce::Point<float> p)
    {
        time += 1000;
        press (p);
        release (p);
    }

    void wheel (juce::Point<float> p, float deltaY)
    {
        juce::MouseWheelDetails details {};
        details.deltaY = deltaY;
        peer->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, p, time += 20, details);
        pumpMessages (0);
    }

    void send (juce::Point<float> p, juce::ModifierKeys mods)
    {
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, p, mods, 1.0f, 0.0f, time += 20);
    }

    juce::Component& editor;
    juce::ComponentPeer* peer = nullptr;
    juce::int64 time = juce::Time::currentTimeMillis();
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
