#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The look of the preset list: the closed box and the menu that drops down from it, both in
    one light-grey menu colour with black text. Drawing any menu item raises `presetMenuUsed`,
    which tells the preset bar that the user has opened the list. */
class MyLookAndFeel : public juce::LookAndFeel_V4
{
public:
    MyLookAndFeel() = default;
    ~MyLookAndFeel() override = default;

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;

    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox&) override;

    juce::PopupMenu::Options getOptionsForComboBoxPopupMenu (juce::ComboBox&, juce::Label&) override;

    /** The fill of the box and of the menu. */
    void setMenuColour (juce::Colour c) noexcept { menuColour = c; }
    juce::Colour getMenuColour() const noexcept { return menuColour; }

    /** Long lists open in more columns: one more for every 20 items, at most this many.
        The menu starts from the minimum whatever the maximum says, so the minimum is capped too. */
    static constexpr int maximumColumns = 9;
    static int minimumColumnsFor (int numItems) noexcept { return juce::jmin (maximumColumns, numItems / 20 + 1); }

    /** 1 once a menu item has been drawn; the preset bar also sets it. */
    int presetMenuUsed = 0;

private:
    juce::Colour menuColour { 0xffc9c9c9 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyLookAndFeel)
};
