#pragma once

#include "ui/controls/lookandfeel/ZemLookAndFeelBase.h"

// The full-window preset browser's look and feel, darker than the main panel's. The browser owns
// one as its first member and installs it on itself, so it lives and dies with the browser.
class ZemBrowserLookAndFeel : public ZemLookAndFeelBase
{
public:
    ZemBrowserLookAndFeel();

    // The base's menu font made bold.
    juce::Font getPopupMenuFont() override;

    void drawTableHeaderColumn (juce::Graphics&, juce::TableHeaderComponent&, const juce::String& columnName,
                                int columnId, int width, int height, bool isMouseOver, bool isMouseDown,
                                int columnFlags) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZemBrowserLookAndFeel)
};
