#pragma once

#include "ui/controls/lookandfeel/ZemDialogLookAndFeel.h"
#include "ui/controls/lookandfeel/ZemTypefaces.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

// The editor's look and feel: one instance per process, shared by every editor the host opens.
// Made the default look and feel by the main panel, it draws the framework widgets the panel
// uses, holds the colour table every painter falls back to (framework ids and ZemColourIds), and
// answers every font with one of the faces embedded in the plug-in.
//
// The instance is deleted when JUCE shuts down (the plug-in module unloads), before the Desktop,
// and stops being the default as it goes if it still is; a later getInstance makes a new one.
class ZemLookAndFeel : public juce::LookAndFeel_V3,
                       private juce::DeletedAtShutdown
{
public:
    // The instance, created on the first call. Message thread.
    static ZemLookAndFeel* getInstance();

    // The instance if one exists, without creating it.
    static ZemLookAndFeel* getInstanceWithoutCreating() noexcept;

    // Makes the instance the framework's default look and feel and drops the typefaces JUCE
    // resolved before, so that no font keeps a system face picked while another look and feel
    // was the default. Returns the instance.
    static ZemLookAndFeel* makeDefault();

    // Keeps the instance the default while an open editor holds one of these. When the last hold
    // goes, on the message thread as the last editor closes, the framework's own default comes
    // back (unless the instance was the default before the first hold): so nothing is left for
    // the shutdown to undo, which a host may run on another thread (the framework's default may
    // only change on the message thread). The instance and its colours stay for the next editor.
    // Message thread.
    class DefaultHold
    {
    public:
        DefaultHold();
        ~DefaultHold();

        JUCE_DECLARE_NON_COPYABLE (DefaultHold)
    };

    ~ZemLookAndFeel() override;

    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    juce::CaretComponent* createCaretComponent (juce::Component* keyFocusOwner) override;

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawMenuBarBackground (juce::Graphics&, int width, int height, bool isMouseOverBar,
                                juce::MenuBarComponent&) override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Label* createComboBoxTextBox (juce::ComboBox&) override;

    void drawTableHeaderColumn (juce::Graphics&, juce::TableHeaderComponent&, const juce::String& columnName,
                                int columnId, int width, int height, bool isMouseOver, bool isMouseDown,
                                int columnFlags) override;

    // Message and question boxes drawn by the framework (every alert window made through the
    // default look and feel) take the dialogs' look instead of the panel's.
    juce::AlertWindow* createAlertWindow (const juce::String& title, const juce::String& message,
                                          const juce::String& button1, const juce::String& button2,
                                          const juce::String& button3, juce::MessageBoxIconType iconType,
                                          int numButtons, juce::Component* associatedComponent) override;

    // The look and feel of the dialogs the framework draws (see ZemDialogs). It lives as long as
    // this instance.
    juce::LookAndFeel& getDialogLookAndFeel() noexcept { return dialogLookAndFeel; }

    // Fill of popup menus and the menu bar, whatever the menu's own colour ids hold.
    static constexpr juce::uint32 kMenuBackgroundArgb = 0xffc8c8c8;
    // Sort arrow of a table header column.
    static constexpr juce::uint32 kSortArrowArgb = 0x99000000;

private:
    ZemLookAndFeel();

    ZemTypefaces typefaces;
    ZemDialogLookAndFeel dialogLookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZemLookAndFeel)
};

// A plain font (not bold, italic or underlined) of a logical typeface name ("default", "arial",
// "arialbolt", "dejavubold", "Verdana") at a height in pixels; the framework keeps the height
// within 0.1 to 10000. The default look and feel resolves the name to an embedded face.
juce::Font makeFont (float height, const juce::String& typefaceName);
inline juce::Font makeFont (const juce::String& typefaceName, float height) { return makeFont (height, typefaceName); }

// The sort arrow of a table header column: cuts a strip of min(text width, height / 2) off the
// right of textArea and fills the triangle (up when sorted forwards, down when backwards) fitted
// into that strip less 2 px on each side, in the graphics context's current colour. Does nothing
// for a column that is not sorted.
void drawTableHeaderSortArrow (juce::Graphics&, juce::Rectangle<int>& textArea, int height, int columnFlags);
