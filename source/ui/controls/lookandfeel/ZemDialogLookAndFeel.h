#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// How the dialogs look that the framework draws itself: the file chooser where the platform has
// no dialog of its own (Linux without a desktop dialog helper), the question it asks before it
// overwrites a file, and every message or question box. The panel's look and feel is the default
// for every window, and its colours are chosen for the panel: text buttons without a background,
// light grey captions, a near-black list, which leave a dialog unreadable. A dialog gets this one
// instead: one dark scheme, the same in every colour theme, whose text stands out clearly from
// what lies behind it (names, sizes and dates of the file list, the selected row, the path and
// file name boxes, buttons, titles and messages). Fonts still come from the default look and
// feel, so dialogs write in the plug-in's faces.
class ZemDialogLookAndFeel : public juce::LookAndFeel_V4
{
public:
    ZemDialogLookAndFeel();

    // The scheme's colours.
    static constexpr juce::uint32 kWindowArgb = 0xff2f2e2e;      // dialog background
    static constexpr juce::uint32 kWidgetArgb = 0xff1d1c1c;      // list, boxes, buttons, message boxes
    static constexpr juce::uint32 kOutlineArgb = 0xff7a7979;     // frames of buttons and boxes
    static constexpr juce::uint32 kTextArgb = 0xffe8e8e8;        // every text
    static constexpr juce::uint32 kFillArgb = 0xff5a5959;        // scroll bar thumbs, caret, text selection
    static constexpr juce::uint32 kSelectionArgb = 0xff2f5f8f;   // selected row, pressed button
    static constexpr juce::uint32 kSelectedTextArgb = 0xffffffff;

    // Alert windows made here draw with this look and feel too, so a question a dialog asks
    // reads like the dialog.
    juce::AlertWindow* createAlertWindow (const juce::String& title, const juce::String& message,
                                          const juce::String& button1, const juce::String& button2,
                                          const juce::String& button3, juce::MessageBoxIconType iconType,
                                          int numButtons, juce::Component* associatedComponent) override;

    // The file browser's "go up" arrow, in the text colour.
    juce::Button* createFileBrowserGoUpButton() override;

    // A row of the file list: icon, name, and for a file in a wide list its size and date, all in
    // the list's text colour (the selected row's in its highlighted text colour). The framework's
    // own row writes size and date in a fixed dark grey, which reads on no dark list.
    void drawFileBrowserRow (juce::Graphics&, int width, int height, const juce::File&, const juce::String& filename,
                             juce::Image* icon, const juce::String& fileSizeDescription,
                             const juce::String& fileTimeDescription, bool isDirectory, bool isItemSelected,
                             int itemIndex, juce::DirectoryContentsDisplayComponent&) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZemDialogLookAndFeel)
};

// Puts the framework's dialogs into the dialogs' look.
namespace ZemDialogs
{
// The process's dialog look and feel (kept by the panel's look and feel, ZemLookAndFeel).
juce::LookAndFeel& lookAndFeel();

// Gives a window the framework opened as a dialog (a file chooser's window, an alert window) the
// dialogs' look, with the background it took from the default look and feel replaced. Each of
// its buttons dresses what it opens in turn (the file chooser's "New Folder" question). When the
// window hides or goes, the windows beneath it (the editor) repaint what it covered. A window
// already dressed stays as it is.
void dress (juce::TopLevelWindow& window);

// Runs `open` and dresses every window that entered the modal state meanwhile. Where the
// platform shows a dialog of its own, no window of the framework appears and nothing changes.
void dressWhatOpens (const std::function<void()>& open);
} // namespace ZemDialogs
