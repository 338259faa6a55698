// vela-strix-render: the plug-in's processing as a command-line program (--help for the options).

#include "RenderApp.h"

#include <juce_events/juce_events.h>

#include <iostream>

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    juce::StringArray args;

    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    return velarender::runRenderer (args, std::cout, std::cerr);
}
