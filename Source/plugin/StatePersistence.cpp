#include "VelaProcessor.h"

#include "StateBlob.h"
#include "presets/Globals.h"

void VelaProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // copyState flushes the parameters into the tree and copies it under the tree's lock.
    const auto state = apvts.copyState();

    if (const auto xml = state.createXml())
        destData = vela::writeStateBlob (*xml);
}

void VelaProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // Host chunks and preset files are outside input: the reader screens them before JUCE parses.
    const auto xml = vela::readStateXml (data, (size_t) juce::jmax (0, sizeInBytes));

    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (apvts.state.getType().toString()))
        return;

    auto newState = juce::ValueTree::fromXml (*xml);

    vela::ParameterValues currentValues;

    for (auto* parameter : getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            currentValues.emplace_back (ranged->paramID, apvts.getRawParameterValue (ranged->paramID)->load());

    const auto rangeOf = [this] (const juce::String& id) -> const juce::NormalisableRange<float>* {
        if (auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (apvts.getParameter (id)))
            return &parameter->getNormalisableRange();

        return nullptr;
    };

    // Bad values are dropped and missing entries filled in, so those parameters keep their values.
    vela::sanitiseParameterEntries (newState, rangeOf, currentValues);

    apvts.replaceState (newState);
    announceParameterValuesToLv2Host();
}

void VelaProcessor::announceParameterValuesToLv2Host()
{
    // JUCE 7.0.5's LV2 wrapper writes a patch:Set for a parameter only after its processor
    // listener heard of a change, and a restore announces only the values that moved. Hosts
    // that show LV2 parameters from those messages would otherwise keep stale numbers. The
    // wrapper's listener just flags the parameter; run() sends its current value.
    if (wrapperType != wrapperType_LV2)
        return;

    for (auto* parameter : getParameters())
        parameter->sendValueChangedMessageToListeners (parameter->getValue());
}

void VelaProcessor::setEXTRAState (juce::var value, juce::String id, juce::String treeType)
{
    auto& state = apvts.state;
    bool matched = false;

    for (auto child : state)
    {
        if (child.getType().toString().equalsIgnoreCase (treeType)
            && child.getProperty ("id").toString().equalsIgnoreCase (id))
        {
            child.setProperty ("value", value, &undoManager);
            matched = true;
        }
    }

    if (matched)
        return;

    juce::ValueTree entry (treeType);
    entry.setProperty ("id", id, &undoManager);
    entry.setProperty ("value", value, &undoManager);
    state.appendChild (entry, &undoManager);
}

juce::var VelaProcessor::getEXTRAState (juce::String id, juce::String treeType)
{
    const auto& state = apvts.state;

    if (! state.getChildWithName (treeType).isValid())
        return Globals::invalidTree;

    for (const auto& child : state)
        if (child.getType().toString().equalsIgnoreCase (treeType)
            && child.getProperty ("id").toString().equalsIgnoreCase (id))
            return child.getProperty ("value");

    return Globals::invalidTree;
}
