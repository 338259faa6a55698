#pragma once

#include "ArtFrames.h"
#include "MyLookAndFeel.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <optional>

class VelaProcessor;

/** The preset strip in the editor's top bar: the preset list, previous and next arrows, a
    button that saves over the selected preset, one that saves under a new name, and a red dot
    while the settings differ from the loaded preset.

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

    /** Marks the current settings as saved. */
    void clearRedDot();

    /** Lets the selected item reload its preset when it is chosen again. */
    void presetMenuChanged();

    /** Asks for a file name and saves the current settings there. */
    void askUserToSavePreset (const juce::String& extension);

    /** What the save dialog's completion does: adds the preset extension to the chosen name
        (asking first if that names a file that already exists), writes the current state there
        and, if the file is in the preset folder, selects and applies it. */
    void savePresetAs (const juce::File& chosen);

    /** The file a name typed into the save dialog stands for: it always ends in the preset
        extension, added when the name lacks it. */
    static juce::File withPresetExtension (const juce::File& chosen);

    /** The pattern the save dialog filters with. */
    static juce::String saveDialogPattern (const juce::String& extension);

    //==============================================================================
    juce::ComboBox& getPresetCombo() noexcept { return presetCombo; }
    MyLookAndFeel& getPresetMenuLook() noexcept { return presetMenuLook; }
    juce::TextButton& getOverwriteButton() noexcept { return overwriteButton; }
    juce::TextButton& getSaveAsButton() noexcept { return saveAsButton; }
    juce::TextButton& getPreviousButton() noexcept { return previousButton; }
    juce::TextButton& getNextButton() noexcept { return nextButton; }
    const juce::Array<juce::File>& getScannedPresets() const noexcept { return scannedPresets; }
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
    juce::Array<juce::File> presetList();
    void loadSelectedPreset();
    void stepSelection (int delta);
    void overwriteSelectedPreset();
    void writeNewPreset (const juce::File& file);

    /** The name entry and red dot as they were before a save marked the settings as saved. */
    struct SavedMarkers
    {
        juce::var name;
        bool redDotLit = false;
    };

    SavedMarkers markAsSaved (const juce::String& name);
    void restoreMarkers (const SavedMarkers& before);

    /** Marks the preset as saved and writes the current state into the file; on failure the
        markers are restored, the user is told, and nothing is returned. */
    std::optional<SavedMarkers> saveCurrentStateInto (const juce::File& file, const juce::String& name);

    VelaProcessor& processor;

    // The look outlives the list that uses it.
    MyLookAndFeel presetMenuLook;
    juce::ComboBox presetCombo;
    juce::TextButton overwriteButton, saveAsButton, previousButton, nextButton;
    juce::File presetFolder;
    juce::Array<juce::File> scannedPresets;
    std::unique_ptr<juce::FileChooser> presetChooser;

    juce::Rectangle<int> overwriteBox, saveAsBox, nextBox, previousBox;
    ArtFrames overwriteArt { "preset_save" }, overwriteDownArt { "preset_save_down" };
    ArtFrames saveAsArt { "preset_save_as" }, saveAsDownArt { "preset_save_as_down" };
    ArtFrames previousArt { "preset_previous" }, previousDownArt { "preset_previous_down" };
    ArtFrames nextArt { "preset_next" }, nextDownArt { "preset_next_down" };
    int cachedRedDot = 0;

    const juce::Colour menuColour { 0xffc9c9c9 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetManagerGui)
};
