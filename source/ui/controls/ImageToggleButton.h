#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The panel's LED switch: a red LED with a glow, in the large form above a key cap (50 x 45), in the
// small form alone (30 x 26); also the LED of the tempo indicator. The LED pictures are rendered
// once per process at the pixel scale they are shown at and shared through the framework's image
// cache by every button; the button that rendered them keeps them alive.
class ImageToggleButton : public juce::Button, private juce::Timer
{
public:
    ImageToggleButton();
    ~ImageToggleButton() override;

    bool flashOnClick = false; // a click turns the button back off after 200 ms
    bool smallStyle = false;   // the small LED instead of the LED with key cap
    bool greenWhenOff = false; // off shows a green LED instead of a dark red one

    // Renders one LED picture at one unit per pixel: small 30 x 26, large 50 x 45.
    static void drawLed (juce::Graphics& g, bool on, bool small, bool greenWhenOff);

    // How often LED pictures were rendered in this process (each time renders all four).
    static int getLedRenderCount() noexcept;

protected:
    using juce::Button::clicked;
    void clicked() override;
    void paintButton (juce::Graphics& g, bool isHighlighted, bool isDown) override;

private:
    void timerCallback() override;

    juce::Image largeOn, largeOff, smallOn, smallOff;
};
