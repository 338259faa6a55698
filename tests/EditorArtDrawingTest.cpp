// The editor's art is drawn by code when a frame is first shown, at the pixel scale in use.
// These tests hold it to the looks of the pre-drawn strips it replaced, within anti-aliasing.
#include "EditorTestSupport.h"
#include "ImageDifference.h"

#include "gui/ArtFrames.h"
#include "presets/UserFolders.h"
#include "util/CheckedFileWrite.h"

#include <cstdlib>
#include <optional>
#include <set>

using namespace editortest;

namespace
{
/** A frame at art resolution stretched onto a target: what the editor did with the strips'
    PNG files before (decode the strip, cut it, draw the frame resampled). */
juce::Image drawnFromStrip (const art::Strip& strip, int index, juce::Rectangle<float> target, juce::Rectangle<int> canvas)
{
    juce::Image frame (juce::Image::ARGB, strip.width, strip.getFrameHeight(), true);
    {
        juce::Graphics g (frame);
        art::paintFrame (g, strip, index, frame.getBounds().toFloat());
    }

    juce::Image out (juce::Image::ARGB, canvas.getWidth(), canvas.getHeight(), true);
    juce::Graphics g (out);
    g.drawImage (frame, target, juce::RectanglePlacement::stretchToFit);
    return out;
}

juce::Image drawnOnDemand (const art::Strip& strip, int index, juce::Rectangle<float> target, juce::Rectangle<int> canvas)
{
    juce::Image out (juce::Image::ARGB, canvas.getWidth(), canvas.getHeight(), true);
    juce::Graphics g (out);
    ArtFrames frames (strip.name);
    frames.draw (g, index, target);
    return out;
}
/** Anti-aliasing allowance, in levels of one channel averaged over a 4 x 4 block. The worst
    case measured is bold lettering about 27 art pixels high (the hyperdrive label) at a
    sub-pixel offset: a glyph rasterised on whole pixels and resampled against the same glyph
    rasterised in place, 46 levels; 50 leaves a little room. A pointer, LED or legend that
    moved, vanished or took another colour differs by about 100 levels and more over its blocks. */
constexpr int antiAliasingAllowance = 50;
} // namespace

// Every strip, first, middle and last frame, at 2x (art pixels onto screen pixels one to one)
// and at 1x (half size, with the sub-pixel offsets the layout gives), against the old way.
//
// Tolerance: at 2x on whole pixels both ways paint the same shapes into the same pixels, so
// the pictures must be equal. Otherwise the old way resampled a picture and the new way
// rasterises the shapes at the size shown: single edge pixels may differ a lot (thin lines,
// glyph edges), but the coverage in any 4 x 4 block stays about the same (see
// antiAliasingAllowance). A shape that moved, changed colour or went missing is caught.
TEST (EditorArtDrawing, FramesDrawnOnDemandLookLikeThePreDrawnStrips)
{
    struct Placement { const char* what; float scale, dx, dy; int maxBlock; };
    const Placement placements[] = {
        { "2x, whole pixels", 1.0f, 2.0f, 3.0f, 0 },
        { "2x, sub-pixel offset", 1.0f, 2.37f, 3.61f, antiAliasingAllowance },
        { "1x, whole pixels", 0.5f, 2.0f, 3.0f, antiAliasingAllowance },
        { "1x, sub-pixel offset", 0.5f, 2.37f, 3.61f, antiAliasingAllowance },
    };

    for (const auto& strip : art::allStrips())
    {
        for (const int index : std::set<int> { 0, strip.frames / 2, strip.frames - 1 })
        {
            for (const auto& p : placements)
            {
                const juce::Rectangle<float> target (p.dx, p.dy, (float) strip.width * p.scale, (float) strip.getFrameHeight() * p.scale);
                const juce::Rectangle<int> canvas ((int) target.getRight() + 3, (int) target.getBottom() + 3);
                const auto before = drawnFromStrip (strip, index, target, canvas);
                const auto after = drawnOnDemand (strip, index, target, canvas);
                const auto d = imagediff::compare (before, after);

                ASSERT_TRUE (d.sameSize);
                EXPECT_LE (d.maxBlockChannel, p.maxBlock) << strip.name << " frame " << index << ", " << p.what << ": " << d.describe();

                if (p.maxBlock == 0)
                {
                    EXPECT_EQ (d.maxChannel, 0) << strip.name << " frame " << index << ", " << p.what;
                }
            }
        }
    }
}

// Only what is shown is drawn, at the size shown, and a knob turned over its whole travel
// keeps a handful of frames, not its strip.
TEST (EditorArtDrawing, FramesAreDrawnWhenShownAtTheScaleInUseAndFewAreKept)
{
    ArtFrames frames ("knob_filter_hpf");
    ASSERT_EQ (frames.getNumFrames(), 180);
    EXPECT_EQ (frames.getFrameSize(), juce::Rectangle<int> (228, 228));
    EXPECT_EQ (frames.getNumCachedFrames(), 0);

    juce::Image screen (juce::Image::ARGB, 300, 300, true);
    const juce::Rectangle<float> target (10.0f, 20.0f, 114.0f, 114.0f);

    {
        juce::Graphics g (screen);
        frames.draw (g, 90, target);
        frames.draw (g, 90, target);
    }

    // One frame of 114 x 114 pixels at 1x: not the 228 x 228 art pixels, not 180 frames.
    EXPECT_EQ (frames.getNumCachedFrames(), 1);
    EXPECT_EQ (frames.getCachedBytes(), (size_t) (114 * 114 * 4));

    {
        juce::Graphics g (screen);
        for (int i = 0; i < 180; ++i)
            frames.draw (g, i, target);
    }

    EXPECT_EQ (frames.getNumCachedFrames(), ArtFrames::maxCachedFrames);

    // At 2x (a HiDPI display or a 2x snapshot) frames are drawn with twice the pixels; what was
    // drawn for 1x is dropped.
    juce::Image hiDpi (juce::Image::ARGB, 600, 600, true);
    {
        juce::Graphics g (hiDpi);
        g.addTransform (juce::AffineTransform::scale (2.0f));
        frames.draw (g, 3, target);
    }

    EXPECT_EQ (frames.getNumCachedFrames(), 1);
    EXPECT_EQ (frames.getCachedBytes(), (size_t) (228 * 228 * 4));

    // An index outside the strip, an empty target or no strip draw nothing.
    {
        juce::Graphics g (screen);
        frames.draw (g, 180, target);
        frames.draw (g, -1, target);
        frames.draw (g, 0, {});
        ArtFrames none;
        none.draw (g, 0, target);
        EXPECT_FALSE (none.isValid());
    }

    EXPECT_EQ (frames.getNumCachedFrames(), 1);
}

// The whole editor in its default state against its committed snapshot (tests/fixtures/editor,
// made by `make snapshot`), at the base size and at 2x: a change of the looks must be meant,
// and is committed with a new snapshot. First taken from the pre-drawn PNG strips, the frames
// drawn on demand matched it within the tolerance above (0.014 % of the pixels more than 96
// levels off at 1x, 0.001 % at 2x); it was taken again when the legends grew and the readouts
// came, and when BIAS came to show its value (the only change: 0.018 % of the pixels more than
// 96 levels off at 1x and at 2x, all in BIAS's label). The preset bar's text comes from the
// system's fonts, as in the snapshot.
TEST (EditorArtDrawing, TheEditorLooksAsItDidWithPreDrawnArt)
{
    // The snapshot tool's setting: a preset folder holding one "Default" preset, 48 kHz.
    const auto folder = juce::File::createTempFile ("vela-look");
    const auto presets = folder.getChildFile ("Presets");
    ASSERT_TRUE (presets.createDirectory());

    struct RestoreVariable
    {
        const char* name;
        std::optional<std::string> value;
        explicit RestoreVariable (const char* n) : name (n)
        {
            if (const char* v = std::getenv (n))
                value = v;
        }
        ~RestoreVariable()
        {
            if (value) ::setenv (name, value->c_str(), 1);
            else ::unsetenv (name);
        }
    };
    const RestoreVariable restorePresets (vela::presetFolderVariable), restoreConfig (vela::configFolderVariable);
    ::setenv (vela::presetFolderVariable, presets.getFullPathName().toRawUTF8(), 1);
    ::setenv (vela::configFolderVariable, folder.getChildFile ("VelaSystem").getFullPathName().toRawUTF8(), 1);

    {
        juce::MemoryBlock defaults;
        VelaProcessor().getStateInformation (defaults);
        ASSERT_TRUE (vela::writeFileChecked (presets.getChildFile ("Default" + Globals::presetExtention), defaults).wasOk());
    }

    {
        VelaProcessor processor;
        processor.setRateAndBufferSizeDetails (48000.0, 512);
        processor.prepareToPlay (48000.0, 512);
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
        editor->setSize (VelaEditor::baseWidth, VelaEditor::baseHeight);
        pumpMessages (400);

        for (const auto& [scale, file] : { std::pair { 1.0f, "editor.png" }, std::pair { 2.0f, "editor@2x.png" } })
        {
            const auto expected = juce::ImageFileFormat::loadFrom (juce::File (VELA_FIXTURE_DIR).getChildFile ("editor").getChildFile (file));
            ASSERT_TRUE (expected.isValid()) << file;
            const auto shown = editor->createComponentSnapshot (editor->getLocalBounds(), true, scale);
            const auto d = imagediff::compare (expected, shown);

            ASSERT_TRUE (d.sameSize) << file;
            EXPECT_LE (d.maxBlockChannel, antiAliasingAllowance) << file << ": " << d.describe();
            EXPECT_LT (d.fractionOver (d.over96), 0.001) << file << ": " << d.describe();
        }

        processor.editorBeingDeleted (editor.get());
    }

    folder.deleteRecursively();
}
