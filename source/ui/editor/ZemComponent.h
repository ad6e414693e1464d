#pragma once

#include "ui/controls/lookandfeel/ZemLookAndFeel.h"
#include "ui/editor/MainPanelControls.h"
#include "ui/editor/RepaintWithoutVBlank.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class ZemCore;
class ZemPropertiesBase;
class ZemScalableComponent;

// The plug-in's editor window. It shows the main panel's 1192-wide canvas through one scale
// transform, so everything grows and shrinks together; the window keeps the canvas's aspect ratio
// while the host or the corner grip resizes it, and the scale it ends at is remembered in the user
// settings. The keyboard button hides or shows the on-screen keyboard strip, which makes the
// canvas 556 or 722 high.
//
// Message thread only; the host owns the editor, and the processor outlives it.
class ZemComponent : public juce::AudioProcessorEditor,
                     public juce::Button::Listener,
                     public juce::Timer
{
public:
    explicit ZemComponent (ZemCore& core);
    ~ZemComponent() override;

    // Lays the panel out for the strip shown (722) or hidden (556) and sizes window and canvas
    // at the stored scale.
    void setKeyboardLayout (int canvasHeight);
    // Takes the size the stored scale gives the canvas of the keyboard strip's stored state.
    void resizeToStoredScale();

    // Fills what the canvas leaves of a window a host forced to another shape.
    void paint (juce::Graphics& g) override;
    // Restarts the timer that stores the scale once resizing has settled.
    void resized() override;
    void buttonClicked (juce::Button* button) override;
    // Stores the scale the window's width now implies and applies it to the canvas.
    void timerCallback() override;

    ZemScalableComponent& getMainPanel() noexcept { return *mainPanel; }
    MainPanelControls::Button& getKeyboardButton() noexcept { return keyboardButton; }

private:
    // The scale at which the whole canvas fits the window: its width's, unless a host forced a
    // window of another shape.
    float fittingScale() const;

    // First: the look and feel stays the default until the panel has gone.
    ZemLookAndFeel::DefaultHold lookAndFeelHold;
    std::unique_ptr<ZemScalableComponent> mainPanel;
    ZemPropertiesBase* properties = nullptr;
    MainPanelControls::Button keyboardButton;
   #if JUCE_WINDOWS
    // Windows only: there the window's repaints wait for the display's vertical blank.
    RepaintWithoutVBlank repaintWithoutVBlank { *this };
   #endif

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZemComponent)
};
