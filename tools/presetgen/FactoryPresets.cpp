/*
 * Holds the factory preset table and turns each preset into a state blob. makePresetBlob parses
 * every setting string before any processor exists, so a bad string fails early. It then builds a
 * VelaProcessor, resets every parameter in the parameter table to its default and applies the
 * parsed assignments in their listed order. It asks the processor for its state, reads that back
 * as XML, keeps only the PARAM children, adds a preset-name element and writes the result out
 * again as a blob. factoryPresets builds its list once, on the first call, and every later call
 * gets the same static vector.
 */
#include "FactoryPresets.h"

#include "ParameterAssignment.h"
#include "presets/StateBlob.h"
#include "plugin/VelaProcessor.h"
#include "presets/Globals.h"

namespace velapresets
{
// The list is a function-local static, so it is built once on first use and all callers share it.
// The tool that writes and checks presets walks it in this order.
const std::vector<FactoryPreset>& factoryPresets()
{
    // Attack knobs: larger is faster (EF1 ATK 1900 and EF2 ATK 2900 are the fastest).
    // The followers reach full travel 10 dB above -50 dBFS; "EF LEVEL" trims that.
    static const std::vector<FactoryPreset> presets = {
        {"Default", "A neutral start: filters open, no drive, fully wet.", {}},

        {"Guitar Auto-Wah", "Envelope-driven resonant low-pass: pick harder, the filter opens further.", {"LPF=420", "LPF RES=6.5", "LPF SLOPE=12dB", "HPF=90", "EF2 ACTV=ON", "EF2 ROUTE=LPF", "EF2 AMT=0.55", "EF2 ATK=2850", "EF2 REL=160", "EF2 LEVEL=-12", "EF2 SPEED=3.0", "M. Out=-1"}},

        {"Bass Envelope Filter", "Round low-pass quack for bass; lows kept solid under the sweep.", {"LPF=220", "LPF RES=4.5", "LPF SLOPE=24dB", "EF2 ACTV=ON", "EF2 ROUTE=LPF", "EF2 AMT=0.4", "EF2 ATK=2750", "EF2 REL=260", "EF2 LEVEL=-9", "DRV=0.2", "Mix=0.15", "M. Out=-4"}},

        {"Funky Band Wah", "A band-pass peak swept up by the envelope, blended with some dry.", {"N/P1 ACTV=ON", "N/P1=450", "N/P1 CRV=Peak-3", "PEAK1=Bell", "EF1 ACTV=ON", "EF1 ROUTE=BP1", "EF1 AMT=0.12", "EF1 ATK=1850", "EF1 REL=140", "EF1 LEVEL=-8", "LPF=9k", "Mix=0.2"}},

        {"Opening Pad", "Slow envelope opens a dark low-pass as a pad swells.", {"LPF=260", "LPF RES=2.2", "LPF SLOPE=24dB", "EF2 ACTV=ON", "EF2 ROUTE=LPF", "EF2 AMT=0.7", "EF2 ATK=600", "EF2 REL=1500", "EF2 SPEED=1.0", "Mu=1", "M. Out=-6"}},

        {"Sidechain Pump", "Feed a kick to the sidechain: the low-pass ducks and the high-pass lifts on every hit.", {"SC ACTV=ON", "LPF=14k", "EF2 ACTV=ON", "EF2 ROUTE=LPF", "EF2 AMT=-0.8", "EF2 ATK=2900", "EF2 REL=320", "EF1 ACTV=ON", "EF1 ROUTE=HPF", "EF1 AMT=0.08", "EF1 ATK=1900", "EF1 REL=280", "HPF=30"}},

        {"Telephone", "Narrow band-pass with a little grit, like a phone line.", {"HPF=420", "HPF SLOPE=24dB", "LPF=3.2k", "LPF SLOPE=24dB", "LPF RES=1.4", "DRV=0.35", "N/P1 ACTV=ON", "N/P1=1.6k", "N/P1 CRV=Peak-2", "PEAK1=Bell", "M. Out=4"}},

        {"AM Radio", "Band-limited, slightly boxy radio tone with soft saturation.", {"HPF=240", "HPF SLOPE=18dB", "LPF=4.6k", "LPF SLOPE=24dB", "LPF RES=1.8", "N/P1 ACTV=ON", "N/P1=1.1k", "N/P1 CRV=Peak-1", "PEAK1=Bell", "DRV=0.25", "Bias=-4", "M. Out=-2"}},

        {"Drum Bus Drive", "Parallel drive for a drum bus: weight and bite, transients kept.", {"OD ACTV=ON", "DRV=0.45", "DRV ROUTE=PRE", "HPF=30", "LPF=16k", "OS ACTV=ON", "OS TYPE=Intel.", "Mix=0.45", "OUTPUT W=4", "M. Out=5"}},

        {"Resonant HPF Rise", "The high-pass rises with each note, ringing at its resonance.", {"HPF=70", "HPF RES=5", "HPF SLOPE=24dB", "EF1 ACTV=ON", "EF1 ROUTE=HPF", "EF1 AMT=0.25", "EF1 ATK=1700", "EF1 REL=650", "EF1 LEVEL=-6", "OUTPUT W=-10"}},

        {"Analog LPF Sweep", "The analog-model low-pass, screaming resonance, swept by the envelope.", {"LPF SW.=1", "LPF=700", "LPF RES=8.5", "EF2 ACTV=ON", "EF2 ROUTE=LPF", "EF2 AMT=0.5", "EF2 ATK=2400", "EF2 REL=900", "EF2 LEVEL=-6", "M. Out=-2"}},

        {"Notch Phaser", "Two moving notches blended with the dry signal for a phaser-like swirl.", {"N/P1 ACTV=ON", "N/P1=600", "N/P1 CRV=Notch-3", "EF1 ACTV=ON", "EF1 ROUTE=BP1", "EF1 AMT=0.15", "EF1 ATK=900", "EF1 REL=1200", "N/P2 ACTV=ON", "N/P2=2.4k", "N/P2 CRV=Notch-2", "EF2 ACTV=ON", "EF2 ROUTE=BP2", "EF2 AMT=0.2", "EF2 ATK=1500", "EF2 REL=1500", "Mix=0.5"}},

        {"Analog Warmth", "Subtle colour: gentle saturation, oversampled, a soft top end.", {"DRV=0.15", "OS ACTV=ON", "OS TYPE=Vint.", "LPF=18k", "Bias=-3", "HPF=25"}},

        {"Tape Dark", "Rolled-off highs and a little drive, like a worn tape.", {"LPF=6.5k", "LPF RES=1.1", "HPF=35", "DRV=0.22", "N/P2 ACTV=ON", "N/P2=180", "N/P2 CRV=Peak-1", "PEAK2=Bell", "M. Out=-3"}},

        {"Stepped Gate Filter", "The low-pass jumps between fixed steps as the level moves.", {"STEP ACTV=1", "LPF=500", "LPF RES=3", "EF2 ACTV=ON", "EF2 ROUTE=LPF", "EF2 AMT=0.9", "EF2 ATK=2900", "EF2 REL=120"}},

        {"Lo-Fi Crunch", "Hard overdrive through a narrowed band: crunchy and small.", {"OD ACTV=ON", "OD Type=1", "DRV=0.7", "HPF=150", "LPF=6k", "LPF RES=1.5", "OUTPUT W=6", "M. Out=2"}},
    };

    // The reference stays valid for the life of the program, because the vector is static.
    return presets;
}

// The file name is the preset's display name followed by the extension constant, with nothing
// escaped or changed: "Guitar Auto-Wah" keeps its space and hyphen.
juce::String presetFileName (const FactoryPreset& preset)
{
    return juce::String (preset.name) + Globals::presetExtention;
}

// Any failure returns an empty MemoryBlock, with error naming the preset first, so callers need to
// test only isEmpty().
juce::MemoryBlock makePresetBlob (const FactoryPreset& preset, juce::String& error)
{
    // All settings are parsed before the processor is built, so a preset with a bad string never
    // touches a processor.
    std::vector<velarender::Assignment> assignments;

    for (const auto* setting : preset.settings)
    {
        // parseAssignment writes its own message into error. It is prefixed below, giving e.g.
        // "Telephone: unknown parameter ...".
        const auto a = velarender::parseAssignment (setting, error);

        if (!a)
        {
            error = juce::String (preset.name) + ": " + error;
            return {};
        }

        // The parsed assignments keep the order of the settings list.
        assignments.push_back (*a);
    }

    // A real processor is used so the blob holds exactly what its getStateInformation writes, in
    // that format and order.
    VelaProcessor processor;
    // tree refers into processor and is valid only while processor lives in this function.
    auto& tree = processor.getValueTreeState();

    // Whatever the constructor loaded (a user's default preset) is undone here.
    for (const auto& spec : vela::parameterTable())
        if (auto* parameter = tree.getParameter (*spec.id))
            parameter->setValueNotifyingHost (parameter->getDefaultValue());

    // Assignments are applied in order, so a parameter named twice ends at its later value. apply
    // turns each real value into the parameter's 0..1 form.
    for (const auto& a : assignments)
        velarender::apply (tree, a);

    // The processor serialises its full state here, which may include more than parameters. The
    // loop below trims it.
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    // The blob is parsed back into XML so its children can be filtered before it is rewritten.
    auto xml = vela::readStateXml (state.getData(), state.getSize());

    // A null XML means the processor's own blob did not parse with readStateXml.
    if (xml == nullptr)
    {
        error = juce::String (preset.name) + ": the processor's state did not read back";
        return {};
    }

    // Only the parameters and the preset's own name travel in a factory preset.
    for (int i = xml->getNumChildElements(); --i >= 0;)
        if (!xml->getChildElement (i)->hasTagName ("PARAM"))
            xml->removeChildElement (xml->getChildElement (i), true);

    // The name element is added after the filter, so it is the only non-PARAM child. It carries id
    // and value attributes, like a parameter entry.
    auto* name = xml->createNewChildElement (Globals::pPresetNameTree);
    name->setAttribute ("id", Globals::pPresetName);
    name->setAttribute ("value", preset.name);

    // writeStateBlob turns the trimmed XML back into the blob format that the write and check
    // modes store and compare.
    return vela::writeStateBlob (*xml);
}
} // namespace velapresets
