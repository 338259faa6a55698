#pragma once

#include "ArtFrames.h"
#include "MyLookAndFeel.h"
#include "plugin/ProcessorPresetState.h"
#include "presets/PresetSession.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

class VelaProcessor;

/** The preset strip in the editor's top bar: the preset list, previous and next arrows, a
    button that saves over the selected preset, one that saves under a new name, and a red dot
    while the settings differ from the loaded preset.

    A view of the preset session (presets/PresetSession), which loads, saves and writes every
    marker: the strip passes the user's gestures on, shows what the session answers and tells
    the user what failed. The save dialog and the questions are the strip's.

    Loading or overwriting a preset calls `onPresetApplied`, which the editor answers with fresh
    A/B slots.
    The list only loads presets once the user has used it (`presetMenuUsed` of its look), so
    the selection changes the bar makes while it is built never replace the current state. */
class PresetManagerGui : public juce::Component,
                         public juce::Button::Listener,
                         public juce::ComboBox::Listener,
                         public juce::MultiTimer
{
public:
    explicit PresetManagerGui (VelaProcessor&);
    ~PresetManagerGui() override;

    void mouseDown (const juce::MouseEvent&) override {}
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;
    void buttonClicked (juce::Button*) override;
    void comboBoxChanged (juce::ComboBox*) override;
    void timerCallback (int timerID) override;

    /** Rescans the folder (rewriting index and name entries) and rebuilds the list. */
    void scanPresets();

    /** Selects the preset the state's index names, loading nothing. */
    void selectPresetInUse();

    /** Lets the selected item reload its preset when it is chosen again. */
    void presetMenuChanged();

    /** Asks for a file name and saves the current settings there. */
    void askUserToSavePreset (const juce::String& extension);

    /** What the save dialog's completion does: the session's Save As of the chosen name, after
        asking when the session says so; a preset of the folder is then selected in the list. */
    void savePresetAs (const juce::File& chosen);

    /** The pattern the save dialog filters with. */
    static juce::String saveDialogPattern (const juce::String& extension);

    //==============================================================================
    juce::ComboBox& getPresetCombo() noexcept { return presetCombo; }
    MyLookAndFeel& getPresetMenuLook() noexcept { return presetMenuLook; }
    juce::TextButton& getOverwriteButton() noexcept { return overwriteButton; }
    juce::TextButton& getSaveAsButton() noexcept { return saveAsButton; }
    juce::TextButton& getPreviousButton() noexcept { return previousButton; }
    juce::TextButton& getNextButton() noexcept { return nextButton; }
    const juce::Array<juce::File>& getScannedPresets() const noexcept { return session.getPresets(); }
    PresetSession& getSession() noexcept { return session; }
    const juce::File& getPresetFolder() const noexcept { return presetFolder; }
    juce::FileChooser* getPresetChooser() const noexcept { return presetChooser.get(); }

    /** Whether the red-dot entry of the state is lit. */
    bool isRedDotLit();

    /** Called when a preset was loaded or overwritten, once the settings are the preset's. */
    std::function<void()> onPresetApplied;

    /** Tells the user that a save failed: the alert's title and message, then the reason. */
    void reportSaveFailure (const juce::Result& result);

    /** Title and message of the alert a failed save shows. */
    static const char* const saveErrorTitle;
    static const char* const saveErrorMessage;

    /** The message when Save is pressed with no preset of the list selected. */
    static const char* const nothingSelectedMessage;

    /** Title of the alert when a chosen preset cannot be loaded (the message says why). */
    static const char* const loadErrorTitle;

protected:
    /** Opens the save dialog and calls back with the chosen file (an empty one when
        cancelled). The native dialog here; tests stand in for the user. */
    virtual void launchSaveDialog (juce::FileChooser&, int browserFlags, std::function<void (const juce::File&)> onClosed);

    /** Tells the user that something failed (an asynchronous alert here). */
    virtual void showAlert (const juce::String& title, const juce::String& message);

    /** Asks whether an existing preset may be replaced and calls back with the answer (an
        asynchronous OK/Cancel box here). */
    virtual void confirmOverwrite (const juce::File& existing, std::function<void (bool)> onAnswer);

private:
    void showPresets();
    void loadSelectedPreset();
    void stepSelection (int delta);
    void overwriteSelectedPreset();
    void finishSaveAs (const juce::File& file);

    ProcessorPresetState processorState;
    PresetSession session;

    // The look outlives the list that uses it.
    MyLookAndFeel presetMenuLook;
    juce::ComboBox presetCombo;
    juce::TextButton overwriteButton, saveAsButton, previousButton, nextButton;
    juce::File presetFolder;
    std::unique_ptr<juce::FileChooser> presetChooser;

    juce::Rectangle<int> overwriteBox, saveAsBox, nextBox, previousBox;
    ArtFrames overwriteArt { "preset_save" }, overwriteDownArt { "preset_save_down" };
    ArtFrames saveAsArt { "preset_save_as" }, saveAsDownArt { "preset_save_as_down" };
    ArtFrames previousArt { "preset_previous" }, previousDownArt { "preset_previous_down" };
    ArtFrames nextArt { "preset_next" }, nextDownArt { "preset_next_down" };
    bool cachedRedDot = false;

    const juce::Colour menuColour { 0xffc9c9c9 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetManagerGui)
};
