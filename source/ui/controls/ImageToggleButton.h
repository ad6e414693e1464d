#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>

// The panel's LED switch: a red LED with a glow, in the large form above a key cap (50 x 45), in the
// small form alone (30 x 26); also the LED of the tempo indicator. The LED pictures are rendered
// once at the pixel scale they are shown at and shared by every button while any button exists.
// (Not through the framework's image cache: its timer would still run when a host unloads the
// plug-in, off the message thread.)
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

    // The rendered pictures by key, shared by the buttons that exist. Message thread.
    struct LedPictures
    {
        std::map<juce::int64, juce::Image> byKey;
    };
    juce::SharedResourcePointer<LedPictures> ledPictures;
};
