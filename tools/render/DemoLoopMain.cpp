// Writes the demo loop (drums, bass, chord) as a 24-bit WAV: vela_demo_loop FILE.wav [RATE]

#include "AudioFiles.h"
#include "DemoLoop.h"

#include <iostream>

// Always writes 24-bit samples, at 48 kHz unless a rate is given.
int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::cerr << "usage: vela_demo_loop FILE.wav [SAMPLE_RATE]" << std::endl;
        return 2;
    }

    // Text that getDoubleValue cannot read gives 0, which the 8000 Hz check below rejects.
    const double rate = argc > 2 ? juce::String (argv[2]).getDoubleValue() : 48000.0;
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[1]));
    juce::String error;

    // The rate is tested first, so a bad rate never generates a loop or opens the file.
    if (rate < 8000.0 || !velarender::writeAudioFile (file, velarender::makeDemoLoop (rate), rate, 24, error))
    {
        // The same rate test picks the message: the fixed text for a bad rate, otherwise the
        // writer's error.
        std::cerr << "vela_demo_loop: " << file.getFullPathName() << ": " << (rate < 8000.0 ? juce::String ("bad sample rate") : error) << std::endl;
        return 1;
    }

    std::cout << "Wrote the demo loop to " << file.getFullPathName() << std::endl;
    return 0;
}
