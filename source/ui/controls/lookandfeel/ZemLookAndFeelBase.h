#pragma once

#include "ui/controls/lookandfeel/IZemLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

// Common settings and drawing of the darker look-and-feel family the preset browser uses. Not
// instantiated on its own: ZemBrowserLookAndFeel is. Typefaces are left to the default look and
// feel (ZemLookAndFeel), so the names used here resolve to the embedded faces.
class ZemLookAndFeelBase : public juce::LookAndFeel_V4,
                           public IZemLookAndFeel
{
public:
    ZemLookAndFeelBase();
    ~ZemLookAndFeelBase() override = default;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    juce::CaretComponent* createCaretComponent (juce::Component* keyFocusOwner) override;

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    juce::Font getPopupMenuFont() override;

    juce::PopupMenu::Options getOptionsForComboBoxPopupMenu (juce::ComboBox&, juce::Label&) override;

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    juce::Colour getTextColour() override { return juce::Colour (0xffaaaaaa); }
    juce::Colour getBackgroundColour() override { return juce::Colour (0xff424141); }

    static constexpr juce::uint32 kCaretArgb = 0xffaaaaaa;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZemLookAndFeelBase)
};
