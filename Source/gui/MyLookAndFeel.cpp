/*
 * Paints the preset list: the closed combo box, and the drop-down menu's background and rows, all
 * in the one menu colour with black text. getOptionsForComboBoxPopupMenu sets where the menu
 * opens, its width, its columns and its row height. drawPopupMenuItem also raises presetMenuUsed
 * each time it draws a row, which is how the preset bar learns the list was opened.
 */
#include "MyLookAndFeel.h"

void MyLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int, int)
{
    // Fills the whole context, so the width and height are not needed.
    g.fillAll (menuColour);
}

void MyLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                       bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                       const juce::String& text, const juce::String& shortcutKeyText,
                                       const juce::Drawable* icon, const juce::Colour*)
{
    // Every row gets the menu fill and a 1 px black outline before its content.
    g.setColour (menuColour);
    g.fillRect (area);
    g.setColour (juce::Colours::black);
    g.drawRect (juce::Rectangle<int> (0, 0, area.getWidth(), area.getHeight()), 1);

    if (isSeparator)
    {
        // The width is at least 10, so the line's width of w - 10 is never negative. For example,
        // h = 9 puts a 1 px line at top 4.
        const int w = juce::jmax (10, area.getWidth());
        const int h = juce::jmax (0, area.getHeight());
        const int top = juce::jmin (h, juce::roundToInt ((float) h * 0.5f - 0.5f));

        g.setColour (findColour (juce::PopupMenu::textColourId).withAlpha (0.3f));
        g.fillRect (area.getX() + 5, area.getY() + top, w - 10, juce::jmin (1, h - top));
    }
    else
    {
        auto r = area.reduced (1);

        // Inactive rows are never highlighted, and they draw their text at half alpha.
        if (isHighlighted && isActive)
        {
            g.setColour (findColour (juce::PopupMenu::highlightedBackgroundColourId));
            g.fillRect (r);
            g.setColour (findColour (juce::PopupMenu::highlightedTextColourId));
        }
        else
        {
            g.setColour (juce::Colours::black.withAlpha (isActive ? 1.0f : 0.5f));
        }

        // The inset is 5 px, or a twentieth of the width for rows narrower than 100 px; for
        // example, 60 px gives 3.
        r.reduce (juce::jmin (5, area.getWidth() / 20), 0);

        auto font = getPopupMenuFont();

        // The font is only ever shrunk, to the row's height.
        if (font.getHeight() > (float) r.getHeight())
            font.setHeight ((float) r.getHeight());

        g.setFont (font);

        // The icon column is taken from every row, even one without an icon or tick, so all texts
        // start at the same x.
        const auto iconArea = r.removeFromLeft (juce::jmin (r.getWidth(), r.getHeight() - 5)).toFloat();

        if (icon != nullptr)
        {
            icon->drawWithin (g, iconArea, juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);
            // After a real icon, a further gap of half the row's height.
            r.removeFromLeft (juce::jmin (r.getWidth(), juce::roundToInt ((float) r.getHeight() / 2.0f)));
        }
        else if (isTicked)
        {
            const auto tick = getTickShape (1.0f);
            // The tick is scaled to the icon column, narrowed by a fifth of its width on each
            // side.
            g.fillPath (tick, tick.getTransformToScaleToFit (iconArea.reduced (iconArea.getWidth() / 5.0f, 0.0f), true));
        }

        if (hasSubMenu)
        {
            // The submenu chevron is 0.6 of the font's ascent; it is taken from the row's right
            // end before the text is placed.
            const auto arrow = 0.6f * font.getAscent();
            const auto x = (float) r.removeFromRight ((int) arrow).getX();
            const auto cy = (float) r.getCentreY();

            juce::Path path;
            path.startNewSubPath (x, cy - arrow * 0.5f);
            path.lineTo (x + arrow * 0.6f, cy);
            path.lineTo (x, cy + arrow * 0.5f);
            g.strokePath (path, juce::PathStrokeType (2.0f));
        }

        r.removeFromRight (3);
        g.drawFittedText (text, r, juce::Justification::centredLeft, 1);

        if (shortcutKeyText.isNotEmpty())
        {
            auto shortcutFont = font;
            // The shortcut shares the text's area, right-justified, at three quarters of the
            // font's height.
            shortcutFont.setHeight (font.getHeight() * 0.75f);
            shortcutFont.setHorizontalScale (0.95f);
            g.setFont (shortcutFont);
            g.drawText (shortcutKeyText, r, juce::Justification::centredRight, true);
        }
    }

    // Drawing any item means the list is open: from now on a selection is the user's choice.
    presetMenuUsed = 1;
}

void MyLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int, juce::ComboBox& box)
{
    // Square corners inside a property panel, 3 px corners elsewhere.
    const float corner = box.findParentComponentOfClass<juce::ChoicePropertyComponent>() != nullptr ? 0.0f : 3.0f;
    const juce::Rectangle<int> bounds (0, 0, width, height);

    g.setColour (menuColour);
    g.fillRoundedRectangle (bounds.toFloat(), corner);

    // The text colour is forced to black on every draw, whatever colour was set before.
    box.setColour (juce::ComboBox::textColourId, juce::Colours::black);

    g.setColour (box.findColour (juce::ComboBox::outlineColourId));
    // Inset by half a pixel, so the 1 px stroke stays inside the bounds.
    g.drawRoundedRectangle (bounds.toFloat().reduced (0.5f, 0.5f), corner, 1.0f);

    // A 14 px wide, 5 px high chevron, 8 px from the right edge, which dims to 0.2 alpha when the
    // box is disabled.
    const auto cy = (float) (height / 2);
    juce::Path arrow;
    arrow.startNewSubPath ((float) width - 22.0f, cy - 2.0f);
    arrow.lineTo ((float) width - 15.0f, cy + 3.0f);
    arrow.lineTo ((float) width - 8.0f, cy - 2.0f);

    g.setColour (box.findColour (juce::ComboBox::arrowColourId).withAlpha (box.isEnabled() ? 0.9f : 0.2f));
    g.strokePath (arrow, juce::PathStrokeType (2.0f));
}

juce::PopupMenu::Options MyLookAndFeel::getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label& label)
{
    box.setColour (juce::ComboBox::backgroundColourId, menuColour);

    // For example, 45 presets open in at least 45 / 20 + 1 = 3 columns. The menu is at least as
    // wide as the box and its rows are as tall as the box's label.
    return juce::PopupMenu::Options()
        .withTargetComponent (&box)
        .withItemThatMustBeVisible (box.getSelectedId())
        .withMinimumWidth (box.getWidth())
        .withMinimumNumColumns (minimumColumnsFor (box.getNumItems()))
        .withMaximumNumColumns (maximumColumns)
        .withStandardItemHeight (label.getHeight())
        .withPreferredPopupDirection (juce::PopupMenu::Options::PopupDirection::downwards);
}
