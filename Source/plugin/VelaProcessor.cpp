#include "VelaProcessor.h"

#include "DriftSeed.h"
#include "HostParameter.h"
#include "LatencyReporter.h"
#include "presets/SystemConfig.h"
#include "gui/VelaEditor.h"
#include "presets/FactoryFiles.h"
#include "presets/Globals.h"
#include "presets/UserFolders.h"

using vela::ParamIndex;

namespace
{
// The LV2 wrapper tells the host the latency through a port it writes after each block, on the
// audio thread, and calls nothing when it changes: automation that arrived with this block
// (patch:Set, delivered just before it) is in the port at once. Other formats hear it from the
// message thread.
void updateLatencyForLv2Port (VelaProcessor& p) noexcept
{
    if (p.wrapperType != juce::AudioProcessor::wrapperType_LV2)
        return;

    if (const int latency = p.getEngine().getLatencySamples(); latency != p.getLatencySamples())
        p.setLatencySamples (latency);
}

VelaEngine::ParameterValues tableDefaults()
{
    VelaEngine::ParameterValues values {};
    const auto& table = vela::parameterTable();

    for (size_t i = 0; i < values.size(); ++i)
        values[i] = table[i].defaultValue;

    return values;
}
} // namespace

VelaProcessor::VelaProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withInput ("sidechain", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      engine (currentBusLayout(), tableDefaults()),
      apvts (*this, &undoManager, "Vela_Strix", createParameterLayout()),
      presetManager (vela::presetFolderWithFactoryFiles()),
      systemConfig (std::make_unique<SystemConfig>())
{
    // Everything but "Dump Info" reaches parameterChanged; that switch is the editor's alone.
    for (const auto& spec : vela::parameterTable())
        if (*spec.id != paramInfoDump)
            apvts.addParameterListener (*spec.id, this);

    loadPresetListAndDefaultState();

    // Repeatable drifts when asked for through the environment (offline comparisons).
    if (const auto seed = vela::driftSeedFromEnvironment())
        vela::seedDrifts (*this, *seed);

    // Automation of the OS switches changes the latency on the audio thread: the message
    // thread tells the host.
    vela::LatencyReporter::join (this, [this]
    {
        reportLatency();
        const auto blocks = blocksProcessed.load (std::memory_order_relaxed);
        const bool ran = blocks != blocksAtLastPoll;
        blocksAtLastPoll = blocks;
        return ran;
    });
}

VelaProcessor::~VelaProcessor()
{
    // No latency report runs for this instance once this returns.
    vela::LatencyReporter::leave (this);

    // The parameter tree's own timer writes values into the state tree on the message thread:
    // hold that thread while the members go (the hold is the last member destroyed).
    teardownHold.acquire (2000);
}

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

    restoreState (preset.getData(), (int) preset.getSize());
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

        // These ranges are the signal path's own.
        if (*spec.id == pHpfSldr)              { spec.start = VelaEngine::hpfRange.start;          spec.end = VelaEngine::hpfRange.end; }
        if (*spec.id == paramHighCutoff)       { spec.start = VelaEngine::lpfRange.start;          spec.end = VelaEngine::lpfRange.end; }
        if (*spec.id == paramNotchPeakOne)     { spec.start = VelaEngine::notchPeakOneRange.start; spec.end = VelaEngine::notchPeakOneRange.end; }
        if (*spec.id == paramNotchPeakTwo)     { spec.start = VelaEngine::notchPeakTwoRange.start; spec.end = VelaEngine::notchPeakTwoRange.end; }
        if (*spec.id == pHpfResSldr)           { spec.start = VelaEngine::hpfResonanceRange.start; spec.end = VelaEngine::hpfResonanceRange.end; }
        if (*spec.id == paramHighCutResonance) { spec.start = VelaEngine::lpfResonanceRange.start; spec.end = VelaEngine::lpfResonanceRange.end; }

        const auto index = (size_t) (&row - vela::parameterTable().data());
        const float defaultValue = engine.getParameterValue ((vela::ParamIndex) index);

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

        layout.add (std::make_unique<vela::HostParameter> (juce::ParameterID { *spec.id, 1 },
                                                                 juce::translate (spec.name),
                                                                 range,
                                                                 juce::jlimit (spec.start, spec.end, defaultValue),
                                                                 attributes, spec.text));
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
VelaEngine::BusLayout VelaProcessor::currentBusLayout() const
{
    VelaEngine::BusLayout buses;
    buses.mainInputs = getMainBusNumInputChannels();
    buses.mainOutputs = getMainBusNumOutputChannels();
    buses.totalInputs = getTotalNumInputChannels();
    buses.totalOutputs = getTotalNumOutputChannels();

    if (auto* sidechainBus = getBus (true, 1); sidechainBus != nullptr && sidechainBus->isEnabled())
        buses.sidechainChannels = sidechainBus->getNumberOfChannels();

    return buses;
}

void VelaProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    // A few copies start at a default outside their parameter's range, where the parameter
    // itself holds the range's end: the signal path runs with what the host sees.
    for (size_t i = 0; i < vela::parameterTable().size(); ++i)
        if (auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (apvts.getParameter (*vela::parameterTable()[i].id)))
        {
            const auto& range = parameter->getNormalisableRange();
            const float stored = engine.getStoredValue ((vela::ParamIndex) i);

            if (stored < range.start || stored > range.end)
                engine.setParameter ((vela::ParamIndex) i, juce::jlimit (range.start, range.end, stored));
        }

    // The engine derives everything from the values it holds: every change reached it through
    // parameterChanged. Preparing is not an edit.
    engine.prepare (sampleRate, samplesPerBlock, currentBusLayout());

    // No block runs now, and the host reads the latency right after this call.
    reportLatency();

    // The LV2 wrapper prepares once, right after it starts listening: the host learns the values.
    announceParameterValuesToLv2Host();
}

void VelaProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // Any length: the engine cuts a block longer than announced into pieces itself.
    engine.process (buffer, currentBusLayout());
    updateLatencyForLv2Port (*this);
    blocksProcessed.fetch_add (1, std::memory_order_relaxed);
}

void VelaProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    engine.processBypassed (buffer, currentBusLayout());
    updateLatencyForLv2Port (*this);
    blocksProcessed.fetch_add (1, std::memory_order_relaxed);
}

void VelaProcessor::parameterChanged (const juce::String& parameterID, float value)
{
    // A host that sends NaN would poison every setting derived from it: keep the last good value.
    if (! std::isfinite (value))
        return;

    parametersTouched.store (true);

    if (const int index = vela::indexOfParameter (parameterID); index >= 0)
        engine.setParameter ((vela::ParamIndex) index, value);
}

void VelaProcessor::reportLatency()
{
    // One writer at a time (a restore on the host's thread, the message thread's report), and
    // the value is read inside the lock, so the last writer always writes the current latency.
    const juce::ScopedLock lock (latencyLock);

    if (const int latency = engine.getLatencySamples(); latency != getLatencySamples())
        setLatencySamples (latency);
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new VelaProcessor();
}
