#include "ui/editor/ZemComponent.h"

#include "processor/ZemCore.h"
#include "processor/settings/ZemProperties.h"
#include "ui/editor/MainPanelLayout.h"
#include "ui/editor/ZemScalableComponent.h"

namespace
{
constexpr int kMinimumSize = 298;
constexpr int kMaximumSize = 2000;
constexpr int kScaleStoreDelayMs = 100;
constexpr int kKeyboardClickDelayMs = 1;

// The window's margin beside a canvas a host forced to another shape: the dark of the panel's
// section title bars, so the margin reads as a frame around it.
const juce::Colour kLetterboxColour { 0xff3a3a3a };

const juce::String showKeyboardCaption { "SHOW KEYB" };
const juce::String hideKeyboardCaption { "HIDE KEYB" };
} // namespace

ZemComponent::ZemComponent (ZemCore& core)
    : juce::AudioProcessorEditor (core),
      properties (&core.getProperties())
{
    mainPanel = std::make_unique<ZemScalableComponent> (core, *this);
    mainPanel->setSize (MainPanelLayout::kCanvasWidth, MainPanelLayout::kCanvasHeightWithKeyboard);
    mainPanel->resized();

    setResizable (true, true);
    addAndMakeVisible (*mainPanel);

    keyboardButton.setText (hideKeyboardCaption, false);
    keyboardButton.setComponentID ("keyboardButton");
    keyboardButton.setToggleState (! properties->getBoolValue (SettingsKeys::keyboardVisible, false), juce::dontSendNotification);
    keyboardButton.setBounds (MainPanelLayout::keyboardButtonBounds);
    keyboardButton.addListener (this);
    mainPanel->addAndMakeVisible (keyboardButton);

    setKeyboardLayout (MainPanelLayout::canvasHeight (properties->getBoolValue (SettingsKeys::keyboardVisible, false)));

    // Applied to the current bounds at once: a stored scale whose window would not fit is cut
    // back, and the timer then stores the scale that fits.
    setResizeLimits (kMinimumSize, kMinimumSize, kMaximumSize, kMaximumSize);
}

ZemComponent::~ZemComponent()
{
    keyboardButton.removeListener (this);
    mainPanel->removeChildComponent (&keyboardButton);
    mainPanel.reset();
    stopTimer();
}

void ZemComponent::setKeyboardLayout (int canvasHeight)
{
    MainPanelControls::setCaption (keyboardButton, keyboardButton.getToggleState() ? showKeyboardCaption : hideKeyboardCaption);

    const bool visible = properties->getBoolValue (SettingsKeys::keyboardVisible, false);
    mainPanel->keyboardVisible = visible;

    const auto scale = properties->getEditorScale(); // clamped to its range
    getConstrainer()->setFixedAspectRatio ((double) MainPanelLayout::kCanvasWidth / (double) canvasHeight);
    setSize ((int) (MainPanelLayout::kCanvasWidth * (double) scale), (int) (canvasHeight * (double) scale));

    const auto oldSize = mainPanel->getBounds();
    mainPanel->setSize (MainPanelLayout::kCanvasWidth, canvasHeight);
    if (mainPanel->getBounds() == oldSize)
        mainPanel->resized();
    mainPanel->setTransform (juce::AffineTransform::scale (scale));
    mainPanel->repaint();
}

void ZemComponent::resizeToStoredScale()
{
    setKeyboardLayout (MainPanelLayout::canvasHeight (properties->getBoolValue (SettingsKeys::keyboardVisible, false)));
}

float ZemComponent::fittingScale() const
{
    const float byWidth = (float) getWidth() * (1.0f / (float) MainPanelLayout::kCanvasWidth);
    const int canvasHeight = mainPanel->getHeight();
    // A window of the offered shape is as high as its width gives, truncated to whole pixels; a
    // host that forces another shape gets the canvas whole, as large as both sides allow.
    if ((float) getHeight() >= std::floor ((float) canvasHeight * byWidth) || canvasHeight <= 0)
        return byWidth;
    return (float) getHeight() / (float) canvasHeight;
}

void ZemComponent::paint (juce::Graphics& g)
{
    // Only a window of another shape than the canvas's shows anything here: the canvas covers
    // the rest, so that part is left out and never drawn twice.
    const auto canvas = mainPanel->getBoundsInParent();
    if (canvas.contains (getLocalBounds()))
        return;
    g.excludeClipRegion (canvas);
    g.fillAll (kLetterboxColour);
}

void ZemComponent::resized()
{
    if (mainPanel != nullptr)
        mainPanel->setTransform (juce::AffineTransform::scale (fittingScale()));
    startTimer (kScaleStoreDelayMs);
}

void ZemComponent::buttonClicked (juce::Button* button)
{
    if (button != &keyboardButton)
        return;

    const bool hidden = keyboardButton.getToggleState();
    properties->setValue (SettingsKeys::keyboardVisible, hidden ? "0" : "1");
    setKeyboardLayout (MainPanelLayout::canvasHeight (! hidden));
    startTimer (kKeyboardClickDelayMs);
}

void ZemComponent::timerCallback()
{
    stopTimer();
    const float scale = fittingScale();
    properties->setEditorScale (scale);
    mainPanel->setTransform (juce::AffineTransform::scale (scale));
}
