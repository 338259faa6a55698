#include "EditorTestSupport.h"

#include "ImageDifference.h"
#include "gui/art/ArtCatalogue.h"
#include "gui/art/PanelPrint.h"

#include <algorithm>
#include <functional>
#include <vector>

using namespace editortest;
using P = VelaProcessor;

// The editor as it is seen at its base size: legends tall and light enough to read, and every
// control drawn wholly on its section's plate. Measured on the rendered picture, so a change of
// font, size, colour or plate that the tables alone would not show is caught.

namespace
{
/** Relative luminance (sRGB, as the usual contrast formula defines it). */
double luminance (juce::Colour c)
{
    auto linear = [] (juce::uint8 v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow ((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear (c.getRed()) + 0.7152 * linear (c.getGreen()) + 0.0722 * linear (c.getBlue());
}

double contrast (double a, double b)
{
    return (std::max (a, b) + 0.05) / (std::min (a, b) + 0.05);
}

/** What a legend's box in the picture shows. */
struct Reading
{
    int capHeight = 0;          ///< rows holding ink at least half as bright as the text
    double contrast = 0.0;      ///< brightest ink against the median of the surround
};

Reading read (const juce::Image& picture, juce::Rectangle<int> box)
{
    // The surround: a frame of pixels two to four pixels outside the box.
    std::vector<double> around;
    const auto outer = box.expanded (4), inner = box.expanded (2);
    for (int y = outer.getY(); y < outer.getBottom(); ++y)
        for (int x = outer.getX(); x < outer.getRight(); ++x)
            if (! inner.contains (x, y) && picture.getBounds().contains (x, y))
                around.push_back (luminance (picture.getPixelAt (x, y)));

    std::nth_element (around.begin(), around.begin() + (long) around.size() / 2, around.end());
    const double background = around[around.size() / 2];

    double brightest = 0.0;
    for (int y = box.getY(); y < box.getBottom(); ++y)
        for (int x = box.getX(); x < box.getRight(); ++x)
            brightest = std::max (brightest, luminance (picture.getPixelAt (x, y)));

    // A row is inked where some pixel is at least halfway from the surround to the text.
    const double half = background + 0.5 * (brightest - background);
    int first = -1, last = -1;
    for (int y = box.getY(); y < box.getBottom(); ++y)
        for (int x = box.getX(); x < box.getRight(); ++x)
            if (luminance (picture.getPixelAt (x, y)) >= half)
            {
                if (first < 0)
                    first = y;
                last = y;
                break;
            }

    return { first < 0 ? 0 : last - first + 1, contrast (brightest, background) };
}

/** The pixels a component paints (its children too), in the editor's coordinates. */
juce::Rectangle<int> inkBounds (juce::Component& editor, juce::Component& c)
{
    const auto image = c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
    juce::Rectangle<int> ink;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 64)
                ink = ink.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : ink.getUnion ({ x, y, 1, 1 });

    return editor.getLocalArea (&c, ink);
}

const art::Plate* plateHolding (juce::Rectangle<int> box)
{
    for (const auto& plate : art::panelPlates())
        if (plate.contains (box.toFloat()))
            return &plate;

    return nullptr;
}
} // namespace

TEST (EditorLegibility, LegendsAreTallAndLightEnoughAtTheBaseSize)
{
    EditorRig rig;
    ASSERT_EQ (rig.editor->getWidth(), 839);
    const auto picture = rig.editor->createComponentSnapshot (rig.editor->getLocalBounds(), true, 1.0f);

    // Capitals at least 7 px tall; the usual accessibility floor for contrast.
    constexpr int capFloor = 7;
    constexpr double contrastFloor = 4.5;

    for (const auto& legend : art::panelLegends())
    {
        const auto box = legend.getBox().getSmallestIntegerContainer();
        const auto name = legend.text + " at " + legend.centre.toString();
        const auto reading = read (picture, box);

        EXPECT_GE (reading.capHeight, capFloor) << name;
        EXPECT_GE (reading.contrast, contrastFloor) << name;
        EXPECT_NE (plateHolding (box), nullptr) << name << " " << box.toString() << " crosses a plate's border";
    }

    // The readings are of text, not of the surround: a legend drawn in the plate's own colour
    // reads as no text at all.
    {
        juce::Image blank (juce::Image::RGB, 40, 20, false);
        blank.clear (blank.getBounds(), juce::Colour (0xff1c1d20));
        const auto nothing = read (blank, { 10, 5, 20, 10 });
        EXPECT_LT (nothing.contrast, 1.01);
    }
}

TEST (EditorLegibility, EveryControlIsDrawnOnItsPlate)
{
    EditorRig rig;
    auto& panel = rig.panel();
    auto& editor = *rig.editor;
    ASSERT_EQ (editor.getWidth(), 839);
    EditorRig::paint (editor);   // the looks configure their value labels on the first draw

    std::vector<std::pair<juce::String, juce::Component*>> drawn;

    for (auto* parameter : rig.processor.getParameters())
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
        {
            if (auto* k = panel.getKnob (withId->paramID); k != nullptr && k->isVisible() && k->getAlpha() > 0.0f)
                drawn.emplace_back (withId->paramID, k);
            if (auto* b = panel.getButton (withId->paramID); b != nullptr && b->isVisible())
                drawn.emplace_back (withId->paramID, b);
        }

    using Ring = LedCircleComponent;
    for (const auto type : { Ring::hpf, Ring::lpf, Ring::notchPeakOne, Ring::notchPeakTwo, Ring::drive })
        drawn.emplace_back ("ring " + juce::String ((int) type), &panel.getRing (type));

    ASSERT_GT (drawn.size(), 50u);

    // The plates themselves keep apart, so a box on one plate lies on no other.
    const auto& plates = art::panelPlates();
    for (size_t i = 0; i < plates.size(); ++i)
        for (size_t j = i + 1; j < plates.size(); ++j)
            for (const auto a : { plates[i].area, plates[i].foot })
                for (const auto b : { plates[j].area, plates[j].foot })
                    EXPECT_FALSE (! a.isEmpty() && ! b.isEmpty() && a.intersects (b)) << plates[i].name << " and " << plates[j].name;

    // What is printed: the legends and the curve marks, each on a plate.
    std::vector<std::pair<juce::String, juce::Rectangle<int>>> printed;
    for (const auto& legend : art::panelLegends())
        printed.emplace_back (legend.text + " at " + legend.centre.toString(), legend.getBox().getSmallestIntegerContainer());
    for (const auto& mark : art::panelCurveMarks())
        printed.emplace_back ("curve mark at " + mark.centre.toString(), mark.getBox().getSmallestIntegerContainer());

    for (const auto& [name, box] : printed)
        EXPECT_NE (plateHolding (box), nullptr) << name << " " << box.toString() << " crosses a plate's border";

    std::vector<std::pair<juce::String, juce::Rectangle<int>>> inks;

    for (const auto& [name, component] : drawn)
    {
        const auto ink = inkBounds (editor, *component);
        ASSERT_FALSE (ink.isEmpty()) << name;
        EXPECT_NE (plateHolding (ink), nullptr) << name << " " << ink.toString() << " crosses a plate's border";
        inks.emplace_back (name, ink);

        // No control draws over a legend or a mark.
        for (const auto& [printedName, box] : printed)
            EXPECT_FALSE (ink.intersects (box)) << name << " " << ink.toString() << " covers " << printedName;
    }

    // Nor over another control, a ring over its own knob aside.
    const std::pair<const char*, juce::String> ringAndKnob[] = {
        { "ring 0", P::pHpfSldr }, { "ring 1", P::paramHighCutoff }, { "ring 2", P::paramNotchPeakOne },
        { "ring 3", P::paramNotchPeakTwo }, { "ring 4", P::paramDriveSlider },
    };
    auto isRingOf = [&ringAndKnob] (const juce::String& a, const juce::String& b) {
        for (const auto& [ring, knob] : ringAndKnob)
            if ((a == ring && b == knob) || (b == ring && a == knob))
                return true;
        return false;
    };

    for (size_t i = 0; i < inks.size(); ++i)
        for (size_t j = i + 1; j < inks.size(); ++j)
            if (! isRingOf (inks[i].first, inks[j].first))
            {
                EXPECT_FALSE (inks[i].second.intersects (inks[j].second))
                    << inks[i].first << " " << inks[i].second.toString() << " and " << inks[j].first << " " << inks[j].second.toString();
            }
}

// Save and Save As sit side by side in the preset bar: their icons must tell them apart, in
// both the resting and the pressed colours.
TEST (EditorLegibility, SaveAndSaveAsHaveDifferentIcons)
{
    auto frame = [] (const char* name) {
        const auto* strip = art::findStrip (name);
        juce::Image image (juce::Image::ARGB, strip->width, strip->getFrameHeight(), true);
        juce::Graphics g (image);
        art::paintFrame (g, *strip, 0, image.getBounds().toFloat());
        return image;
    };

    for (const auto& [save, saveAs] : { std::pair { "preset_save", "preset_save_as" }, { "preset_save_down", "preset_save_as_down" } })
    {
        const auto d = imagediff::compare (frame (save), frame (saveAs));
        ASSERT_TRUE (d.sameSize);
        // Measured: 8 to 9 % of the pixels differ by more than 96 levels. Two label stripes on
        // the same disk, as before, cover 2 x 10 x 1.2 of 70 x 38 pixels: under 1 %.
        EXPECT_GT (d.fractionOver (d.over96), 0.05) << save << " and " << saveAs << ": " << d.describe();
    }
}

// BIAS shows its value at all times, and the small knobs' hover labels (DELAY, M.OUT, the EF
// levels) their whole text, in a window opened at 1x, 1.5x and 2x: the text fits its box at its
// font, its box holds the font's height, and it reads as legends do.
TEST (EditorLegibility, BiasReadoutAndSmallKnobLabelsShowTheWholeValueAtEveryScale)
{
    const std::pair<juce::String, std::vector<float>> cases[] = {
        { P::pBiasSlider, { -36.0f, -20.0f, 0.0f, 9.0f } },
        { P::paramWetDelaySlider, { 17.1f, 99.0f, 0.0f } },
        { P::paramMasterOutSlider, { -12.0f, 12.0f } },
        { P::pHpfEnvLevelSldr, { -12.0f, 24.0f } },
        { P::paramEnvLevelHighcutSlider, { -12.0f } },
    };

    for (const auto& [W, H] : { std::pair { 839, 563 }, std::pair { 1258, 844 }, std::pair { 1678, 1126 } })
    {
        EditorRig rig;
        rig.editor->setSize (W, H);
        auto& panel = rig.panel();
        EditorRig::paint (*rig.editor);

        for (const auto& [id, values] : cases)
        {
            auto& knob = *panel.getKnob (id);
            auto* look = panel.getKnobLook (knob);
            auto* parameter = rig.processor.getValueTreeState().getParameter (id);

            for (const float value : values)
            {
                rig.setParameter (id, value);
                pumpMessages (10);
                EditorRig::paint (*rig.editor);

                // BIAS shows it always; the others while the pointer is over them.
                auto source = juce::Desktop::getInstance().getMainMouseSource();
                const auto now = juce::Time::getCurrentTime();
                look->mouseEnter (juce::MouseEvent (source, { 5.0f, 5.0f }, {}, 1.0f, 0, 0, 0, 0, &knob, &knob, now, { 5.0f, 5.0f }, now, 0, false));

                auto* label = look->getValueLabel();
                ASSERT_NE (label, nullptr) << id;
                const auto what = id + " '" + label->getText() + "' at " + juce::String (W);
                ASSERT_TRUE (label->isVisible()) << what;
                EXPECT_EQ (label->getText(), parameter->getCurrentValueAsText()) << what;

                const auto room = label->getBorderSize().subtractedFrom (label->getLocalBounds());
                EXPECT_LE (label->getFont().getStringWidthFloat (label->getText()), (float) room.getWidth()) << what;
                EXPECT_LE (label->getFont().getHeight(), (float) room.getHeight() + 1.0f) << what;   // the box's rounding

                const auto box = rig.editor->getLocalArea (label, label->getLocalBounds());
                EXPECT_TRUE (rig.editor->getLocalBounds().contains (box)) << what << " " << box.toString();

                const auto area = box.expanded (6).getIntersection (rig.editor->getLocalBounds());
                const auto picture = rig.editor->createComponentSnapshot (area, true, 1.0f);
                const auto reading = read (picture, box - area.getPosition());
                EXPECT_GE (reading.capHeight, 7) << what;
                EXPECT_GE (reading.contrast, 4.5) << what;
            }
        }
    }
}

// What the panel does not print, the pointer tells: every icon and unlabelled control has a
// tooltip naming it as the panel and the guide do (the parameter's name in brackets where it
// differs), and the editor shows tooltips. A slide switch shows no hover label over its legends.
TEST (EditorLegibility, UnlabelledControlsNameThemselvesAndSwitchesKeepTheirLegendsClear)
{
    EditorRig rig;
    auto& editor = *rig.editor;
    auto& panel = rig.panel();
    auto& bar = editor.getPresetBar();

    // Tooltips are shown while the pointer is over the editor, moving between its components
    // included; once it has left, nothing polls the pointer.
    auto showsTooltips = [&editor] {
        return std::any_of (editor.getChildren().begin(), editor.getChildren().end(),
                            [] (auto* child) { return dynamic_cast<juce::TooltipWindow*> (child) != nullptr; });
    };
    auto pointer = [&] (juce::Component& over, juce::Point<float> at) {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, {}, 1.0f, 0, 0, 0, 0,
                                 &over, &over, now, at, now, 0, false);
    };
    auto& menuButton = editor.getMenuButton();
    const auto insideMenuButton = editor.getLocalPoint (&menuButton, menuButton.getLocalBounds().getCentre()).toFloat();

    EXPECT_FALSE (showsTooltips());
    editor.mouseEnter (pointer (editor, { 5.0f, 5.0f }));
    EXPECT_TRUE (showsTooltips());
    editor.mouseExit (pointer (editor, insideMenuButton));   // onto one of its buttons
    EXPECT_TRUE (showsTooltips());
    editor.mouseExit (pointer (editor, { -3.0f, 5.0f }));
    EXPECT_FALSE (showsTooltips());
    editor.mouseEnter (pointer (editor, { 5.0f, 5.0f }));
    EXPECT_TRUE (showsTooltips());

    const std::pair<juce::SettableTooltipClient*, const char*> unlabelled[] = {
        { &editor.getPowerToggle(), "(Bypass)" },
        { &editor.getOversamplingToggle(), "(OS ACTV)" },
        { &editor.getOversamplingTypeSelector(), "(OS TYPE)" },
        { &editor.getSteppedToggle(), "(STEP ACTV)" },
        { &editor.getABSelector(), "A / B" },
        { &editor.getABCopyButton(), "other slot" },
        { &editor.getMenuButton(), "Set Default Size" },
        { &bar.getOverwriteButton(), "Save preset" },
        { &bar.getSaveAsButton(), "Save preset as" },
        { &bar.getPreviousButton(), "Previous preset" },
        { &bar.getNextButton(), "Next preset" },
        { &bar.getPresetCombo(), "Presets" },
        { panel.getKnob (P::paramNotchPeakOneState), "(N/P1 CRV)" },
        { panel.getKnob (P::paramNotchPeakTwoState), "(N/P2 CRV)" },
        { panel.getButton (P::paramDelayPosButton), "(Delay @)" },
        { panel.windowSizeButton, "window size" },
    };

    for (const auto& [control, words] : unlabelled)
        if (words != nullptr)
        {
            ASSERT_NE (control, nullptr) << words;
            EXPECT_TRUE (control->getTooltip().contains (words)) << "'" << control->getTooltip() << "' lacks " << words;
        }

    // The top bar's phase and sidechain icons, by their parameters.
    for (const auto& [id, words] : { std::pair { P::paramPhaseFlipButtonForDry, "(PHASE D)" },
                                     std::pair { P::paramPhaseFlipButtonForWet, "(PHASE W)" },
                                     std::pair { P::paramSideChainButton, "(SC ACTV)" } })
    {
        juce::Button* icon = nullptr;
        for (auto* child : editor.getChildren())
            if (auto* b = dynamic_cast<juce::Button*> (child); b != nullptr && b->getTitle() == rig.processor.getValueTreeState().getParameter (id)->getName (64))
                icon = b;
        ASSERT_NE (icon, nullptr) << id;
        EXPECT_TRUE (icon->getTooltip().contains (words)) << "'" << icon->getTooltip() << "' lacks " << words;
    }

    // Hovering a slide switch leaves every printed legend uncovered.
    EditorRig::paint (editor);
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto now = juce::Time::getCurrentTime();

    for (const auto& id : { P::pHpfSlopeSldr, P::paramHighcutFilterSlopeSlider, P::paramRangeOneState, P::paramRangeTwoState,
                            P::paramEnvSpeedOne, P::paramEnvSpeedTwo, P::paramDrivePosSlider })
    {
        auto& sw = *panel.getKnob (id);
        auto* look = panel.getKnobLook (sw);
        look->mouseEnter (juce::MouseEvent (source, { 5.0f, 5.0f }, {}, 1.0f, 0, 0, 0, 0, &sw, &sw, now, { 5.0f, 5.0f }, now, 0, false));

        std::function<void (juce::Component&)> visit = [&] (juce::Component& c) {
            for (auto* child : c.getChildren())
            {
                if (auto* label = dynamic_cast<juce::Label*> (child); label != nullptr && label->isVisible())
                {
                    const auto box = editor.getLocalArea (&c, label->getBounds());
                    for (const auto& legend : art::panelLegends())
                        EXPECT_FALSE (box.intersects (legend.getBox().getSmallestIntegerContainer()))
                            << sw.getTitle() << ": a label " << box.toString() << " covers " << legend.text;
                }
                visit (*child);
            }
        };
        visit (panel);
    }
}
