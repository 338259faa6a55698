#include "VelaProcessor.h"

#include "presets/StateBlob.h"
#include "presets/Globals.h"

namespace
{
/** Sets "value" of every child of this type and id (case-insensitive), or appends one. */
void writeExtraEntry (juce::ValueTree& state, const juce::var& value, const juce::String& id, const juce::String& treeType,
                      juce::UndoManager* undo)
{
    bool matched = false;

    for (auto child : state)
    {
        if (child.getType().toString().equalsIgnoreCase (treeType)
            && child.getProperty ("id").toString().equalsIgnoreCase (id))
        {
            child.setProperty ("value", value, undo);
            matched = true;
        }
    }

    if (matched)
        return;

    juce::ValueTree entry (treeType);
    entry.setProperty ("id", id, undo);
    entry.setProperty ("value", value, undo);
    state.appendChild (entry, undo);
}
} // namespace

void VelaProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    juce::ValueTree state;

    {
        const juce::ScopedLock lock (stateLock);

        // copyState flushes the parameters into the tree and copies it under the tree's own lock.
        state = apvts.copyState();
    }

    // An edit the live tree has not been told of yet is in the saved state all the same.
    if (hasUnmarkedEdit())
        writeExtraEntry (state, 1, Globals::pRedDotState, Globals::pEXTRATree, nullptr);

    if (const auto xml = state.createXml())
        destData = vela::writeStateBlob (*xml);
}

void VelaProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (restoreState (data, sizeInBytes))
        slotRefillRequested.store (true);
}

void VelaProcessor::applySlotState (const juce::MemoryBlock& slot)
{
    restoreState (slot.getData(), (int) slot.getSize());
}

bool VelaProcessor::restoreState (const void* data, int sizeInBytes)
{
    // Host chunks and preset files are outside input: the reader screens them before JUCE parses.
    const auto xml = vela::readStateXml (data, (size_t) juce::jmax (0, sizeInBytes));

    if (xml == nullptr)
        return false;

    auto newState = juce::ValueTree::fromXml (*xml);

    const auto rangeOf = [this] (const juce::String& id) -> const juce::NormalisableRange<float>* {
        if (auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (apvts.getParameter (id)))
            return &parameter->getNormalisableRange();

        return nullptr;
    };

    {
        const juce::ScopedLock lock (stateLock);

        if (! xml->getTagName().equalsIgnoreCase (apvts.state.getType().toString()))
            return false;

        vela::ParameterValues currentValues;

        for (auto* parameter : getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
                currentValues.emplace_back (ranged->paramID, apvts.getRawParameterValue (ranged->paramID)->load());

        // Bad values are dropped and missing entries filled in, so those parameters keep their values.
        vela::sanitiseParameterEntries (newState, rangeOf, currentValues);

        // The 56 values reach the audio thread as one set: no block runs with half of them.
        engine.beginSettingsBatch();
        apvts.replaceState (newState);
        engine.endSettingsBatch();

        // The restore's own changes are not edits: the red dot is the one the state brought.
        parametersTouched.store (false);
    }

    reportLatency();
    announceParameterValuesToLv2Host();
    return true;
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

void VelaProcessor::markTrackedEdit()
{
    // The exchange happens under the lock, so a save never sees the flag cleared and the
    // entry not yet written. Not recorded for undo: it is no step of the user's.
    const juce::ScopedLock lock (stateLock);

    if (trackingEdits.load() && parametersTouched.exchange (false))
        writeExtraEntry (apvts.state, 1, Globals::pRedDotState, Globals::pEXTRATree, nullptr);
}

void VelaProcessor::setEXTRAState (juce::var value, juce::String id, juce::String treeType)
{
    const juce::ScopedLock lock (stateLock);

    // An edit made before this write comes first, as it did in time.
    markTrackedEdit();
    writeExtraEntry (apvts.state, value, id, treeType, &undoManager);
}

juce::var VelaProcessor::getEXTRAState (juce::String id, juce::String treeType)
{
    const juce::ScopedLock lock (stateLock);
    markTrackedEdit();

    const auto& state = apvts.state;

    if (! state.getChildWithName (treeType).isValid())
        return Globals::invalidTree;

    for (const auto& child : state)
        if (child.getType().toString().equalsIgnoreCase (treeType)
            && child.getProperty ("id").toString().equalsIgnoreCase (id))
            return child.getProperty ("value");

    return Globals::invalidTree;
}

void VelaProcessor::removeEXTRAState (juce::String id, juce::String treeType)
{
    const juce::ScopedLock lock (stateLock);
    auto& state = apvts.state;

    for (int i = state.getNumChildren(); --i >= 0;)
        if (const auto child = state.getChild (i);
            child.getType().toString().equalsIgnoreCase (treeType) && child.getProperty ("id").toString().equalsIgnoreCase (id))
            state.removeChild (i, nullptr);
}
