// Feeds arbitrary bytes through the path a host chunk or preset file takes:
// the screened blob reader (which hands accepted text to JUCE's XML parser),
// the tree built from it and the parameter-entry clean-up.
#include "presets/StateBlob.h"

#include <cmath>
#include <cstdint>

namespace
{
// Ranges like the plug-in's: a skewed frequency, a switch and a symmetric amount.
const juce::NormalisableRange<float> frequencyRange (20.0f, 20000.0f, 0.001f, 0.45f);
const juce::NormalisableRange<float> switchRange (0.0f, 1.0f, 1.0f);
const juce::NormalisableRange<float> amountRange (-1.0f, 1.0f, 0.0001f);

const juce::NormalisableRange<float>* rangeOf (const juce::String& id)
{
    if (id == "ov_vela_hcut" || id == "ov_vela_np1")
        return &frequencyRange;

    if (id == "ov_vela_onoff")
        return &switchRange;

    if (id.startsWith ("ov_vela_"))
        return &amountRange;

    return nullptr;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto xml = vela::readStateXml (data, size);

    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase ("Vela_Strix"))
        return 0;

    auto tree = juce::ValueTree::fromXml (*xml);
    static const vela::ParameterValues currentValues { { "ov_vela_hcut", 20000.0f }, { "ov_vela_onoff", 1.0f },
                                                       { "ov_vela_mix", 0.0f } };
    vela::sanitiseParameterEntries (tree, rangeOf, currentValues);

    // What is left must be applicable: every entry of a known parameter finite and in range,
    // and every parameter with an entry.
    for (const auto& [id, value] : currentValues)
        if (! tree.getChildWithProperty ("id", id).isValid())
            __builtin_trap();

    for (const auto& child : tree)
    {
        if (const auto* range = rangeOf (child["id"].toString()))
        {
            const auto value = (float) child["value"];

            if (! std::isfinite (value) || value < range->start || value > range->end)
                __builtin_trap();
        }
    }

    // The tree must also survive being written out again, as getStateInformation does.
    if (const auto again = tree.createXml())
        vela::writeStateBlob (*again);

    return 0;
}
