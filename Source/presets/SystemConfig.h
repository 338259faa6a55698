#pragma once

#include <juce_cryptography/juce_cryptography.h>
#include <juce_gui_basics/juce_gui_basics.h>

/** A small per-user store for a window width and height, kept outside any project or
    preset in a hidden file of the user's application-data folder.

    The file holds the JSON object {"windowWidth":"-99","windowHeight":"-99"} ("-99":
    nothing stored), written as a juce::var string in JUCE's binary variant form, padded
    to whole 8-byte blocks and enciphered with BlowFish under a key bound to the machine.
    It is created when missing and otherwise never rewritten. Never shown.
*/
class SystemConfig : public juce::Component
{
public:
    /** Reads the file, or creates it with the default object when there is none. Failures are ignored. */
    SystemConfig();

    void paint (juce::Graphics&) override {}
    void resized() override {}

    /** The width and height read from an existing file; -99 when nothing was read. */
    int getStoredWindowWidth() const noexcept { return storedWindowWidth; }
    int getStoredWindowHeight() const noexcept { return storedWindowHeight; }

    /** Whether creating a missing file worked (ok when the file already existed). Nothing is
        shown to the user: the file holds no work of theirs. */
    const juce::Result& getCreationResult() const noexcept { return creationResult; }

    /** The hidden file: ".systemconfig" inside vela::systemConfigFolder(). */
    static juce::File getConfigFile();

    /** The JSON text a new file holds. */
    static const char* const defaultJson;

    /** The file content for a JSON text: var string form, padding, BlowFish with the machine key. */
    static juce::MemoryBlock encode (const juce::String& jsonText);

    /** Pads and enciphers bytes with the machine key, as the file stores them. */
    static juce::MemoryBlock encipher (juce::MemoryBlock plainBytes);

    /** The JSON text of a file's content, or an empty string for anything that does not decode. */
    static juce::String decode (const juce::MemoryBlock& fileContent);

private:
    static juce::BlowFish makeCipher();
    void readStoredSize (const juce::File& file);

    int storedWindowWidth = -99;
    int storedWindowHeight = -99;
    juce::Result creationResult = juce::Result::ok();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SystemConfig)
};
