#include "TestSupport.h"
#include "EditorTestSupport.h"
#include "gui/ArtFrames.h"
#include "gui/LedCircleComponent.h"
#include "gui/art/ArtCatalogue.h"

#include <cmath>
#include <cstring>
#include <set>
#include <vector>

using editortest::EditorRig;
using editortest::click;
using editortest::pumpMessages;
using P = VelaProcessor;
using Ring = LedCircleComponent;

using vela::test::setParameter;

namespace
{
constexpr double rate = 44100.0;
constexpr int block = 256;

/** A processor running at 44.1 kHz that a test feeds with a loud, slowly rising signal. */
struct RunningProcessor
{
    explicit RunningProcessor (std::initializer_list<std::pair<const juce::String*, float>> settings)
    {
        processor.getEngine().setDriftSources ([] (int n) { return n / 2; }, [] { return juce::int64 (0); });

        for (const auto& [id, value] : settings)
            setParameter (processor, *id, value);

        processor.setRateAndBufferSizeDetails (rate, block);
        processor.prepareToPlay (rate, block);
    }

    void run (int blocks, float level)
    {
        juce::AudioBuffer<float> buffer (processor.getTotalNumInputChannels(), block);
        juce::MidiBuffer midi;

        for (int b = 0; b < blocks; ++b, sample += block)
        {
            buffer.clear();
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < block; ++i)
                    buffer.setSample (ch, i, level * (1.0f + 1.0e-5f * (float) (sample + i)));

            processor.processBlock (buffer, midi);
        }
    }

    VelaProcessor processor;
    int sample = 0;
};

float hpfValue (float f) { return (f - 20.0f) / (7500.0f - 20.0f); }
float notchValue (float f) { return (f - 20.0f) / (20000.0f - 20.0f); }
} // namespace

// Which frequency each ring shows: the moving cut-off only while its follower is routed to it
// and both are on; stepped mode snaps the HPF and LPF; decade ranges rescale the notch rings.
TEST (LedRing, ValueTable)
{
    Ring::Inputs base;
    base.smoothed[0] = 1000.0f; base.knob[0] = 100.0f;
    base.smoothed[1] = 5600.0f; base.knob[1] = 12000.0f;
    base.smoothed[2] = 3000.0f; base.knob[2] = 500.0f;
    base.smoothed[3] = 8000.0f; base.knob[3] = 700.0f;
    base.lpfEnd = 20000.0f;
    base.drive = 0.3f;

    auto with = [&base] (auto change) { auto in = base; change (in); return in; };
    const float lpfSpan = 20000.0f - 40.0f;

    const struct
    {
        const char* what;
        Ring::KnobTypes ring;
        Ring::Inputs in;
        float expected;
    } rows[] = {
        { "HPF follows EF1", Ring::hpf, with ([] (auto& i) { i.followerOneOn = true; }), hpfValue (1000.0f) },
        { "HPF, EF1 off", Ring::hpf, base, hpfValue (100.0f) },
        { "HPF, EF1 routed to N/P1", Ring::hpf, with ([] (auto& i) { i.followerOneOn = true; i.hpfRoute = 1.0f; }), hpfValue (100.0f) },
        { "HPF section off", Ring::hpf, with ([] (auto& i) { i.followerOneOn = true; i.hpfOn = false; }), hpfValue (100.0f) },
        { "HPF stepped", Ring::hpf, with ([] (auto& i) { i.followerOneOn = true; i.stepped = true; }), hpfValue (1000.0f) },
        { "HPF stepped, low", Ring::hpf, with ([] (auto& i) { i.followerOneOn = true; i.stepped = true; i.smoothed[0] = 44.9f; }), hpfValue (20.0f) },
        { "HPF stepped, 1500", Ring::hpf, with ([] (auto& i) { i.followerOneOn = true; i.stepped = true; i.smoothed[0] = 1500.0f; }), hpfValue (2000.0f) },
        { "HPF stepped, top", Ring::hpf, with ([] (auto& i) { i.followerOneOn = true; i.stepped = true; i.smoothed[0] = 6250.0f; }), 1.0f },
        { "HPF clamped below", Ring::hpf, with ([] (auto& i) { i.followerOneOn = true; i.smoothed[0] = 5.0f; }), 0.0f },
        { "HPF clamped above", Ring::hpf, with ([] (auto& i) { i.followerOneOn = true; i.smoothed[0] = 9000.0f; }), 1.0f },
        { "LPF follows EF2", Ring::lpf, with ([] (auto& i) { i.followerTwoOn = true; i.lpfRoute = 1.0f; }), (5600.0f - 40.0f) / lpfSpan },
        { "LPF, EF2 routed to N/P2", Ring::lpf, with ([] (auto& i) { i.followerTwoOn = true; }), (12000.0f - 40.0f) / lpfSpan },
        { "LPF stepped", Ring::lpf, with ([] (auto& i) { i.followerTwoOn = true; i.lpfRoute = 1.0f; i.stepped = true; }), (6000.0f - 40.0f) / lpfSpan },
        { "LPF stepped, top is the limit", Ring::lpf, with ([] (auto& i) { i.followerTwoOn = true; i.lpfRoute = 1.0f; i.stepped = true; i.smoothed[1] = 15000.0f; }), 1.0f },
        { "LPF at 96 kHz", Ring::lpf, with ([] (auto& i) { i.lpfEnd = 24000.0f; }), (12000.0f - 40.0f) / (24000.0f - 40.0f) },
        { "N/P1 follows EF1", Ring::notchPeakOne, with ([] (auto& i) { i.followerOneOn = true; i.hpfRoute = 1.0f; }), notchValue (3000.0f) },
        { "N/P1, EF1 on the HPF", Ring::notchPeakOne, with ([] (auto& i) { i.followerOneOn = true; }), notchValue (500.0f) },
        { "N/P1 section off", Ring::notchPeakOne, with ([] (auto& i) { i.followerOneOn = true; i.hpfRoute = 1.0f; i.notchPeakOneOn = false; }), notchValue (500.0f) },
        { "N/P1 decade 1 at 1100 Hz", Ring::notchPeakOne, with ([] (auto& i) { i.knob[2] = 1100.0f; i.rangeOneOn = true; i.rangeOne = 1; }), 0.5f },
        { "N/P1 decade 0 above it", Ring::notchPeakOne, with ([] (auto& i) { i.knob[2] = 2500.0f; i.rangeOneOn = true; }), 1.0f },
        { "N/P1 decade 0 at 65 Hz", Ring::notchPeakOne, with ([] (auto& i) { i.knob[2] = 65.0f; i.rangeOneOn = true; }), 0.25f },
        { "N/P1 decade 2 below it", Ring::notchPeakOne, with ([] (auto& i) { i.knob[2] = 1000.0f; i.rangeOneOn = true; i.rangeOne = 2; }), 0.0f },
        { "N/P2 follows EF2", Ring::notchPeakTwo, with ([] (auto& i) { i.followerTwoOn = true; }), notchValue (8000.0f) },
        { "N/P2, EF2 on the LPF", Ring::notchPeakTwo, with ([] (auto& i) { i.followerTwoOn = true; i.lpfRoute = 1.0f; }), notchValue (700.0f) },
        { "N/P2 decade 2", Ring::notchPeakTwo, with ([] (auto& i) { i.followerTwoOn = true; i.rangeTwoOn = true; i.rangeTwo = 2; }), (8000.0f - 2000.0f) / 18000.0f },
        { "drive", Ring::drive, base, 0.3f },
    };

    for (const auto& row : rows)
        EXPECT_NEAR (Ring::valueFor (row.ring, row.in), row.expected, 1.0e-6f) << row.what;
}

// The strips: 80 frames each, frame 0 with no LED lit, so it is darker than a full ring.
TEST (LedRing, StripsRunFromDarkToFullyLit)
{
    VelaProcessor processor;
    for (auto type : { Ring::hpf, Ring::lpf, Ring::notchPeakOne, Ring::notchPeakTwo, Ring::drive })
    {
        Ring ring (processor, type);
        ASSERT_EQ (ring.getNumFrames(), 80);
        const auto size = type == Ring::drive ? juce::Rectangle<int> (194, 175) : juce::Rectangle<int> (280, 261);
        EXPECT_EQ (ring.getArtFrames().getFrameSize(), size);

        const auto* strip = art::findStrip (ring.getArtFrames().getStripName());
        ASSERT_NE (strip, nullptr);
        auto brightness = [&] (int frame) {
            juce::Image im (juce::Image::ARGB, size.getWidth(), size.getHeight(), true);
            {
                juce::Graphics g (im);
                art::paintFrame (g, *strip, frame, im.getBounds().toFloat());
            }
            double sum = 0.0;
            for (int y = 0; y < im.getHeight(); y += 2)
                for (int x = 0; x < im.getWidth(); x += 2)
                    sum += im.getPixelAt (x, y).getBrightness() * im.getPixelAt (x, y).getFloatAlpha();
            return sum;
        };
        EXPECT_LT (brightness (0), brightness (79)) << type;
    }

    // Fresh rings: the LPF ring starts full, the others empty.
    EXPECT_EQ (Ring (processor, Ring::lpf).getValue(), 1.0f);
    EXPECT_EQ (Ring (processor, Ring::hpf).getValue(), 0.0f);
}

// A ring's 80 frames show 32 rings (31 LEDs): frames said to look alike are the same pixels, and
// two frames differ only where the strip says, so a moved ring is drawn again only there. Drawn
// at 1x with a sub-pixel offset, as the panel shows them, against every other frame.
TEST (LedRing, FramesDifferOnlyAroundTheLedsThatChanged)
{
    auto samePixels = [] (const juce::Image& x, const juce::Image& y) {
        const juce::Image::BitmapData a (x, juce::Image::BitmapData::readOnly), b (y, juce::Image::BitmapData::readOnly);
        for (int row = 0; row < x.getHeight(); ++row)
            if (std::memcmp (a.getLinePointer (row), b.getLinePointer (row), (size_t) (x.getWidth() * a.pixelStride)) != 0)
                return false;
        return true;
    };

    for (const char* name : { "ring_hpf", "ring_lpf", "ring_drive" })
    {
        ArtFrames frames (name);
        const auto* strip = art::findStrip (name);
        ASSERT_NE (strip, nullptr);
        const auto size = frames.getFrameSize();
        const juce::Rectangle<float> target (1.37f, 2.61f, 0.5f * (float) size.getWidth(), 0.5f * (float) size.getHeight());

        std::vector<juce::Image> drawn;
        std::set<int> looks;

        for (int k = 0; k < frames.getNumFrames(); ++k)
        {
            juce::Image image (juce::Image::ARGB, (int) target.getRight() + 3, (int) target.getBottom() + 3, true);
            juce::Graphics g (image);
            art::paintFrame (g, *strip, k, target);
            drawn.push_back (image);
            looks.insert (frames.firstAlike (k));
        }

        EXPECT_EQ (looks.size(), (size_t) 32) << name;

        for (int a = 0; a < frames.getNumFrames(); ++a)
        {
            for (int b = 0; b < frames.getNumFrames(); b += (a % 9 == 0 ? 1 : 13))
            {
                const auto area = frames.difference (a, b, target);
                EXPECT_EQ (area.isEmpty(), frames.firstAlike (a) == frames.firstAlike (b)) << name << " frames " << a << ", " << b;

                // Frame a with the area taken from frame b must be frame b.
                auto patched = drawn[(size_t) a].createCopy();
                {
                    for (const auto& r : area)
                        patched.clear (r);
                    juce::Graphics g (patched);
                    g.reduceClipRegion (area);
                    g.drawImageAt (drawn[(size_t) b], 0, 0);
                }

                ASSERT_TRUE (samePixels (patched, drawn[(size_t) b])) << name << ": frames " << a << " and " << b << " differ outside the area given";
            }
        }
    }

    // A strip whose frames never repeat cannot say where two of them differ: everywhere.
    ArtFrames knob ("knob_filter_hpf");
    EXPECT_EQ (knob.firstAlike (90), 90);
    const juce::Rectangle<float> target (10.0f, 20.0f, 114.0f, 114.0f);
    EXPECT_TRUE (knob.difference (3, 90, target).containsRectangle (target.getSmallestIntegerContainer()));
}

// A ring frame not kept is made from a kept one, painting only where they differ: it must be the
// frame drawn whole, pixel for pixel, whatever the frames kept (a walk up, down and by jumps, at
// 1x with a sub-pixel offset and at 2x).
TEST (LedRing, FramesMadeFromKeptOnesAreTheFramesDrawnWhole)
{
    std::vector<int> walk;
    for (int k = 0; k < 80; k += 3) walk.push_back (k);
    for (int k = 79; k >= 0; k -= 7) walk.push_back (k);
    for (int k : { 40, 3, 79, 0, 61, 12, 12, 55, 1, 78 }) walk.push_back (k);

    for (const char* name : { "ring_hpf", "ring_lpf", "ring_drive" })
    {
        for (const float scale : { 1.0f, 2.0f })
        {
            ArtFrames walker (name);
            const auto size = walker.getFrameSize();
            const juce::Rectangle<float> target (3.37f, 2.61f, 0.5f * (float) size.getWidth(), 0.5f * (float) size.getHeight());
            auto drawn = [&] (ArtFrames& frames, int k) {
                juce::Image image (juce::Image::ARGB, (int) (scale * target.getRight()) + 3, (int) (scale * target.getBottom()) + 3, true);
                juce::Graphics g (image);
                g.addTransform (juce::AffineTransform::scale (scale));
                frames.draw (g, k, target);
                return image;
            };

            for (const int k : walk)
            {
                ArtFrames fresh (name);
                const auto whole = drawn (fresh, k), made = drawn (walker, k);
                const juce::Image::BitmapData a (whole, juce::Image::BitmapData::readOnly), b (made, juce::Image::BitmapData::readOnly);
                bool same = true;
                for (int row = 0; row < whole.getHeight() && same; ++row)
                    same = std::memcmp (a.getLinePointer (row), b.getLinePointer (row), (size_t) (whole.getWidth() * a.pixelStride)) == 0;
                ASSERT_TRUE (same) << name << " frame " << k << " at " << scale << "x";
            }

            EXPECT_LE (walker.getNumCachedFrames(), ArtFrames::maxCachedFrames);
        }
    }
}

// EF1 on the HPF moves the HPF ring with the input while the knob stays put; routing EF1 to
// N/P1 hands the movement to the N/P1 ring. Reading never disturbs the processor.
TEST (LedRing, FollowsTheMovingCutoffOfTheRoutedFilter)
{
    RunningProcessor rig ({ { &P::paramEnvelopeSwitch, 0.0f }, { &P::paramEnvOneOnOffButton, 1.0f },
                            { &P::paramAmountSliderOne, 0.6f }, { &P::paramAttackSliderOne, 1900.0f },
                            { &P::pHpfSldr, 80.0f }, { &P::paramNotchPeakOne, 1000.0f },
                            { &P::paramRangeInOutOneSlider, 1.0f } });
    auto& p = rig.processor;
    Ring hpfRing (p, Ring::hpf), notchRing (p, Ring::notchPeakOne);

    rig.run (100, 0.1f);
    ASSERT_GT (p.getTelemetry().getSmoothedCutoff (0), 300.0f);

    const float cutoff = p.getTelemetry().getSmoothedCutoff (0);
    for (int i = 0; i < 50; ++i)
    {
        hpfRing.refresh();
        notchRing.refresh();
    }

    EXPECT_EQ (p.getTelemetry().getSmoothedCutoff (0), cutoff);   // the rings only read
    EXPECT_NEAR (hpfRing.getValue(), hpfValue (cutoff), 1.0e-6f);
    EXPECT_EQ (p.getParameterValue (vela::ParamIndex::pHpfSldr), 80.0f);
    EXPECT_NEAR (notchRing.getValue(), notchValue (1000.0f), 1.0e-6f);

    // When the level falls the cut-off falls back towards the knob, and the ring with it.
    rig.run (40, 0.0f);
    hpfRing.refresh();
    EXPECT_NE (p.getTelemetry().getSmoothedCutoff (0), cutoff);
    EXPECT_NEAR (hpfRing.getValue(), hpfValue (juce::jlimit (20.0f, 7500.0f, p.getTelemetry().getSmoothedCutoff (0))), 1.0e-6f);

    setParameter (p, P::paramEnvelopeSwitch, 1.0f);
    rig.run (100, 0.3f);
    hpfRing.refresh();
    notchRing.refresh();

    EXPECT_NEAR (hpfRing.getValue(), hpfValue (80.0f), 1.0e-6f);
    ASSERT_GT (p.getTelemetry().getSmoothedCutoff (2), 1500.0f);
    EXPECT_NEAR (notchRing.getValue(), notchValue (p.getTelemetry().getSmoothedCutoff (2)), 1.0e-6f);
}

// In stepped mode the HPF ring only ever shows the eleven step positions, and it does move.
TEST (LedRing, SteppedHpfRingJumpsBetweenTheElevenSteps)
{
    RunningProcessor rig ({ { &P::paramSteppedButton, 1.0f }, { &P::paramEnvelopeSwitch, 0.0f },
                            { &P::paramEnvOneOnOffButton, 1.0f }, { &P::paramAmountSliderOne, 0.6f },
                            { &P::paramAttackSliderOne, 1000.0f }, { &P::pHpfSldr, 70.0f } });
    Ring ring (rig.processor, Ring::hpf);

    std::set<float> allowed;
    for (float f : { 20.0f, 70.0f, 100.0f, 150.0f, 250.0f, 500.0f, 1000.0f, 2000.0f, 3000.0f, 5000.0f, 7500.0f })
        allowed.insert (hpfValue (f));

    std::set<float> seen;
    for (int step = 0; step < 60; ++step)
    {
        rig.run (4, 0.02f + 0.01f * (float) step);
        ring.refresh();
        seen.insert (ring.getValue());
        EXPECT_EQ (allowed.count (ring.getValue()), 1u) << ring.getValue();
    }

    EXPECT_GE (seen.size(), 3u);
}

// The panel places the rings, reverses the LPF ring and darkens rings with their sections.
TEST (LedRing, PanelPlacesAndSwitchesTheRings)
{
    EditorRig rig;
    auto& panel = rig.panel();
    const struct { Ring::KnobTypes type; float x, y, w, h; } places[] = {
        { Ring::hpf, 96, 205, 140, 130.5f }, { Ring::notchPeakOne, 285, 205, 140, 130.5f },
        { Ring::notchPeakTwo, 554, 205, 140, 130.5f }, { Ring::lpf, 743, 205, 140, 130.5f },
        { Ring::drive, 419, 289, 97, 87.5f },
    };

    for (auto size : { juce::Point<int> (839, 563), juce::Point<int> (1200, 805) })
    {
        rig.editor->setSize (size.x, size.y);
        for (const auto& place : places)
        {
            auto& ring = panel.getRing (place.type);
            const auto box = editortest::expectedCentred (place.x, place.y, place.w, place.h, size.x, size.y);
            EXPECT_EQ (ring.getBounds(), box) << place.type;
            EXPECT_EQ (ring.ringWidth, box.getWidth());
            EXPECT_EQ (ring.getKnobType(), place.type);
            EXPECT_EQ (ring.reversed, place.type == Ring::lpf ? 1 : 0);
            bool self = true, children = true;
            ring.getInterceptsMouseClicks (self, children);
            EXPECT_FALSE (self);
        }
    }

    auto frameOf = [&panel] (Ring::KnobTypes t) { auto& r = panel.getRing (t); r.refresh(); return r.getFrameIndex(); };

    rig.setParameter (P::paramDriveSlider, 0.8f);
    rig.setParameter (P::paramRangeInOutOneSlider, 1.0f);
    rig.setParameter (P::paramRangeInOutTwoSlider, 1.0f);
    pumpMessages (20);
    for (const auto& place : places)
        EXPECT_GT (frameOf (place.type), 0) << place.type;

    rig.setParameter (P::pHpfAvtBtn, 0.0f);
    pumpMessages (20);
    EXPECT_EQ (frameOf (Ring::hpf), 0);
    EXPECT_GT (frameOf (Ring::lpf), 0);

    rig.setParameter (P::paramOnOffToggle, 0.0f);
    pumpMessages (20);
    for (const auto& place : places)
        EXPECT_EQ (frameOf (place.type), 0) << place.type;

    // Power on brings back exactly the rings whose sections are on.
    rig.setParameter (P::paramOnOffToggle, 1.0f);
    pumpMessages (20);
    EXPECT_EQ (frameOf (Ring::hpf), 0);
    for (auto t : { Ring::lpf, Ring::notchPeakOne, Ring::notchPeakTwo, Ring::drive })
        EXPECT_GT (frameOf (t), 0) << t;
}

// The lit arc ends where the knob points: at the knob's minimum, quarter, centre, three quarters
// and maximum the ring's lit share is the pointer's share of its travel, within the few LEDs the
// art's alignment pulls it towards the middle. The LPF ring's strip runs the other way round.
TEST (LedRing, LitArcFollowsTheKnobPointerAtNamedPositions)
{
    constexpr float tolerance = 6.0f / 79.0f; // LEDs of the 80-frame strip
    const struct
    {
        Ring::KnobTypes type;
        const juce::String* id;
    } rings[] = {
        {Ring::hpf, &P::pHpfSldr},
        {Ring::lpf, &P::paramHighCutoff},
        {Ring::notchPeakOne, &P::paramNotchPeakOne},
        {Ring::notchPeakTwo, &P::paramNotchPeakTwo},
        {Ring::drive, &P::paramDriveSlider},
    };
    const struct
    {
        const char* name;
        float position;
    } positions[] = {
        {"minimum", 0.0f},
        {"a quarter", 0.25f},
        {"centre", 0.5f},
        {"three quarters", 0.75f},
        {"maximum", 1.0f},
    };

    for (double sampleRate : {44100.0, 96000.0})
    {
        EditorRig rig (sampleRate);
        rig.processor.prepareToPlay (sampleRate, 512); // as a host does: the LPF's top follows the rate
        auto& panel = rig.panel();
        rig.setParameter (P::paramRangeInOutOneSlider, 1.0f);
        rig.setParameter (P::paramRangeInOutTwoSlider, 1.0f);

        for (const auto& r : rings)
        {
            auto& ring = panel.getRing (r.type);
            auto* knob = panel.getKnob (*r.id);
            ASSERT_NE (knob, nullptr);
            float previous = -1.0f;

            for (const auto& at : positions)
            {
                rig.processor.getValueTreeState().getParameter (*r.id)->setValueNotifyingHost (at.position);
                ring.refresh();

                const float frameShare = (float) ring.getFrameIndex() / 79.0f;
                const float lit = r.type == Ring::lpf ? 1.0f - frameShare : frameShare;
                const auto pointer = (float) knob->valueToProportionOfLength (knob->getValue());
                EXPECT_NEAR (lit, pointer, tolerance) << *r.id << " at its " << at.name << ", " << sampleRate << " Hz";
                EXPECT_GT (lit, previous) << *r.id << " at its " << at.name;
                previous = lit;
            }
        }
    }
}

// At rest the panel's tick asks for no drawing at all; a moved ring or a newly lit limiter LED
// asks for its own box only. The test ticks the panel itself, with the window's drawing done
// between ticks as the peer does it (a draw waits for the display to take the one before).
TEST (LedRing, PanelRedrawsOnlyWhatMoved)
{
    EditorRig rig;
    auto& panel = rig.panel();
    rig.editor->stopTimer (0);   // the editor's tick, which refreshes the panel
    editortest::PointerOnWindow window (*rig.editor);
    auto draw = [&window] {
        for (int i = 0; i < 10; ++i)
        {
            pumpMessages (10);
            window.peer->performAnyPendingRepaintsNow();
        }
    };

    panel.refreshIndicators();   // the first tick after opening draws every ring once
    draw();
    EXPECT_EQ (panel.refreshIndicators(), 0);
    draw();
    EXPECT_EQ (panel.refreshIndicators(), 0);

    // The drive knob turns: its ring is drawn, with the LED its box reaches into.
    rig.setParameter (P::paramDriveSlider, 0.8f);
    pumpMessages (20);
    EXPECT_EQ (panel.refreshIndicators(), 2);
    draw();
    EXPECT_EQ (panel.refreshIndicators(), 0);

    // The output limiter reduces gain: the LED alone.
    rig.setParameter (P::paramMasterOutSlider, 12.0f);
    rig.processor.prepareToPlay (rate, 512);
    juce::AudioBuffer<float> loud (rig.processor.getTotalNumInputChannels(), 512);
    juce::MidiBuffer midi;

    for (int b = 0; b < 20; ++b)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                loud.setSample (ch, i, (i / 20) % 2 == 0 ? 0.9f : -0.9f);

        rig.processor.processBlock (loud, midi);
    }

    ASSERT_GT (rig.processor.getTelemetry().getLimiterMeterValue(), 1.0f);
    EXPECT_EQ (panel.refreshIndicators(), 1);
    draw();
    EXPECT_EQ (panel.refreshIndicators(), 0);

    // A ring whose section switches off goes dark at once, drawn whole.
    click (panel.getButton (P::pHpfAvtBtn));
    EXPECT_FALSE (panel.isRingActive (0));
    draw();
    EXPECT_EQ (panel.refreshIndicators(), 0);
}

// With nothing to draw the editor's tick slows to the pace of its own checks; a ring that moves
// or a press on the editor brings it back.
TEST (LedRing, EditorTickRestsWhileNothingMoves)
{
    EditorRig rig;
    auto& editor = *rig.editor;
    editortest::PointerOnWindow window (editor);
    ASSERT_EQ (editor.getTimerInterval (0), VelaEditor::movingTickMs);

    auto settle = [&] {
        for (int i = 0; i < 100 && editor.getTimerInterval (0) != VelaEditor::restingTickMs; ++i)
        {
            pumpMessages (5);
            window.peer->performAnyPendingRepaintsNow();
            editor.timerCallback (0);
        }
    };

    settle();
    EXPECT_EQ (editor.getTimerInterval (0), VelaEditor::restingTickMs);

    rig.setParameter (P::paramDriveSlider, 0.9f);
    pumpMessages (20);
    editor.timerCallback (0);
    EXPECT_EQ (editor.getTimerInterval (0), VelaEditor::movingTickMs);

    settle();
    ASSERT_EQ (editor.getTimerInterval (0), VelaEditor::restingTickMs);
    editor.mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                        &editor, &editor, juce::Time::getCurrentTime(), {}, juce::Time::getCurrentTime(), 1, false));
    EXPECT_EQ (editor.getTimerInterval (0), VelaEditor::movingTickMs);
}
