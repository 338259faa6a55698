#include "VelaGUI.h"

#include "ArtLibrary.h"
#include "GuiLayout.h"
#include "plugin/VelaProcessor.h"
#include "presets/Globals.h"

using vela::ParamIndex;

const int VelaGUI::hpfStepFrequencies[11] = { 20, 70, 100, 150, 250, 500, 1000, 2000, 3000, 5000, 7500 };
const int VelaGUI::lpfStepFrequencies[12] = { 0, 250, 500, 1000, 2000, 3000, 4000, 5000, 6000, 8000, 10000, 20000 };

namespace
{
    enum class Look { filter, drive, envelope, resonance, outMix, small, route, curve, threeState, bias, sharedWithPrevious };

    struct KnobRow
    {
        const juce::String* id;
        Look look;
        int variant;
        float x, y, w, h;
        bool topLeft;
        float dragWidths;
    };

    // Every knob of the panel: parameter, look (art variant), centre and size on the base canvas.
    const std::vector<KnobRow>& knobTable()
    {
        using P = VelaProcessor;
        static const std::vector<KnobRow> rows {
            { &P::paramAttackSliderOne,          Look::envelope,   0, 75.0f,    387.0f,   42.5f, 55.0f,  false, 2.0f },
            { &P::paramReleaseSliderOne,         Look::envelope,   0, 75.0f,    472.0f,   42.5f, 55.0f,  false, 2.0f },
            { &P::paramAmountSliderOne,          Look::envelope,   0, 137.0f,   429.0f,   42.5f, 55.0f,  false, 2.0f },
            { &P::paramAttackSliderTwo,          Look::envelope,   1, 765.0f,   387.0f,   42.5f, 55.0f,  false, 2.0f },
            { &P::paramReleaseSliderTwo,         Look::envelope,   1, 765.0f,   472.0f,   42.5f, 55.0f,  false, 2.0f },
            { &P::paramAmountSliderTwo,          Look::envelope,   1, 702.2f,   429.0f,   42.5f, 55.0f,  false, 2.0f },
            { &P::paramEnvelopeSwitch,           Look::route,      0, 193.0f,   293.0f,   61.0f, 60.5f,  false, 1.0f },
            { &P::paramEnvelopeSwitch2,          Look::route,      1, 646.0f,   293.0f,   61.0f, 60.5f,  false, 1.0f },
            { &P::paramNotchPeakOneState,        Look::curve,      0, 287.5f,   387.0f,   61.0f, 61.0f,  false, 1.0f },
            { &P::paramNotchPeakTwoState,        Look::curve,      1, 552.0f,   387.0f,   61.0f, 61.0f,  false, 1.0f },
            { &P::pHpfSldr,                      Look::filter,     0, 96.0f,    220.0f,   114.0f, 140.0f, false, 2.0f },
            { &P::pHpfSteppedSldr,               Look::sharedWithPrevious, 0, 95.0f, 220.0f, 114.0f, 140.0f, false, 2.0f },
            { &P::paramNotchPeakOne,             Look::filter,     1, 285.0f,   220.0f,   114.0f, 140.0f, false, 2.0f },
            { &P::paramNotchPeakTwo,             Look::filter,     2, 554.0f,   220.0f,   114.0f, 140.0f, false, 2.0f },
            { &P::paramHighCutoff,               Look::filter,     3, 742.0f,   220.0f,   114.0f, 140.0f, false, 2.0f },
            { &P::paramHighcutSteppedSlider,     Look::sharedWithPrevious, 0, 742.0f, 220.0f, 114.0f, 140.0f, false, 2.0f },
            { &P::pHpfSlopeSldr,                 Look::threeState, 0, 100.0f,   97.0f,    86.5f, 46.0f,  false, 2.0f },
            { &P::paramHighcutFilterSlopeSlider, Look::threeState, 0, 742.0f,   97.0f,    86.5f, 46.0f,  false, 2.0f },
            { &P::pHpfResSldr,                   Look::resonance,  0, 189.0f,   146.5f,   51.0f, 62.5f,  false, 2.0f },
            { &P::paramHighCutResonance,         Look::resonance,  1, 649.5f,   146.5f,   51.0f, 62.5f,  false, 2.0f },
            { &P::paramMixKnob,                  Look::outMix,     0, 552.0f,   482.5f,   58.0f, 65.0f,  false, 2.0f },
            { &P::paramMainOutVol,               Look::outMix,     1, 287.5f,   482.5f,   58.0f, 65.0f,  false, 2.0f },
            { &P::paramRangeOneState,            Look::threeState, 0, 289.0f,   97.0f,    86.5f, 46.0f,  false, 2.0f },
            { &P::paramRangeTwoState,            Look::threeState, 0, 553.0f,   97.0f,    86.5f, 46.0f,  false, 2.0f },
            { &P::paramEnvSpeedOne,              Look::threeState, 0, 192.0f,   518.0f,   86.5f, 46.0f,  false, 2.0f },
            { &P::paramEnvSpeedTwo,              Look::threeState, 0, 647.0f,   518.0f,   86.5f, 46.0f,  false, 2.0f },
            { &P::paramDriveSlider,              Look::drive,      0, 419.0f,   300.0f,   65.0f, 77.5f,  false, 2.0f },
            { &P::paramDrivePosSlider,           Look::threeState, 0, 418.0f,   390.0f,   86.5f, 46.0f,  false, 2.0f },
            { &P::paramWetDelaySlider,           Look::small,      0, 482.75f,  532.0f,   29.0f, 30.0f,  false, 2.0f },
            { &P::paramMasterOutSlider,          Look::small,      0, 356.75f,  532.0f,   29.0f, 30.0f,  false, 2.0f },
            { &P::paramEnvLevelHighcutSlider,    Look::small,      0, 704.75f,  532.0f,   29.0f, 30.0f,  false, 2.0f },
            { &P::pHpfEnvLevelSldr,              Look::small,      0, 134.25f,  532.0f,   29.0f, 30.0f,  false, 2.0f },
            { &P::pBiasSlider,                   Look::bias,       0, 342.0f,   475.5f,   30.0f, 30.0f,  true,  2.0f },
        };
        return rows;
    }

    struct ButtonRow
    {
        const juce::String* id;   // null: no parameter
        LAFs::ButtonTypes type;
        float x, y, w, h;
        bool topLeft;
    };

    const std::vector<ButtonRow>& buttonTable()
    {
        using P = VelaProcessor;
        using T = LAFs::ButtonTypes;
        static const std::vector<ButtonRow> rows {
            { &P::paramOnOffToggle,           T::panelPower,      419.5f,  500.0f,  60.0f, 35.0f,  false },
            { &P::paramOverDriveButton,       T::overdrive,       419.5f,  462.0f,  60.0f, 35.0f,  false },
            { &P::pHpfAvtBtn,                 T::ledRed,          113.0f,  310.5f,  23.0f, 23.0f,  false },
            { &P::paramHighcutOnOffButton,    T::ledBlue,         753.0f,  310.5f,  23.0f, 23.0f,  false },
            { &P::paramRangeInOutOneSlider,   T::ledGreen,        286.25f, 333.5f,  23.0f, 23.0f,  false },
            { &P::paramRangeInOutTwoSlider,   T::ledGreen,        552.5f,  333.5f,  23.0f, 23.0f,  false },
            { &P::paramRangeOneOnOffButton,   T::ledGreen,        308.0f,  62.0f,   23.0f, 23.0f,  false },
            { &P::paramRangeTwoOnOffButton,   T::ledGreen,        573.0f,  62.0f,   23.0f, 23.0f,  false },
            { &P::paramEnvOneOnOffButton,     T::ledPurple,       191.5f,  424.0f,  23.0f, 23.0f,  false },
            { &P::paramEnvTwoOnOffButton,     T::ledPurple,       646.0f,  424.0f,  23.0f, 23.0f,  false },
            { &P::paramPeakTypeOneButton,     T::notchBpfLabel,   287.5f,  309.0f,  89.5f, 24.0f,  false },
            { &P::paramPeakTypeTwoButton,     T::notchBpfLabel,   553.0f,  309.0f,  93.5f, 24.5f,  false },
            { &P::pLpfTypeBtn,                T::altLpfLabel,     687.0f,  297.0f,  60.5f, 26.5f,  true },
            { &P::paramAltOverDriveButton,    T::hyperdriveLabel, 379.0f,  421.0f,  83.5f, 27.0f,  true },
            { &P::paramMuButton,              T::mu,              444.0f,  126.5f,  17.0f, 17.0f,  true },
            { &P::paramDelayPosButton,        T::delayPosition,   497.0f,  518.0f,  17.0f, 17.0f,  true },
            { nullptr,                        T::sizeTab,         797.0f,  543.0f,  41.5f, 19.5f,  true },
        };
        return rows;
    }

    constexpr float speedValues[3] = { 0.0011f, 0.0013f, 0.0015f };
} // namespace

//==============================================================================
VelaGUI::VelaGUI (VelaProcessor& p)
    : processor (p), state (p.getValueTreeState())
{
    buildKnobs();
    buildButtons();
    buildHotspots();

    setSize ((int) baseWidth, (int) baseHeight);

    for (auto* k : { hpfKnob, lpfKnob, hpfSteppedKnob, lpfSteppedKnob, &knob (VelaProcessor::paramNotchPeakOne),
                     &knob (VelaProcessor::paramNotchPeakTwo), &knob (VelaProcessor::paramRangeOneState),
                     &knob (VelaProcessor::paramRangeTwoState), &knob (VelaProcessor::pBiasSlider) })
        k->addListener (this);

    for (const auto& id : { VelaProcessor::paramOnOffToggle, VelaProcessor::pHpfAvtBtn, VelaProcessor::paramHighcutOnOffButton,
                            VelaProcessor::paramRangeInOutOneSlider, VelaProcessor::paramRangeInOutTwoSlider,
                            VelaProcessor::paramRangeOneOnOffButton, VelaProcessor::paramRangeTwoOnOffButton })
        button (id).addListener (this);

    windowSizeButton->addListener (this);

    for (auto* h : labelHotspots)
        h->addListener (this);

    updateHPFLimits();
    initialiseSteppedKnob (*hpfSteppedKnob, true);
    initialiseSteppedKnob (*lpfSteppedKnob, false);

    for (const auto& id : { VelaProcessor::paramOnOffToggle, VelaProcessor::pHpfAvtBtn, VelaProcessor::paramRangeInOutOneSlider,
                            VelaProcessor::paramRangeInOutTwoSlider, VelaProcessor::paramHighcutOnOffButton,
                            VelaProcessor::paramRangeOneOnOffButton, VelaProcessor::paramRangeTwoOnOffButton })
        buttonClicked (&button (id));

    checkSallenKey();
    startTimer (0, 30);
}

VelaGUI::~VelaGUI()
{
    stopTimer (0);
    sliderAttachments.clear();
    buttonAttachments.clear();

    for (auto* k : knobs)
        k->setLookAndFeel (nullptr);

    for (auto* b : buttons)
        b->setLookAndFeel (nullptr);

    knobs.clear();
    buttons.clear();
    labelHotspots.clear();
}

void VelaGUI::buildKnobs()
{
    FilmstripKnobLAF* previousLook = nullptr;

    for (const auto& row : knobTable())
    {
        FilmstripKnobLAF* look = nullptr;

        switch (row.look)
        {
            case Look::filter:     look = knobLooks.add (new FilterKnobLAF()); break;
            case Look::drive:      look = knobLooks.add (new DriveKnobLAF()); break;
            case Look::envelope:   look = knobLooks.add (new ENVKnobLAF()); break;
            case Look::resonance:  look = knobLooks.add (new ResKnobLAF()); break;
            case Look::outMix:     look = knobLooks.add (new OutMixKnobLAF()); break;
            case Look::small:      look = knobLooks.add (new DelayKnobLAF()); break;
            case Look::route:      look = knobLooks.add (new EnvRouteKnobLAF()); break;
            case Look::curve:      look = knobLooks.add (new PeakNotchShapeTypeLAF()); break;
            case Look::threeState: look = knobLooks.add (new ThreeStateKnob()); break;
            case Look::bias:       look = knobLooks.add (new LAFs::SliderLAF()); break;
            case Look::sharedWithPrevious: look = previousLook; break;
        }

        if (row.look != Look::sharedWithPrevious)
            look->setVariant (row.variant);

        previousLook = look;

        auto* s = knobs.add (new juce::Slider());
        s->setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);

        if (row.look != Look::bias)
            s->setTextBoxStyle (row.look == Look::threeState || row.look == Look::drive || row.look == Look::small
                                    ? juce::Slider::NoTextBox : juce::Slider::TextBoxBelow,
                                false, 80, 20);

        s->setLookAndFeel (look);
        s->setWantsKeyboardFocus (true);

        if (auto* parameter = state.getParameter (*row.id))
            s->setTitle (parameter->getName (64));

        sliderAttachments.add (new juce::AudioProcessorValueTreeState::SliderAttachment (state, *row.id, *s));

        // Only the LPF knob returns to a value on double-click (its upper limit).
        s->setDoubleClickReturnValue (false, 0.0);

        knobIDs.add (*row.id);
        lookOfKnob.add (look);
        knobPlaces.add ({ row.x, row.y, row.w, row.h, row.topLeft, row.dragWidths });
        addAndMakeVisible (s);
    }

    hpfKnob = &knob (VelaProcessor::pHpfSldr);
    hpfSteppedKnob = &knob (VelaProcessor::pHpfSteppedSldr);
    lpfKnob = &knob (VelaProcessor::paramHighCutoff);
    lpfSteppedKnob = &knob (VelaProcessor::paramHighcutSteppedSlider);

    // The stepped overlays must lie above their frequency knobs to catch the mouse.
    hpfSteppedKnob->toFront (false);
    lpfSteppedKnob->toFront (false);
}

void VelaGUI::buildButtons()
{
    for (const auto& row : buttonTable())
    {
        const bool isSizeTab = row.type == LAFs::ButtonTypes::sizeTab;
        auto* look = buttonLooks.add (new LAFs::ButtonLAF (row.type, isSizeTab));
        auto* b = buttons.add (new juce::ToggleButton());
        b->setLookAndFeel (look);
        b->setWantsKeyboardFocus (true);

        if (row.id != nullptr)
        {
            if (auto* parameter = state.getParameter (*row.id))
                b->setTitle (parameter->getName (64));

            buttonAttachments.add (new juce::AudioProcessorValueTreeState::ButtonAttachment (state, *row.id, *b));
            buttonIDs.add (*row.id);
        }
        else
        {
            b->setTitle ("Store window size");
            buttonIDs.add ({});
            windowSizeButton = b;
        }

        lookOfButton.add (look);
        buttonPlaces.add ({ row.x, row.y, row.w, row.h, row.topLeft, 0.0f });
        addAndMakeVisible (b);
    }

    // The host learns of a changed window size when this hidden parameter flips.
    infoDumpToggle = buttons.add (new juce::ToggleButton());
    buttonAttachments.add (new juce::AudioProcessorValueTreeState::ButtonAttachment (state, VelaProcessor::paramInfoDump, *infoDumpToggle));
    buttonIDs.add (VelaProcessor::paramInfoDump);
    lookOfButton.add (nullptr);
    buttonPlaces.add ({ 0.0f, 0.0f, 0.0f, 0.0f, true, 0.0f });
    addChildComponent (infoDumpToggle);
}

void VelaGUI::buildHotspots()
{
    using P = VelaProcessor;

    auto set = [this] (const juce::String& id, Place place, double value, bool async) {
        Hotspot h;
        h.place = place;
        h.slider = &knob (id);
        h.value = value;
        h.async = async;
        hotspots.add (h);
    };

    auto click = [this] (const juce::String& id, Place place) {
        Hotspot h;
        h.place = place;
        h.click = &button (id);
        hotspots.add (h);
    };

    const float curveX[2][6] = { { 244.0f, 256.5f, 274.5f, 300.0f, 319.0f, 330.0f },
                                 { 510.0f, 522.5f, 541.0f, 566.0f, 585.0f, 595.5f } };
    const float curveY[6] = { 383.5f, 364.0f, 351.5f, 351.5f, 364.0f, 383.5f };

    for (int i = 0; i < 6; ++i)
        set (P::paramNotchPeakOneState, { curveX[0][i], curveY[i], 20.0f, 20.0f }, i, false);
    for (int i = 0; i < 6; ++i)
        set (P::paramNotchPeakTwoState, { curveX[1][i], curveY[i], 20.0f, 20.0f }, i, false);

    set (P::paramDrivePosSlider, { 402.0f, 405.0f, 32.5f, 27.5f }, 0, true);
    set (P::paramDrivePosSlider, { 432.0f, 405.0f, 32.5f, 27.5f }, 1, true);

    click (P::paramRangeOneOnOffButton, { 289.0f, 61.0f, 67.5f, 25.0f });
    click (P::paramRangeTwoOnOffButton, { 554.0f, 61.0f, 67.5f, 25.0f });
    click (P::paramEnvOneOnOffButton, { 192.0f, 430.0f, 32.5f, 40.0f });
    click (P::paramEnvTwoOnOffButton, { 647.0f, 430.0f, 32.5f, 40.0f });

    const float hpfSlopeX[3] = { 78.0f, 97.5f, 116.0f }, lpfSlopeX[3] = { 721.0f, 740.0f, 760.0f };
    for (int i = 0; i < 3; ++i)
        set (P::pHpfSlopeSldr, { hpfSlopeX[i], 110.0f, 20.0f, 27.5f }, i, false);
    for (int i = 0; i < 3; ++i)
        set (P::paramHighcutFilterSlopeSlider, { lpfSlopeX[i], 110.0f, 20.0f, 27.5f }, i, false);

    const float rangeOneX[3] = { 261.0f, 282.0f, 310.0f }, rangeTwoX[3] = { 528.0f, 549.0f, 576.0f };
    for (int i = 0; i < 3; ++i)
        set (P::paramRangeOneState, { rangeOneX[i], 107.5f, i == 2 ? 22.5f : 20.0f, 25.0f }, i, false);
    for (int i = 0; i < 3; ++i)
        set (P::paramRangeTwoState, { rangeTwoX[i], 107.5f, i == 2 ? 22.5f : 20.0f, 25.0f }, i, false);

    const float speedOneX[3] = { 172.5f, 189.0f, 207.5f }, speedTwoX[3] = { 628.5f, 645.0f, 662.5f };
    for (int i = 0; i < 3; ++i)
        set (P::paramEnvSpeedOne, { speedOneX[i], 525.0f, 17.5f, 20.0f }, (double) speedValues[i], true);
    for (int i = 0; i < 3; ++i)
        set (P::paramEnvSpeedTwo, { speedTwoX[i], 525.0f, 17.5f, 20.0f }, (double) speedValues[i], true);

    for (const auto& h : hotspots)
    {
        auto* b = labelHotspots.add (new juce::TextButton());
        const auto* target = h.slider != nullptr ? static_cast<juce::Component*> (h.slider) : h.click;
        b->setTitle (h.slider != nullptr ? target->getTitle() + " " + h.slider->getTextFromValue (h.value)
                                         : target->getTitle());
        b->setAlpha (0.0f);
        addAndMakeVisible (b);
    }

    limiterLed = ArtLibrary::cutFrames (ArtLibrary::load ("led_red.png"), 2);
}

//==============================================================================
juce::Slider& VelaGUI::knob (const juce::String& id) const
{
    auto* s = getKnob (id);
    jassert (s != nullptr);
    return *s;
}

juce::ToggleButton& VelaGUI::button (const juce::String& id) const
{
    auto* b = getButton (id);
    jassert (b != nullptr);
    return *b;
}

juce::Slider* VelaGUI::getKnob (const juce::String& id) const
{
    const int index = knobIDs.indexOf (id);
    return index >= 0 ? knobs[index] : nullptr;
}

juce::ToggleButton* VelaGUI::getButton (const juce::String& id) const
{
    const int index = id.isEmpty() ? -1 : buttonIDs.indexOf (id);
    return index >= 0 ? buttons[index] : nullptr;
}

FilmstripKnobLAF* VelaGUI::getKnobLook (const juce::Slider& s) const
{
    const int index = knobs.indexOf (&s);
    return index >= 0 ? lookOfKnob[index] : nullptr;
}

LAFs::ButtonLAF* VelaGUI::getButtonLook (const juce::Button& b) const
{
    for (int i = 0; i < buttons.size(); ++i)
        if (buttons[i] == &b)
            return lookOfButton[i];

    return nullptr;
}

juce::NormalisableRange<double> VelaGUI::rangeWithSkewOf (const juce::String& id, double start, double end) const
{
    // The knob keeps its parameter's skew, so its feel does not change with the range.
    double skew = 1.0;

    if (auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (state.getParameter (id)))
        skew = parameter->getNormalisableRange().skew;

    return { start, end, 0.0, skew };
}

//==============================================================================
int VelaGUI::hpfStepFor (float frequency) noexcept
{
    const int f = (int) frequency;
    const int limits[] = { 45, 85, 125, 200, 375, 750, 1500, 2500, 4000, 6250 };

    for (int i = 0; i < 10; ++i)
        if (f < limits[i])
            return i;

    return 10;
}

int VelaGUI::lpfStepFor (float frequency) noexcept
{
    const int f = (int) frequency;
    const int limits[] = { 250, 750, 1500, 2500, 3500, 4500, 5500, 6500, 9000, 15000 };

    for (int i = 0; i < 10; ++i)
        if (f < limits[i])
            return i + 1;

    return 11;
}

float VelaGUI::lpfLimitFor (double sampleRate) noexcept
{
    if (sampleRate < 48000.0)
        return 20000.0f;

    return sampleRate == 48000.0 ? 22000.0f : 24000.0f;
}

float VelaGUI::limiterLedOpacity (float reductionDb) noexcept
{
    return juce::jlimit (0.0f, 5.0f, reductionDb) / 5.0f;
}

void VelaGUI::initialiseSteppedKnob (juce::Slider& s, bool isHpf)
{
    s.setNormalisableRange (isHpf ? juce::NormalisableRange<double> (0.0, 10.0, 1.0)
                                  : juce::NormalisableRange<double> (1.0, 11.0, 1.0));
    s.setAlpha (0.0f);
    s.setPopupDisplayEnabled (false, false, nullptr);

    if (processor.getParameterValue (ParamIndex::paramSteppedButton) != 0.0f)
    {
        s.setVisible (true);
        const float f = processor.getParameterValue (isHpf ? ParamIndex::pHpfSldr : ParamIndex::paramHighCutoff);
        s.setValue (isHpf ? hpfStepFor (f) : lpfStepFor (f), juce::sendNotificationAsync);
    }
    else
    {
        s.setVisible (false);
    }
}

void VelaGUI::updateHPFLimits()
{
    const float limit = lpfLimitFor (processor.getSampleRate());

    if (lpfKnob->getValue() < 20.0 || lpfKnob->getValue() > (double) limit)
        lpfKnob->setValue (limit, juce::sendNotificationSync);

    lpfKnob->setNormalisableRange (rangeWithSkewOf (VelaProcessor::paramHighCutoff, 20.0, limit));
    processor.setLpfRangeEnd (limit);
    lpfKnob->setDoubleClickReturnValue (true, limit);
}

void VelaGUI::applyDecadeRange (int which)
{
    const bool first = which == 1;
    auto& rangeKnob = knob (first ? VelaProcessor::paramRangeOneState : VelaProcessor::paramRangeTwoState);
    auto& frequencyKnob = knob (first ? VelaProcessor::paramNotchPeakOne : VelaProcessor::paramNotchPeakTwo);
    const auto& frequencyID = first ? VelaProcessor::paramNotchPeakOne : VelaProcessor::paramNotchPeakTwo;

    if (! button (first ? VelaProcessor::paramRangeOneOnOffButton : VelaProcessor::paramRangeTwoOnOffButton).getToggleState())
        return;

    float f = processor.getParameterValue (first ? ParamIndex::paramNotchPeakOne : ParamIndex::paramNotchPeakTwo);
    const int r = juce::roundToInt (rangeKnob.getValue());
    double start = 20.0, end = 20000.0;

    if (r == 0)
    {
        start = 20.0; end = 200.0;
        if (f >= 200.0f && f < 2000.0f)        f /= 10.0f;
        else if (f >= 2000.0f && f < 20000.0f) f /= 100.0f;
    }
    else if (r == 1)
    {
        start = 200.0; end = 2000.0;
        if (f < 200.0f)                        f *= 10.0f;
        else if (f >= 2000.0f && f < 20000.0f) f /= 10.0f;
    }
    else if (r == 2)
    {
        start = 2000.0; end = 20000.0;
        if (f >= 20.0f && f < 200.0f)          f *= 100.0f;
        else if (f >= 200.0f && f < 2000.0f)   f *= 10.0f;
    }

    frequencyKnob.setNormalisableRange (rangeWithSkewOf (frequencyID, start, end));
    frequencyKnob.setValue (f, juce::sendNotificationAsync);
    processor.parameterChanged (frequencyID, f);
}

void VelaGUI::checkSallenKey()
{
    const int on = button (VelaProcessor::pLpfTypeBtn).getToggleState() ? 1 : 0;

    if (on == lastSallenKeyState)
        return;

    // The alternative LPF has no selectable slope.
    auto& slope = knob (VelaProcessor::paramHighcutFilterSlopeSlider);
    slope.setEnabled (on == 0);
    slope.setAlpha (on != 0 ? 0.0f : 1.0f);
    lastSallenKeyState = on;
}

void VelaGUI::saveCurrentPluginWindowSize()
{
    processor.setEXTRAState (getWidth(), Globals::pWindowWidth, Globals::pEXTRATree);
    processor.setEXTRAState (getHeight(), Globals::pWindowHeight, Globals::pEXTRATree);
}

//==============================================================================
void VelaGUI::sliderValueChanged (juce::Slider* s)
{
    if (s == hpfSteppedKnob)
    {
        const int i = juce::roundToInt (s->getValue());

        if (i >= 0 && i <= 10)
            hpfKnob->setValue (hpfStepFrequencies[i], juce::sendNotificationSync);
    }
    else if (s == lpfSteppedKnob)
    {
        updateHPFLimits();
        const int step = juce::roundToInt (s->getValue());

        if (step >= 1 && step <= 10)
            lpfKnob->setValue (lpfStepFrequencies[step], juce::sendNotificationSync);
        else if (step == 11)
            lpfKnob->setValue (processor.getLpfRangeEnd(), juce::sendNotificationSync);
    }
    else if (s == getKnob (VelaProcessor::paramRangeOneState))
    {
        applyDecadeRange (1);
    }
    else if (s == getKnob (VelaProcessor::paramRangeTwoState))
    {
        applyDecadeRange (2);
    }
}

void VelaGUI::updateFilterRing (juce::Button* b)
{
    const bool powered = button (VelaProcessor::paramOnOffToggle).getToggleState();
    const int active = (b->getToggleState() && powered) ? 1 : 0;

    if (b == getButton (VelaProcessor::pHpfAvtBtn))                    ringActive[0] = active;
    else if (b == getButton (VelaProcessor::paramHighcutOnOffButton))  ringActive[1] = active;
    else if (b == getButton (VelaProcessor::paramRangeInOutOneSlider)) ringActive[2] = active;
    else if (b == getButton (VelaProcessor::paramRangeInOutTwoSlider)) ringActive[3] = active;
}

void VelaGUI::setPower (bool on)
{
    using P = VelaProcessor;
    const int disabledArt = on ? 0 : 1;

    for (const auto& id : { P::paramRangeOneOnOffButton, P::paramRangeTwoOnOffButton, P::paramOverDriveButton,
                            P::paramEnvOneOnOffButton, P::paramEnvTwoOnOffButton, P::paramHighcutOnOffButton,
                            P::pHpfAvtBtn, P::paramRangeInOutOneSlider, P::paramRangeInOutTwoSlider })
        getButtonLook (button (id))->disableButtonImage (disabledArt);

    if (on)
    {
        for (const auto& id : { P::pHpfAvtBtn, P::paramHighcutOnOffButton, P::paramRangeInOutOneSlider, P::paramRangeInOutTwoSlider })
            updateFilterRing (&button (id));

        ringActive[4] = 1;
    }
    else
    {
        for (auto& r : ringActive)
            r = 0;

        knob (P::paramNotchPeakOneState).repaint();
        knob (P::paramNotchPeakTwoState).repaint();
    }

    // The LED rings (a later addition) take their lit state from ringActive.
    repaint();
}

void VelaGUI::buttonClicked (juce::Button* b)
{
    using P = VelaProcessor;

    if (b == getButton (P::paramOnOffToggle))
    {
        setPower (b->getToggleState());
    }
    else if (b == getButton (P::pHpfAvtBtn) || b == getButton (P::paramHighcutOnOffButton)
             || b == getButton (P::paramRangeInOutOneSlider) || b == getButton (P::paramRangeInOutTwoSlider))
    {
        updateFilterRing (b);
    }
    else if (b == getButton (P::paramRangeOneOnOffButton) || b == getButton (P::paramRangeTwoOnOffButton))
    {
        const bool first = b == getButton (P::paramRangeOneOnOffButton);

        if (b->getToggleState())
            applyDecadeRange (first ? 1 : 2);
        else
            knob (first ? P::paramNotchPeakOne : P::paramNotchPeakTwo)
                .setNormalisableRange (rangeWithSkewOf (first ? P::paramNotchPeakOne : P::paramNotchPeakTwo, 20.0, 20000.0));
    }
    else if (b == windowSizeButton)
    {
        if (auto* look = getButtonLook (*b); look != nullptr && look->isPressIgnored())
            return;

        saveCurrentPluginWindowSize();
        processor.infoDumpToggleRequest = true;
    }
    else if (const int index = labelHotspots.indexOf (dynamic_cast<juce::TextButton*> (b)); index >= 0)
    {
        const auto& h = hotspots.getReference (index);

        if (h.click != nullptr)
            h.click->triggerClick();
        else if (h.slider != nullptr)
            h.slider->setValue (h.value, h.async ? juce::sendNotificationAsync : juce::sendNotificationSync);
    }
}

void VelaGUI::timerCallback (int timerID)
{
    if (timerID == 0)
        repaint (limiterLedBounds);
}

//==============================================================================
void VelaGUI::paint (juce::Graphics& g)
{
    if (limiterLed.size() != 2)
        return;

    const auto box = limiterLedBounds.toFloat();
    g.drawImage (limiterLed[0], box, juce::RectanglePlacement::stretchToFit);
    g.setOpacity (limiterLedOpacity (processor.limiterMeterDb.load (std::memory_order_relaxed)));
    g.drawImage (limiterLed[1], box, juce::RectanglePlacement::stretchToFit);
}

void VelaGUI::resized()
{
    const int W = getWidth(), H = getHeight();
    auto boxOf = [W, H] (const Place& p) {
        return p.topLeft ? GuiLayout::topLeftBox (p.x, p.y, p.w, p.h, W, H)
                         : GuiLayout::centredBox (p.x, p.y, p.w, p.h, W, H);
    };

    for (int i = 0; i < knobs.size(); ++i)
    {
        const auto box = boxOf (knobPlaces.getReference (i));
        auto* s = knobs[i];
        lookOfKnob[i]->setLookSize (box.getWidth(), box.getHeight());
        s->setBounds (box);
        s->setMouseDragSensitivity (juce::jmax (1, (int) (knobPlaces.getReference (i).dragWidths * (float) box.getWidth())));
        s->resized();   // re-run the look's layout with the new look size
    }

    for (int i = 0; i < buttons.size(); ++i)
    {
        if (buttons[i] == infoDumpToggle)
            continue;

        const auto box = boxOf (buttonPlaces.getReference (i));
        buttons[i]->setBounds (box);

        if (auto* look = lookOfButton[i])
        {
            look->setDrawSize (box.getWidth(), box.getHeight());

            // Only presses in the tab's lower-right triangle count.
            if (buttons[i] == windowSizeButton)
                look->setDiagonalThreshold (0.5f * (float) (box.getWidth() + box.getHeight()));
        }
    }

    for (int i = 0; i < labelHotspots.size(); ++i)
    {
        labelHotspots[i]->setBounds (boxOf (hotspots.getReference (i).place));
        labelHotspots[i]->setAlpha (0.0f);
    }

    limiterLedBounds = GuiLayout::topLeftBox (427.5f, 225.0f, 23.0f, 23.0f, W, H);
}
