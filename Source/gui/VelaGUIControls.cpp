/*
 * Builds the panel's controls from static tables. Each knob row gets a juce::Slider and each
 * button row a ToggleButton, both with a look object and an attachment to their parameter in the
 * value tree state. Invisible TextButtons go over label areas, and LED rings go over the main
 * knobs. Each step appends to parallel arrays (knobs, knobIDs, lookOfKnob, knobPlaces; buttons,
 * buttonAttachments, buttonIDs, lookOfButton, buttonPlaces; rings, ringPlaces) whose indices must
 * stay aligned, and places are kept on the base canvas for layout. buildHotspots looks knobs and
 * buttons up by ID, so buildKnobs and buildButtons must run before it.
 */
#include "VelaGUI.h"

#include "plugin/VelaProcessor.h"

// The panel's controls: where each sits, which parameter and look it has, and the hotspots.

namespace
{
    // Chooses the look class for a knob row. sharedWithPrevious creates no look and reuses the one
    // from the row just before, so both knobs draw with one look object. Such a row must not come
    // first, because previousLook still starts as null.
    enum class Look { filter, drive, envelope, resonance, outMix, small, route, curve, threeState, bias, sharedWithPrevious };

    // One knob's description. id points at a static parameter ID string of the processor, so the
    // table holds its address rather than a copy.
    struct KnobRow
    {
        const juce::String* id;
        Look look;
        // Passed to setVariant of a newly made look to pick its art; ignored on sharedWithPrevious
        // rows.
        int variant;
        float x, y, w, h;
        // Copied unchanged into knobPlaces with the coordinates; only the bias row sets it.
        bool topLeft;
        // How many knob widths a drag needs for the whole travel. It is copied into knobPlaces,
        // where applySteppedOverlay reads the LPF knob's 2.0 to set its drag sensitivity.
        float dragWidths;
    };

    // Every knob of the panel: parameter, look (art variant), centre and size on the base canvas.
    const std::vector<KnobRow>& knobTable()
    {
        using P = VelaProcessor;
        // Built once on the first call and kept from then on. Row order becomes the order of
        // knobs, and each sharedWithPrevious row follows the frequency knob whose look it borrows.
        static const std::vector<KnobRow> rows {
            { &P::paramAttackSliderOne,          Look::envelope,   0, 75.0f,    387.0f,   42.5f, 55.0f,  false, 2.0f },
            { &P::paramReleaseSliderOne,         Look::envelope,   0, 75.0f,    472.0f,   42.5f, 55.0f,  false, 2.0f },
            { &P::paramAmountSliderOne,          Look::envelope,   0, 137.0f,   429.0f,   42.5f, 55.0f,  false, 2.0f },
            { &P::paramAttackSliderTwo,          Look::envelope,   1, 765.0f,   387.0f,   42.5f, 55.0f,  false, 2.0f },
            { &P::paramReleaseSliderTwo,         Look::envelope,   1, 765.0f,   472.0f,   42.5f, 55.0f,  false, 2.0f },
            { &P::paramAmountSliderTwo,          Look::envelope,   1, 702.2f,   429.0f,   42.5f, 55.0f,  false, 2.0f },
            // Two positions: a short drag (a fifth of the knob's width for the whole travel) flips them.
            { &P::paramEnvelopeSwitch,           Look::route,      0, 193.0f,   293.0f,   61.0f, 60.5f,  false, 0.2f },
            { &P::paramEnvelopeSwitch2,          Look::route,      1, 646.0f,   293.0f,   61.0f, 60.5f,  false, 0.2f },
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

    // One toggle button; a null id marks the window-size tab, which buildButtons gives no
    // attachment.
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
        // Built once like the knob table; row order is the order of buttons and of
        // buttonAttachments.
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
            // These two end where the LED and the pill beside them begin (60.5 and 27 would reach into them).
            { &P::pLpfTypeBtn,                T::altLpfLabel,     687.0f,  297.0f,  54.5f, 26.5f,  true },
            { &P::paramAltOverDriveButton,    T::hyperdriveLabel, 379.0f,  421.0f,  83.5f, 23.5f,  true },
            { &P::paramMuButton,              T::mu,              444.0f,  126.5f,  17.0f, 17.0f,  true },
            { &P::paramDelayPosButton,        T::delayPosition,   497.0f,  518.0f,  17.0f, 17.0f,  true },
            { nullptr,                        T::sizeTab,         797.0f,  543.0f,  41.5f, 19.5f,  true },
        };
        return rows;
    }

    // The three values, left to right, that the envelope-speed hotspots write into
    // paramEnvSpeedOne and paramEnvSpeedTwo instead of a position index.
    constexpr float speedValues[3] = { 0.0011f, 0.0013f, 0.0015f };
} // namespace

void VelaGUI::buildKnobs()
{
    // The look used by the last row, carried over so the next row can borrow it.
    FilmstripKnobLAF* previousLook = nullptr;

    for (const auto& row : knobTable())
    {
        FilmstripKnobLAF* look = nullptr;

        // Every case but the shared one adds a new look object to knobLooks, one per row.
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

        // A shared look keeps the variant of the knob it came from; setting it again would change
        // that knob's art as well.
        if (row.look != Look::sharedWithPrevious)
            look->setVariant (row.variant);

        // Also set on shared rows, so a run of shared rows would all reuse the same look.
        previousLook = look;

        // This slider's index in knobs equals the row's index, and the add calls below keep
        // knobIDs, lookOfKnob and knobPlaces at that same index.
        auto* s = knobs.add (new juce::Slider());
        // A slide switch answers a click on a position and follows a drag; knobs turn.
        s->setSliderStyle (row.look == Look::threeState ? juce::Slider::LinearHorizontal : juce::Slider::RotaryHorizontalVerticalDrag);

        // The bias knob keeps the slider's default text box. Slide switches and small knobs get
        // none, and the rest get an 80 by 20 box below.
        if (row.look != Look::bias)
            s->setTextBoxStyle (row.look == Look::threeState || row.look == Look::small
                                    ? juce::Slider::NoTextBox : juce::Slider::TextBoxBelow,
                                false, 80, 20);

        s->setLookAndFeel (look);

        // The accessible title is the parameter's name cut to 64 characters; a missing parameter
        // leaves the title empty.
        if (auto* parameter = state.getParameter (*row.id))
            s->setTitle (parameter->getName (64));

        // The attachment gives the slider its parameter's range and current value and writes the
        // user's moves back, so it comes after style and look are set.
        sliderAttachments.add (new juce::AudioProcessorValueTreeState::SliderAttachment (state, *row.id, *s));

        // Only the LPF knob returns to a value on double-click (its upper limit).
        s->setDoubleClickReturnValue (false, 0.0);

        knobIDs.add (*row.id);
        lookOfKnob.add (look);
        // The place is kept for layout, and dragWidths rides along for applySteppedOverlay.
        knobPlaces.add ({ row.x, row.y, row.w, row.h, row.topLeft, row.dragWidths });
        addAndMakeVisible (s);
    }

    // The six main knobs show their value at all times, in their parameter's own text.
    for (const auto& id : { VelaProcessor::pHpfSldr, VelaProcessor::paramHighCutoff, VelaProcessor::paramNotchPeakOne,
                            VelaProcessor::paramNotchPeakTwo, VelaProcessor::paramDriveSlider, VelaProcessor::paramMixKnob })
        getKnobLook (knob (id))->setValueAlwaysShown (true);

    // Cached for the interlock code, which reaches these four on every change without an ID
    // search.
    hpfKnob = &knob (VelaProcessor::pHpfSldr);
    hpfSteppedKnob = &knob (VelaProcessor::pHpfSteppedSldr);
    lpfKnob = &knob (VelaProcessor::paramHighCutoff);
    lpfSteppedKnob = &knob (VelaProcessor::paramHighcutSteppedSlider);

    // The curve knobs print no name; the pointer shows it, with the parameter's in brackets.
    knob (VelaProcessor::paramNotchPeakOneState).setTooltip ("CURVE: notch or peak shape, Notch-3 to Peak-3 (N/P1 CRV)");
    knob (VelaProcessor::paramNotchPeakTwoState).setTooltip ("CURVE: notch or peak shape, Notch-3 to Peak-3 (N/P2 CRV)");

    // The stepped overlays must lie above their frequency knobs to catch the mouse.
    hpfSteppedKnob->toFront (false);
    lpfSteppedKnob->toFront (false);
}

void VelaGUI::buildButtons()
{
    for (const auto& row : buttonTable())
    {
        // Passed to ButtonLAF so the size tab is treated apart from parameter buttons.
        const bool isSizeTab = row.type == LAFs::ButtonTypes::sizeTab;
        auto* look = buttonLooks.add (new LAFs::ButtonLAF (row.type, isSizeTab));
        auto* b = buttons.add (new juce::ToggleButton());
        b->setLookAndFeel (look);

        if (row.id != nullptr)
        {
            if (auto* parameter = state.getParameter (*row.id))
                b->setTitle (parameter->getName (64));

            buttonAttachments.add (new SwitchAttachment (state, *row.id, *b));
            buttonIDs.add (*row.id);
        }
        else
        {
            // The size tab has no parameter. A null entry in buttonAttachments and an empty ID
            // keep the arrays aligned, and buttonClicked reads the null attachment as a user
            // click.
            b->setTitle ("Store window size");
            buttonAttachments.add (nullptr);
            buttonIDs.add ({});
            // Kept so handleButton can recognise the tab and so it can get its tooltip below.
            windowSizeButton = b;
        }

        lookOfButton.add (look);
        // Buttons take no drag, so the drag width is zero.
        buttonPlaces.add ({ row.x, row.y, row.w, row.h, row.topLeft, 0.0f });
        addAndMakeVisible (b);
    }

    // Tooltips are set once every row exists.
    button (VelaProcessor::paramDelayPosButton).setTooltip ("W / D: DELAY on the wet or the dry side (Delay @)");
    windowSizeButton->setTooltip ("Stores this window size for the next time it opens");

    // The host learns of a changed window size when this hidden parameter flips.
    infoDumpToggle = buttons.add (new juce::ToggleButton());
    buttonAttachments.add (new SwitchAttachment (state, VelaProcessor::paramInfoDump, *infoDumpToggle));
    buttonIDs.add (VelaProcessor::paramInfoDump);
    // It has no look and an empty place; addChildComponent keeps it hidden while its attachment
    // still follows paramInfoDump.
    lookOfButton.add (nullptr);
    buttonPlaces.add ({ 0.0f, 0.0f, 0.0f, 0.0f, true, 0.0f });
    addChildComponent (infoDumpToggle);
}

void VelaGUI::buildHotspots()
{
    using P = VelaProcessor;

    // Adds a hotspot that puts value into a knob. async makes handleButton use an asynchronous
    // setValue instead of a full gesture.
    auto set = [this] (const juce::String& id, Place place, double value, bool async) {
        Hotspot h;
        h.place = place;
        h.slider = &knob (id);
        h.value = value;
        h.async = async;
        hotspots.add (h);
    };

    // Adds a hotspot that clicks a button, just as pressing the button itself would.
    auto click = [this] (const juce::String& id, Place place) {
        Hotspot h;
        h.place = place;
        h.click = &button (id);
        hotspots.add (h);
    };

    // Six 20 by 20 areas per curve knob lie along an arc, with the outer two lowest. Area i writes
    // value i, so area 3 of the first curve knob, at (300, 351.5), sets 3.
    const float curveX[2][6] = { { 244.0f, 256.5f, 274.5f, 300.0f, 319.0f, 330.0f },
                                 { 510.0f, 522.5f, 541.0f, 566.0f, 585.0f, 595.5f } };
    const float curveY[6] = { 383.5f, 364.0f, 351.5f, 351.5f, 364.0f, 383.5f };

    for (int i = 0; i < 6; ++i)
        set (P::paramNotchPeakOneState, { curveX[0][i], curveY[i], 20.0f, 20.0f }, i, false);
    for (int i = 0; i < 6; ++i)
        set (P::paramNotchPeakTwoState, { curveX[1][i], curveY[i], 20.0f, 20.0f }, i, false);

    // Two areas for the drive position switch, writing values 0 and 1 asynchronously.
    set (P::paramDrivePosSlider, { 402.0f, 405.0f, 32.5f, 27.5f }, 0, true);
    set (P::paramDrivePosSlider, { 432.0f, 405.0f, 32.5f, 27.5f }, 1, true);

    // Clickable label areas larger than the LEDs they toggle.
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
    // The third area is wider than the other two: 22.5 against 20.
    for (int i = 0; i < 3; ++i)
        set (P::paramRangeOneState, { rangeOneX[i], 107.5f, i == 2 ? 22.5f : 20.0f, 25.0f }, i, false);
    for (int i = 0; i < 3; ++i)
        set (P::paramRangeTwoState, { rangeTwoX[i], 107.5f, i == 2 ? 22.5f : 20.0f, 25.0f }, i, false);

    const float speedOneX[3] = { 172.5f, 189.0f, 207.5f }, speedTwoX[3] = { 628.5f, 645.0f, 662.5f };
    // Unlike the other switches, the speed areas write speedValues[i] rather than i, and they go
    // asynchronously.
    for (int i = 0; i < 3; ++i)
        set (P::paramEnvSpeedOne, { speedOneX[i], 525.0f, 17.5f, 20.0f }, (double) speedValues[i], true);
    for (int i = 0; i < 3; ++i)
        set (P::paramEnvSpeedTwo, { speedTwoX[i], 525.0f, 17.5f, 20.0f }, (double) speedValues[i], true);

    // One TextButton per hotspot, in the same order, so handleButton finds the hotspot by the
    // button's index in labelHotspots.
    for (const auto& h : hotspots)
    {
        auto* b = labelHotspots.add (new juce::TextButton());
        const auto* target = h.slider != nullptr ? static_cast<juce::Component*> (h.slider) : h.click;
        // The title names the target and, for a knob, adds the text the slider prints for this
        // area's value.
        b->setTitle (h.slider != nullptr ? target->getTitle() + " " + h.slider->getTextFromValue (h.value)
                                         : target->getTitle());
        // Fully transparent, so the panel art shows through while the button still takes clicks
        // over its area.
        b->setAlpha (0.0f);
        addAndMakeVisible (b);
    }

    limiterLed.setStrip ("led_red");
}

void VelaGUI::buildRings()
{
    using Ring = LedCircleComponent;
    // Five rings. Their order fixes the indices updateFilterRing uses (0 HPF, 1 LPF, 2 and 3 the
    // notch/peak rings) and the order setPower lights them in, and ringPlaces keeps the same
    // index.
    const std::pair<Ring::KnobTypes, Place> table[] = {
        { Ring::hpf,          { 96.0f,  205.0f, 140.0f, 130.5f } },
        { Ring::lpf,          { 743.0f, 205.0f, 140.0f, 130.5f } },
        { Ring::notchPeakOne, { 285.0f, 205.0f, 140.0f, 130.5f } },
        { Ring::notchPeakTwo, { 554.0f, 205.0f, 140.0f, 130.5f } },
        { Ring::drive,        { 419.0f, 289.0f, 97.0f,  87.5f } },
    };

    for (const auto& [type, place] : table)
    {
        auto* ring = rings.add (new Ring (processor, type));
        ring->setKnobType (type);
        // Only the LPF ring runs the other way.
        ring->reversed = type == Ring::lpf ? 1 : 0;
        ringPlaces.add (place);

        // Over the knobs (the art is transparent between the LEDs); the ring ignores the mouse.
        addAndMakeVisible (ring);
    }
}
