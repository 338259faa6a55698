#include "plugin/VelaProcessor.h"
#include "presets/Globals.h"

#include <gtest/gtest.h>

namespace
{
void setParameter (VelaProcessor& p, const juce::String& id, float value)
{
    auto* param = p.getValueTreeState().getParameter (id);
    param->setValueNotifyingHost (param->convertTo0to1 (value));
}

float parameterValue (VelaProcessor& p, const juce::String& id)
{
    auto* param = p.getValueTreeState().getParameter (id);
    return param->convertFrom0to1 (param->getValue());
}
} // namespace

TEST (State, BlobRoundTripsEveryParameterAndExtraEntry)
{
    VelaProcessor source;
    juce::Random random (42);

    for (auto* p : source.getParameters())
        p->setValueNotifyingHost (random.nextFloat());

    source.setEXTRAState (1, Globals::pRedDotState, Globals::pEXTRATree);
    source.setEXTRAState ("My Preset", Globals::pPresetName, Globals::pPresetNameTree);

    juce::MemoryBlock blob;
    source.getStateInformation (blob);

    ASSERT_GT (blob.getSize(), 9u);
    EXPECT_EQ (std::memcmp (blob.getData(), "VC2!", 4), 0);
    const auto length = juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (blob.getData(), 4));
    EXPECT_EQ ((size_t) length, blob.getSize() - 9);
    EXPECT_EQ (static_cast<const char*> (blob.getData())[blob.getSize() - 1], 0);

    VelaProcessor restored;
    restored.setStateInformation (blob.getData(), (int) blob.getSize());

    for (int i = 0; i < source.getParameters().size(); ++i)
        EXPECT_EQ (restored.getParameters()[i]->getValue(), source.getParameters()[i]->getValue())
            << restored.getParameters()[i]->getName (100);

    EXPECT_EQ ((int) restored.getEXTRAState (Globals::pRedDotState, Globals::pEXTRATree), 1);
    EXPECT_EQ (restored.getEXTRAState (Globals::pPresetName, Globals::pPresetNameTree).toString(), "My Preset");
}

TEST (State, InvalidBlobsChangeNothing)
{
    VelaProcessor processor;
    setParameter (processor, VelaProcessor::paramMixKnob, 0.4f);

    const std::string blobs[] = { "", "VC2!", std::string ("VC2!\0\0\0\0\0", 9), "XXXX\x05\0\0\0<a/>\0",
                                  std::string ("VC2!\x0b\0\0\0<Other/>\0", 20) };

    for (const auto& b : blobs)
        processor.setStateInformation (b.data(), (int) b.size());

    EXPECT_NEAR (parameterValue (processor, VelaProcessor::paramMixKnob), 0.4f, 1e-6f);
}

TEST (State, ExtraEntries)
{
    VelaProcessor processor;

    EXPECT_EQ (processor.getEXTRAState (Globals::pPresetIndex, Globals::pEXTRATree).toString(), "Invalid Tree!!");

    processor.setEXTRAState (1, Globals::pRedDotState, Globals::pEXTRATree);
    processor.setEXTRAState (1, Globals::pRedDotState, Globals::pEXTRATree);
    processor.setEXTRAState (0, Globals::pRedDotState.toUpperCase(), Globals::pEXTRATree);

    int entries = 0;
    for (const auto& child : processor.getValueTreeState().state)
        entries += child.hasType (Globals::pEXTRATree) ? 1 : 0;

    EXPECT_EQ (entries, 1);
    EXPECT_EQ ((int) processor.getEXTRAState (Globals::pRedDotState, Globals::pEXTRATree), 0);

    // A width under WINDOWW is another entry than the EXTRA one.
    processor.setEXTRAState (900, Globals::pWindowWidth, Globals::pWindowWTree);
    EXPECT_EQ (processor.getEXTRAState (Globals::pWindowWidth, Globals::pEXTRATree).toString(), "Invalid Tree!!");
    EXPECT_EQ ((int) processor.getEXTRAState (Globals::pWindowWidth, Globals::pWindowWTree), 900);
}

TEST (State, TimerMarksTheRedDotOnlyAfterAChange)
{
    VelaProcessor processor;

    processor.timerCallback (0);
    EXPECT_EQ (processor.getEXTRAState (Globals::pRedDotState, Globals::pEXTRATree).toString(), "Invalid Tree!!");

    // "Dump Info" has no processor listener and never marks the preset as modified.
    setParameter (processor, VelaProcessor::paramInfoDump, 1.0f);
    processor.timerCallback (0);
    EXPECT_EQ (processor.getEXTRAState (Globals::pRedDotState, Globals::pEXTRATree).toString(), "Invalid Tree!!");

    setParameter (processor, VelaProcessor::paramDriveSlider, 0.5f);
    processor.timerCallback (1);
    EXPECT_EQ (processor.getEXTRAState (Globals::pRedDotState, Globals::pEXTRATree).toString(), "Invalid Tree!!");
    processor.timerCallback (0);
    EXPECT_EQ ((int) processor.getEXTRAState (Globals::pRedDotState, Globals::pEXTRATree), 1);
}
