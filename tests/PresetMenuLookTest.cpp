#include "EditorTestSupport.h"
#include "gui/MyLookAndFeel.h"

#include <set>

using editortest::pumpMessages;

namespace
{
/** The open menu drawn by a look, if there is one on the desktop. */
juce::Component* openMenuOf (MyLookAndFeel& look)
{
    auto& desktop = juce::Desktop::getInstance();

    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent (i); c != nullptr && c->isVisible() && &c->getLookAndFeel() == &look
                                               && c->getNumChildComponents() > 0)
            return c;

    return nullptr;
}

/** Columns of an open menu: its items sit at as many distinct x positions. */
int columnsOf (juce::Component& menu)
{
    std::set<int> xs;
    for (auto* item : menu.getChildren())
        xs.insert (item->getX());
    return (int) xs.size();
}

/** A preset-list-like box on screen, with n items. */
struct ListOnScreen
{
    explicit ListOnScreen (int n)
    {
        box.setLookAndFeel (&look);
        for (int i = 0; i < n; ++i)
            box.addItem ("Preset " + juce::String (i + 1), i + 1);
        box.setSelectedId (1, juce::dontSendNotification);
        box.setBounds (0, 0, 220, 19);
        holder.setBounds (100, 100, 300, 40);
        holder.addAndMakeVisible (box);
        holder.addToDesktop (0);
        holder.setVisible (true);
    }

    ~ListOnScreen()
    {
        juce::PopupMenu::dismissAllActiveMenus();
        pumpMessages (30);
        box.setLookAndFeel (nullptr);
    }

    /** Opens the list, draws it once and answers its number of columns (0 if it never
        opened). A menu closes itself as soon as it sees that no window of the process has the
        focus, which on a bare virtual display is at once, so it is examined right away. */
    int open()
    {
        box.showPopup();
        auto* menu = openMenuOf (look);
        int columns = 0;

        if (menu != nullptr)
        {
            columns = columnsOf (*menu);
            menu->createComponentSnapshot (menu->getLocalBounds());
        }

        juce::PopupMenu::dismissAllActiveMenus();
        pumpMessages (30);
        return columns;
    }

    MyLookAndFeel look;
    juce::Component holder;
    juce::ComboBox box;
};
} // namespace

// One more column for every 20 items, never more than nine; the menu opens below the box at
// least as wide as it. Opening the list once raises presetMenuUsed.
TEST (PresetMenuLook, ColumnsAndTheUsedFlag)
{
    const struct { int items, minimumColumns; } rows[] = { { 1, 1 }, { 19, 1 }, { 20, 2 }, { 45, 3 }, { 179, 9 }, { 400, 9 } };

    for (const auto& row : rows)
    {
        MyLookAndFeel look;
        juce::ComboBox box;
        juce::Label label;
        for (int i = 0; i < row.items; ++i)
            box.addItem ("P" + juce::String (i), i + 1);
        box.setSelectedId (1, juce::dontSendNotification);
        box.setSize (220, 19);
        label.setSize (200, 17);

        const auto options = look.getOptionsForComboBoxPopupMenu (box, label);
        EXPECT_EQ (options.getMinimumNumColumns(), row.minimumColumns) << row.items;
        EXPECT_EQ (options.getMaximumNumColumns(), 9);
        EXPECT_EQ (options.getMinimumWidth(), 220);
        EXPECT_EQ (options.getStandardItemHeight(), 17);
        EXPECT_EQ (options.getItemThatMustBeVisible(), 1);
        EXPECT_EQ (options.getTargetComponent(), &box);
        EXPECT_EQ (options.getPreferredPopupDirection(), juce::PopupMenu::Options::PopupDirection::downwards);
        EXPECT_EQ (box.findColour (juce::ComboBox::backgroundColourId), juce::Colour (0xffc9c9c9));
    }

    // The real menus on screen.
    {
        ListOnScreen list (19);
        EXPECT_EQ (list.look.presetMenuUsed, 0);
        EXPECT_EQ (list.open(), 1);
        EXPECT_EQ (list.look.presetMenuUsed, 1);   // closed without choosing, still used
    }
    {
        ListOnScreen list (20);
        EXPECT_GE (list.open(), 2);
    }
    {
        ListOnScreen list (400);
        const int columns = list.open();
        EXPECT_GE (columns, 1);
        EXPECT_LE (columns, 9);
    }
}

// Items: grey with a black frame; black text, half alpha when inactive; the highlight colours
// under the mouse. Separators raise the flag as well.
TEST (PresetMenuLook, ItemsAndClosedBox)
{
    MyLookAndFeel look;
    const juce::Colour grey (0xffc9c9c9);

    auto drawItem = [&look] (bool separator, bool active, bool highlighted) {
        juce::Image image (juce::Image::ARGB, 120, 20, true);
        juce::Graphics g (image);
        look.drawPopupMenuItem (g, { 0, 0, 120, 20 }, separator, active, highlighted, false, false,
                                "MMMMMMMM", {}, nullptr, nullptr);
        return image;
    };

    auto darkest = [] (const juce::Image& im) {
        float least = 1.0f;
        for (int y = 2; y < im.getHeight() - 2; ++y)
            for (int x = 2; x < im.getWidth() - 2; ++x)
                least = juce::jmin (least, im.getPixelAt (x, y).getBrightness());
        return least;
    };

    const auto active = drawItem (false, true, false);
    EXPECT_EQ (look.presetMenuUsed, 1);
    EXPECT_EQ (active.getPixelAt (110, 10), grey);
    EXPECT_EQ (active.getPixelAt (0, 10), juce::Colours::black);
    EXPECT_LT (darkest (active), 0.05f);

    // Half-alpha black over the grey is about half its brightness.
    const float inactive = darkest (drawItem (false, false, false));
    EXPECT_NEAR (inactive, 0.5f * grey.getBrightness(), 0.05f);

    const auto highlighted = drawItem (false, true, true);
    EXPECT_EQ (highlighted.getPixelAt (110, 10), look.findColour (juce::PopupMenu::highlightedBackgroundColourId));

    MyLookAndFeel other;
    juce::Image separator (juce::Image::ARGB, 120, 20, true);
    {
        juce::Graphics g (separator);
        other.drawPopupMenuItem (g, { 0, 0, 120, 20 }, true, true, false, false, false, {}, {}, nullptr, nullptr);
    }
    EXPECT_EQ (other.presetMenuUsed, 1);

    // The closed box: grey, black text, a black arrow whose tip is 15 pixels from the right.
    juce::ComboBox box;
    box.setLookAndFeel (&look);
    look.setColour (juce::ComboBox::arrowColourId, juce::Colours::black);
    box.setSize (220, 19);
    juce::Image closed (juce::Image::ARGB, 220, 19, true);
    {
        juce::Graphics g (closed);
        look.drawComboBox (g, 220, 19, false, 0, 0, 0, 0, box);
    }
    EXPECT_EQ (closed.getPixelAt (100, 9), grey);
    EXPECT_EQ (box.findColour (juce::ComboBox::textColourId), juce::Colours::black);
    EXPECT_LT (closed.getPixelAt (220 - 15, 9 + 2).getBrightness(), 0.4f);
    EXPECT_EQ (closed.getPixelAt (220 - 15, 9 - 4), grey);
    box.setLookAndFeel (nullptr);
}
