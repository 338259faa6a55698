#include "VelaProcessor.h"

#include "DriftSeed.h"
#include "gui/SystemConfig.h"
#include "gui/VelaEditor.h"
#include "presets/Globals.h"
#include "presets/UserFolders.h"

using vela::ParamIndex;

VelaProcessor::ParameterCopies::ParameterCopies()
{
    const auto& table = vela::parameterTable();

    for (size_t i = 0; i < values.size(); ++i)
        values[i].store (table[i].defaultValue);
}

VelaProcessor::VelaProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withInput ("sidechain", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      apvts (*this, &undoManager, "Vela_Strix", createParameterLayout()),
      presetManager (vela::presetFolder()),
      systemConfig (std::make_unique<SystemConfig>())
{
    // Everything but "Dump Info" reaches parameterChanged; that switch is the editor's alone.
    for (const auto& spec : vela::parameterTable())
        if (*spec.id != paramInfoDump)
            apvts.addParameterListener (*spec.id, this);

    setUpSignalPath();
    allocateBuffers (preparedBlockSize);
    filterBank.prepare (44100.0, 1024, 1);

    loadPresetListAndDefaultState();

    // Repeatable drifts when asked for through the environment (offline comparisons).
    if (const auto seed = vela::driftSeedFromEnvironment())
        vela::seedDrifts (*this, *seed);

    // A latency change made on another thread reaches the host within this time.
    startTimer (latencyTimer, 50);
}

VelaProcessor::~VelaProcessor() = default;

void VelaProcessor::loadPresetListAndDefaultState()
{
    // A rewrite that fails keeps the file as it was; construction goes on.
    presetFiles = presetManager.scan();

    // No extra entries exist yet, so this reads "Invalid Tree!!", which is index 0: the default preset.
    const int index = (int) getEXTRAState (Globals::pPresetIndex, Globals::pEXTRATree);

    if (! juce::isPositiveAndBelow (index, presetFiles.size()))
        return;

    juce::MemoryBlock preset;

    const auto& file = presetFiles.getReference (index);

    // The scan's size cap: a huge file is not a preset and is not read. One that is read but
    // holds no state is ignored by setStateInformation.
    if (file.getSize() > PresetManager::maxPresetFileBytes || ! file.loadFileAsData (preset) || preset.isEmpty())
        return;

    setStateInformation (preset.getData(), (int) preset.getSize());
    getStateInformation (stateSlotA);
    getStateInformation (stateSlotB);
    activeStateSlot = 1;
}

juce::AudioProcessorValueTreeState::ParameterLayout VelaProcessor::createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    for (const auto& row : vela::parameterTable())
    {
        auto spec = row;

        // These four ranges are the processor's own members.
        if (*spec.id == pHpfSldr)              { spec.start = hpfRange.start;          spec.end = hpfRange.end; }
        if (*spec.id == paramHighCutoff)       { spec.start = lpfRange.start;          spec.end = lpfRange.end; }
        if (*spec.id == pHpfResSldr)           { spec.start = hpfResonanceRange.start; spec.end = hpfResonanceRange.end; }
        if (*spec.id == paramHighCutResonance) { spec.start = lpfResonanceRange.start; spec.end = lpfResonanceRange.end; }

        const auto index = (size_t) (&row - vela::parameterTable().data());
        const float defaultValue = parameterCopies.values[index].load();

        juce::NormalisableRange<float> range (spec.start, spec.end, spec.interval, spec.skew, false);
        const auto rule = spec.text;
        const float start = spec.start, end = spec.end, interval = spec.interval;

        auto attributes = juce::AudioParameterFloatAttributes()
                              .withLabel (spec.spaceLabel ? " " : "")
                              .withCategory (juce::AudioProcessorParameter::genericParameter)
                              .withAutomatable (true)
                              .withMeta (false)
                              .withStringFromValueFunction ([rule, start, end] (float v, int) { return vela::valueToText (rule, v, start, end); })
                              .withValueFromStringFunction ([rule, start, end, interval] (const juce::String& t) { return vela::textToValue (rule, t, start, end, interval); });

        layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { *spec.id, 1 },
                                                                 juce::translate (spec.name),
                                                                 range,
                                                                 juce::jlimit (spec.start, spec.end, defaultValue),
                                                                 attributes));
    }

    return layout;
}

//==============================================================================
const juce::String VelaProcessor::getName() const { return "Vela Strix"; }
double VelaProcessor::getTailLengthSeconds() const { return 0.0; }
bool VelaProcessor::acceptsMidi() const { return false; }
bool VelaProcessor::producesMidi() const { return false; }
bool VelaProcessor::isMidiEffect() const { return false; }
juce::AudioProcessorEditor* VelaProcessor::createEditor() { return new VelaEditor (*this); }
bool VelaProcessor::hasEditor() const { return true; }
int VelaProcessor::getNumPrograms() { return 1; }
int VelaProcessor::getCurrentProgram() { return 0; }
void VelaProcessor::setCurrentProgram (int) {}
const juce::String VelaProcessor::getProgramName (int) { return {}; }
void VelaProcessor::changeProgramName (int, const juce::String&) {}
void VelaProcessor::releaseResources() {}

bool VelaProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto out = layouts.getMainOutputChannelSet();

    if (out != juce::AudioChannelSet::mono() && out != juce::AudioChannelSet::stereo())
        return false;

    // The sidechain is not examined: any layout of it is fine.
    return layouts.getMainInputChannelSet() == out;
}

//==============================================================================
void VelaProcessor::allocateBuffers (int maximumBlockSize)
{
    const int mainChannels = juce::jmax (1, getMainBusNumInputChannels());
    const int hostChannels = juce::jmax (getTotalNumInputChannels(), getTotalNumOutputChannels(), 2);

    allocatedChannels = hostChannels;

    hostCopy.setSize (hostChannels, maximumBlockSize);
    mainBuffer.setSize (mainChannels, maximumBlockSize);
    sidechainBuffer.setSize (hostChannels, maximumBlockSize);
    dryBuffer.setSize (mainChannels, maximumBlockSize);
    wetScratchOne.setSize (mainChannels, maximumBlockSize);
    wetScratchTwo.setSize (mainChannels, maximumBlockSize);
    fadeBuffer.setSize (mainChannels, maximumBlockSize);

    for (auto* b : { &harmonicsBuffer, &bleedBuffer, &crosstalkBuffer, &mojoBufferOne, &mojoBufferTwo,
                     &detectorBufferOne, &detectorBufferTwo })
        b->setSize (mainChannels, maximumBlockSize);
}

//==============================================================================
void VelaProcessor::timerCallback (int timerID)
{
    if (timerID == latencyTimer)
        reportLatency();

    if (timerID != modifiedMarkerTimer)
        return;

    if (parametersTouched.exchange (false))
        setEXTRAState (1, Globals::pRedDotState, Globals::pEXTRATree);
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new VelaProcessor();
}
