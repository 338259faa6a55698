/*
 * The preset bar: a list of preset files, four invisible buttons whose art the bar paints itself,
 * and a red marker, all driven through a PresetSession that scans, loads and saves. A change of
 * selection runs comboBoxChanged, then loadSelectedPreset, then session.load.
 * presetMenuLook.presetMenuUsed decides whether that change was the user's choice, which alone
 * earns error reports. The buttons overwrite the preset, save it under a new name through an async
 * file chooser and a replace prompt, or step the selection. A one-second timer repaints when the
 * marker changes, and every async callback holds a SafePointer so that a bar deleted meanwhile is
 * skipped.
 */
#include "PresetManagerGui.h"

#include "plugin/VelaProcessor.h"
#include "presets/Globals.h"
#include "presets/PresetManager.h"
#include "presets/UserFolders.h"

// Passed through juce::translate when shown.
const char* const PresetManagerGui::saveErrorTitle = "Error whilst saving";
const char* const PresetManagerGui::saveErrorMessage = "Couldn't write to the specified file!";
const char* const PresetManagerGui::nothingSelectedMessage = "No preset is selected, so there is no file to save over. Use Save As to save these settings under a name.";
const char* const PresetManagerGui::loadErrorTitle = "Error whilst loading";

PresetManagerGui::PresetManagerGui (VelaProcessor& p)
    : processorState (p), session (processorState, p.getPresetManager()), presetFolder (vela::presetFolder())
{
    // Each button with its accessible title, which is also its tooltip.
    const std::pair<juce::TextButton*, const char*> buttons[] = {
        { &overwriteButton, "Save preset" }, { &saveAsButton, "Save preset as" },
        { &previousButton, "Previous preset" }, { &nextButton, "Next preset" },
    };

    for (auto [button, title] : buttons)
    {
        button->addListener (this);
        button->setTitle (title);
        button->setTooltip (title);
        // Invisible click areas: the bar paints their art itself.
        button->setAlpha (0.0f);
        addAndMakeVisible (button);
    }

    // A change of selection reaches both onChange, which moves the reload action, and the
    // listener, which loads.
    presetCombo.onChange = [this] { presetMenuChanged(); };
    // The destructor detaches this look again.
    presetCombo.setLookAndFeel (&presetMenuLook);
    presetMenuLook.setMenuColour (menuColour);
    presetCombo.addListener (this);
    presetMenuLook.setColour (juce::ComboBox::backgroundColourId, juce::Colours::green);
    presetMenuLook.setColour (juce::ComboBox::arrowColourId, juce::Colours::black);
    presetCombo.setTextWhenNothingSelected ("\t  Default");
    presetCombo.setJustificationType (juce::Justification::left);
    presetCombo.setTitle ("Presets");
    presetCombo.setTooltip ("Presets");
    addAndMakeVisible (presetCombo);

    setSize (330, 19);
    scanPresets();
    // The timer with id 1 polls the red marker once a second.
    startTimer (1, 1000);
}

PresetManagerGui::~PresetManagerGui()
{
    stopTimer (1);
    presetCombo.removeListener (this);
    presetCombo.setLookAndFeel (nullptr);

    for (auto* b : { &overwriteButton, &saveAsButton, &previousButton, &nextButton })
        b->removeListener (this);
}

//==============================================================================
void PresetManagerGui::scanPresets()
{
    // A preset that cannot be rewritten keeps its old content; the list is built all the same.
    session.scan();
    showPresets();
}

void PresetManagerGui::showPresets()
{
    repaint();

    const auto& files = session.getPresets();
    // Item ids are the file index + 1, because id 0 means nothing is selected.
    presetCombo.clear (juce::sendNotificationAsync);

    for (int i = 0; i < files.size(); ++i)
        presetCombo.addItem (PresetManager::presetNameOf (files.getReference (i)), i + 1);

    const int index = session.presetIndex();
    presetCombo.setText (juce::isPositiveAndBelow (index, files.size()) ? PresetManager::presetNameOf (files.getReference (index))
                                                                        : juce::String(),
                         juce::sendNotificationAsync);
    // An index outside the list gives item id 0, which clears the selection.
    presetCombo.setSelectedId (presetCombo.getItemId (index), juce::sendNotificationAsync);
}

bool PresetManagerGui::isRedDotLit()
{
    return session.isRedDotLit();
}

void PresetManagerGui::presetMenuChanged()
{
    const int selected = presetCombo.getSelectedId();
    juce::Component::SafePointer<PresetManagerGui> safeThis (this);

    // Choosing the selected item changes nothing, so the list would not report it: the item
    // itself carries the reload.
    for (juce::PopupMenu::MenuItemIterator it (*presetCombo.getRootMenu(), true); it.next();)
    {
        auto& item = it.getItem();

        // Id 0 is skipped, as it belongs to no selectable preset. Every other item loses its
        // action, so only the selected one carries the reload.
        if (item.itemID != 0 && item.itemID == selected)
            item.action = [safeThis] {
                // A menu action can outlive the bar; the SafePointer is then null and nothing
                // happens.
                if (safeThis != nullptr)
                    safeThis->comboBoxChanged (&safeThis->presetCombo);
            };
        else
            item.action = nullptr;
    }
}

//==============================================================================
void PresetManagerGui::comboBoxChanged (juce::ComboBox* box)
{
    if (box != &presetCombo)
        return;

    loadSelectedPreset();
    repaint();
}

void PresetManagerGui::loadSelectedPreset()
{
    // Until the user has used the list, a selection change only records the index.
    const bool usersChoice = presetMenuLook.presetMenuUsed == 1;
    // The index is -1 when nothing is selected; the session decides what each index means.
    const auto loaded = session.load (presetCombo.getSelectedItemIndex(), usersChoice);

    if (loaded.outcome == PresetSession::LoadOutcome::noSuchPreset)
        return;

    if (loaded.outcome == PresetSession::LoadOutcome::unreadable)
    {
        // Only the user's own choice is answered; while the bar is built the selection just
        // shows the index the state holds.
        if (usersChoice)
        {
            selectPresetInUse();
            showAlert (juce::translate (loadErrorTitle), loaded.result.getErrorMessage());
        }

        return;
    }

    // Only a preset that was actually applied calls back; any other outcome only updates the name
    // below.
    if (loaded.outcome == PresetSession::LoadOutcome::applied && onPresetApplied)
        onPresetApplied();

    // A state without a name entry keeps the list's own text.
    if (const auto name = session.presetName())
        presetCombo.setText (*name, juce::sendNotificationAsync);
}

void PresetManagerGui::selectPresetInUse()
{
    // Without a notification: the settings stay as they are (after a failed load, or a restore
    // that brought them), and a later save goes to the preset they came from.
    presetCombo.setSelectedId (presetCombo.getItemId (session.presetIndex()), juce::dontSendNotification);
    // Moves the reload action to the item selected now.
    presetMenuChanged();
    repaint();
}

//==============================================================================
void PresetManagerGui::buttonClicked (juce::Button* b)
{
    if (b == &overwriteButton)
        overwriteSelectedPreset();
    else if (b == &saveAsButton)
    {
        repaint();
        // An empty extension: saveDialogPattern widens it to the plain preset pattern.
        askUserToSavePreset ({});
    }
    else if (b == &previousButton)
        stepSelection (-1);
    else if (b == &nextButton)
        stepSelection (1);
}

void PresetManagerGui::stepSelection (int delta)
{
    const int id = presetCombo.getSelectedId();
    // For example, with nothing selected (id 0) Next selects the first item, while Previous gives
    // -1 and returns.
    const int target = id + delta;

    // Neither arrow wraps around.
    if (target < 1 || target > presetCombo.getNumItems())
        return;

    // Marks this as the user's choice, so that a failed load is reported.
    presetMenuLook.presetMenuUsed = 1;

    // Loaded once, here: a notification arriving later would load again, and after a failed
    // load it would apply the preset in use over the current settings.
    presetCombo.setSelectedId (target, juce::dontSendNotification);
    presetMenuChanged();
    comboBoxChanged (&presetCombo);
}

void PresetManagerGui::reportSaveFailure (const juce::Result& result)
{
    showAlert (juce::translate (saveErrorTitle), juce::translate (saveErrorMessage) + "\n\n" + result.getErrorMessage());
}

void PresetManagerGui::overwriteSelectedPreset()
{
    const int k = presetCombo.getSelectedItemIndex();

    // Nothing is written, so nothing may look saved.
    if (k < 0)
    {
        showAlert (juce::translate (saveErrorTitle), juce::translate (nothingSelectedMessage));
        return;
    }

    // The preset is written under the selected item's shown name.
    const auto saved = session.overwrite (presetCombo.getItemText (k));
    repaint();

    if (saved.failed())
    {
        reportSaveFailure (saved);
        return;
    }

    if (onPresetApplied)
        onPresetApplied();
}

//==============================================================================
juce::String PresetManagerGui::saveDialogPattern (const juce::String& extension)
{
    // Composed as "*." + extension + "*" + the preset extension. Dialogs that match patterns as
    // wildcards would then hide plain "Name.VelaPreset" files (the pattern needs two dots), so
    // such a pattern is widened to every name ending in the preset extension.
    const auto composed = "*." + extension + "*" + Globals::presetExtention;

    // For example, an empty extension composes "*.*" + extension, which becomes "*" + extension.
    if (composed == "*.*" + Globals::presetExtention)
        return "*" + Globals::presetExtention;

    return composed;
}

void PresetManagerGui::askUserToSavePreset (const juce::String& extension)
{
    presetChooser = std::make_unique<juce::FileChooser> (juce::translate ("Save Current Preset"), presetFolder,
                                                         saveDialogPattern (extension));

    const int browserFlags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                    | juce::FileBrowserComponent::warnAboutOverwriting;

    juce::Component::SafePointer<PresetManagerGui> safeThis (this);
    launchSaveDialog (*presetChooser, browserFlags, [safeThis] (const juce::File& chosen) {
        // An empty File means the dialog was cancelled.
        if (safeThis != nullptr && chosen != juce::File())
            safeThis->savePresetAs (chosen);
    });
}

void PresetManagerGui::launchSaveDialog (juce::FileChooser& chooser, int browserFlags, std::function<void (const juce::File&)> onClosed)
{
    // The chooser is owned by presetChooser, so it lives on until the callback runs.
    chooser.launchAsync (browserFlags, [onClosed] (const juce::FileChooser& fc) { onClosed (fc.getResult()); });
}

void PresetManagerGui::showAlert (const juce::String& title, const juce::String& message)
{
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, message);
}

void PresetManagerGui::confirmOverwrite (const juce::File& existing, std::function<void (bool)> onAnswer)
{
    // A non-zero result means Replace was chosen.
    juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::QuestionIcon, juce::translate ("File already exists"),
                                        juce::translate ("There's already a preset called \"%s\". Do you want to replace it?")
                                            .replace ("%s", PresetManager::presetNameOf (existing)),
                                        juce::translate ("Replace"), juce::translate ("Cancel"), nullptr,
                                        juce::ModalCallbackFunction::create ([onAnswer] (int result) { onAnswer (result != 0); }));
}

void PresetManagerGui::savePresetAs (const juce::File& chosen)
{
    // The session decides which file is written and whether to ask before replacing it.
    const auto target = session.saveAsTarget (chosen);

    if (target.askBeforeReplacing)
    {
        juce::Component::SafePointer<PresetManagerGui> safeThis (this);
        confirmOverwrite (target.file, [safeThis, file = target.file] (bool replace) {
            if (safeThis != nullptr && replace)
                safeThis->finishSaveAs (file);
        });
        return;
    }

    finishSaveAs (target.file);
}

void PresetManagerGui::finishSaveAs (const juce::File& file)
{
    const auto saved = session.saveAs (file);
    repaint();

    if (saved.result.failed())
    {
        reportSaveFailure (saved.result);
        return;
    }

    // The list is rebuilt first, so that the saved preset's id exists before it is selected.
    if (saved.rescanned)
        showPresets();

    // Selected with an async notification, so comboBoxChanged runs later and goes through the
    // normal load path.
    if (saved.selected >= 0)
        presetCombo.setSelectedId (saved.selected + 1, juce::sendNotificationAsync);
}

//==============================================================================
void PresetManagerGui::timerCallback (int timerID)
{
    if (timerID != 1)
        return;

    // The dot is drawn from the marker itself: a change only needs a repaint.
    const bool redDot = session.isRedDotLit();

    if (redDot != cachedRedDot)
    {
        cachedRedDot = redDot;
        repaint();
    }
}

void PresetManagerGui::resized()
{
    const int W = getWidth(), H = getHeight();
    const float w = (float) W, h = (float) H;

    // Proportions of a 315 by 19 px design. At a width of 315 the list is 210 px wide and centred,
    // the save buttons 35 px, and the arrows 11 px.
    const int listWidth = (int) (210.0f * w / 315.0f);
    const int listHeight = H;
    presetCombo.setBounds ((int) (0.5f * w) - listWidth / 2, (int) (0.5f * h) - listHeight / 2, listWidth, listHeight);

    const int w1 = (int) (35.0f * w / 315.0f);
    const int buttonHeight = (int) (19.0f / 19.0f * h);
    const int top = (int) (9.5f / 19.0f * h) - buttonHeight / 2;
    const int w2 = (int) (35.0f * w / 315.0f);
    const int g = (int) (11.0f * w / 315.0f);
    const int m = (int) (11.0f * w / 315.0f);

    // Overwrite sits at the left edge and save-as at the right. Previous and next lie just inside
    // them, offset by 0.7 of their width; for example, at a width of 315 previous starts at x 37
    // and next at x 267.
    overwriteBox = { (int) (0.5f * (float) w1) - w1 / 2, top, w1, buttonHeight };
    saveAsBox = { (int) (w - 0.5f * (float) w1) - w2 / 2, top, w2, buttonHeight };
    nextBox = { (int) (-0.7f * (float) g + (float) (W - w2)) - g / 2, top, g, buttonHeight };
    previousBox = { (int) (0.7f * (float) m + (float) w1) - m / 2, top, m, buttonHeight };

    overwriteButton.setBounds (overwriteBox);
    saveAsButton.setBounds (saveAsBox);
    nextButton.setBounds (nextBox);
    previousButton.setBounds (previousBox);

    presetCombo.setAlpha (1.0f);

    // The buttons stay fully transparent; paint draws their art underneath them.
    for (auto* b : { &overwriteButton, &saveAsButton, &previousButton, &nextButton })
        b->setAlpha (0.0f);
}

void PresetManagerGui::paint (juce::Graphics& g)
{
    const struct
    {
        juce::TextButton& button;
        ArtFrames& normal;
        ArtFrames& down;
        juce::Rectangle<int> box;
    } parts[] = {
        { overwriteButton, overwriteArt, overwriteDownArt, overwriteBox },
        { saveAsButton, saveAsArt, saveAsDownArt, saveAsBox },
        { nextButton, nextArt, nextDownArt, nextBox },
        { previousButton, previousArt, previousDownArt, previousBox },
    };

    for (const auto& part : parts)
        (part.button.isMouseButtonDown() ? part.down : part.normal).draw (g, 0, part.box.toFloat());
}

void PresetManagerGui::paintOverChildren (juce::Graphics& g)
{
    if (! isRedDotLit())
        return;

    // Drawn over the children, so the list never covers it. For example, a width of 330 gives a
    // 6.6 px dot at the top-left corner.
    const float diameter = (float) getWidth() / 50.0f;
    g.setColour (juce::Colours::red);
    g.fillEllipse (0.0f, 0.0f, diameter, diameter);
}
