#include "ui/controls/ZemColourIds.h"
#include "ui/controls/lookandfeel/ZemLookAndFeel.h"
#include "ui/editor/ColourThemes.h"
#include "ui/editor/ZemScalableComponent.h"

namespace ColourThemes
{
const Theme* find (int index) noexcept
{
    static constexpr Theme themes[kCount] {
        { 0xff919090, 0xff424141, 0xff333232, 0xff333232, 0xff000066, 0xff660000 },
        { 0xff383333, 0xffb2b2b2, 0xffa9a8a8, 0xffb9b8b8, 0xff8888ff, 0xffbbbbbb },
        { 0xff871714, 0xffb2b2b2, 0xffa9a8a8, 0xffb9b8b8, 0xaa999999, 0xaaaa9999 },
        { 0xff174782, 0xffb2b2b2, 0xffa9a8a8, 0xffb9b8b8, 0xaa999999, 0xaaaa9999 },
        { 0xff34a838, 0xff323131, 0xff232323, 0xff232323, 0xff000066, 0xff660000 },
    };
    return index >= 0 && index < kCount ? &themes[index] : nullptr;
}
} // namespace ColourThemes

void ZemScalableComponent::applyColourTheme()
{
    auto& laf = *ZemLookAndFeel::getInstance();
    const juce::Colour neutralLogo (ColourThemes::kNeutralLogoArgb);

    // Take back exactly the tint the last theme put in, so that applying a theme again, or
    // another one, always starts from the logos' neutral colour.
    // The panel remembers its own tint: another editor may have changed the shared frame colour
    // since, and looking that up would leave these logos tinted for good.
    for (auto* logo : { productLogo.get(), makerLogo.get() })
        if (logo != nullptr)
            logo->replaceColour (logoTint, neutralLogo);

    if (const auto* theme = ColourThemes::find (themeIndex))
    {
        laf.setColour (ZemColourIds::panelColourId, juce::Colour (theme->panel));
        laf.setColour (ZemColourIds::frameColourId, juce::Colour (theme->frame));
        laf.setColour (ZemColourIds::captionColourId, juce::Colour (theme->caption));
        for (auto* button : { browserButton.get(), saveButton.get(), undoButton.get(), redoButton.get() })
            if (button != nullptr)
                button->setIconColour (juce::Colour (theme->icon));
        laf.setColour (ZemColourIds::stepLengthColourId, juce::Colour (theme->stepLength));
        laf.setColour (ZemColourIds::stepVelocityColourId, juce::Colour (theme->stepVelocity));
    }

    const auto c105 = findColour (ZemColourIds::panelColourId);
    const auto c106 = findColour (ZemColourIds::frameColourId);
    const auto c107 = findColour (ZemColourIds::captionColourId);

    fmintensity.barColour = c106;
    for (auto* logo : { productLogo.get(), makerLogo.get() })
        if (logo != nullptr)
            logo->replaceColour (neutralLogo, c106);
    logoTint = c106;

    laf.setColour (juce::Label::textColourId, c107);
    lfoRateLabel.setColour (juce::Label::outlineColourId, c107);
    fineTuneLabel.setColour (juce::Label::outlineColourId, c107);
    laf.setColour (juce::ComboBox::backgroundColourId, c105);
    laf.setColour (juce::ComboBox::buttonColourId, c107);
    laf.setColour (ZemColourIds::stepTextColourId, c107);
    laf.setColour (ZemColourIds::stepDimmedColourId, juce::Colour (0x000a0a0a));

    const auto darkPanel = c105.darker (0.01f);
    keyboardPanel.foregroundColour = c107;
    keyboardPanel.backgroundColour = darkPanel;
    for (auto* wheel : { &keyboardPanel.modulationWheelSlider, &keyboardPanel.pitchWheelSlider })
    {
        wheel->foregroundColour = c107;
        wheel->backgroundColour = darkPanel;
        wheel->repaint();
    }
    keyboardPanel.setKeyboardColours();
    keyboardPanel.repaint();

    // The step views read ids 112-118 at their next paint; refreshing them also takes up a
    // pattern change that is waiting.
    if (sequencer != nullptr && sequencer->stepsView != nullptr)
    {
        sequencer->stepsView->updatePage (true);
        sequencer->stepsView->refreshAllSteps();
    }

    for (auto* child : getChildren())
        child->repaint();
    repaint();
}
