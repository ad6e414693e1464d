/*
 * Builds the in-window confirmation. The constructor creates one ZemButton per caption, listens to
 * each, and, given an owner, sizes itself to the owner and joins it on top. resized centres the
 * box and spreads the buttons along its bottom edge, and paint draws the veil, the box and the
 * wrapped question. A press in buttonClicked hands the button's index to onResult and then
 * detaches the dialog, guarding against onResult having deleted it.
 */
#include "ui/presets/ZemDialogComponent.h"

#include "params/SharedConstants.h"
#include "ui/controls/ZemButton.h"
#include "ui/controls/lookandfeel/ZemLookAndFeel.h"

ZemDialogComponent::ZemDialogComponent (juce::Component* ownerToCover, const juce::String& messageToShow,
                                        const juce::StringArray& captions, float scale, float textHeightToUse)
    : owner (ownerToCover),
      message (messageToShow),
      boxWidth ((int) (600.0f * scale)),
      boxHeight ((int) (300.0f * scale)),
      textHeight (textHeightToUse),
      buttonHeight ((int) (2.4f * textHeightToUse))
{
    for (const auto& caption : captions)
    {
        // The OwnedArray deletes the buttons; the destructor removes this listener from them
        // first.
        auto* button = buttons.add (new ZemButton (caption, true));
        button->addListener (this);
        button->fontHeight = textHeight;
        addAndMakeVisible (button);
    }

    if (owner != nullptr)
    {
        setBounds (0, 0, owner->getWidth(), owner->getHeight());
        owner->addAndMakeVisible (this);
        // Raised above the owner's other children without taking keyboard focus.
        toFront (false);
    }
}

ZemDialogComponent::~ZemDialogComponent()
{
    for (auto* button : buttons)
        button->removeListener (this);
}

void ZemDialogComponent::buttonClicked (juce::Button* button)
{
    // A momentary button reports its press (on) and its release (off); only the press counts.
    if (! button->getToggleState())
        return;

    // The position in buttons is the caption index; it is -1 for a button that is not one of this
    // dialog's.
    const int index = buttons.indexOf (static_cast<ZemButton*> (button));

    // onResult may delete this dialog (its creator replaces or drops it).
    juce::Component::SafePointer<ZemDialogComponent> self (this);
    // Copied before onResult, because a deleted dialog's members can no longer be read.
    auto* const coveredOwner = owner;

    jassert (onResult != nullptr); // the creator sets it right after construction
    if (onResult != nullptr)
        onResult (index);

    // Only removed from the owner, not deleted: deletion stays with the creator.
    if (self != nullptr && coveredOwner != nullptr)
        coveredOwner->removeChildComponent (self.getComponent());
}

void ZemDialogComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (kVeilArgb));

    g.setColour (juce::Colour (kBoxArgb));
    g.fillRoundedRectangle (boxBounds.toFloat(), 1.0f);

    g.setColour (juce::Colour (kTextArgb));
    g.setFont (makeFont (defaultTypefaceName, textHeight));
    // Inset by 40 pixels on each side, or by half the box if that is smaller, so the area never
    // turns negative; drawFittedText may wrap the message onto up to 4 lines.
    const auto textArea = boxBounds.reduced (std::min (40, boxBounds.getWidth() / 2), std::min (40, boxBounds.getHeight() / 2));
    g.drawFittedText (message, textArea, juce::Justification::centredTop, 4);
}

void ZemDialogComponent::resized()
{
    boxBounds = { (getWidth() - boxWidth) / 2, (getHeight() - boxHeight) / 2, boxWidth, boxHeight };

    const int n = buttons.size();
    // With no buttons there is no row to lay out, and the early return also avoids dividing by
    // zero.
    if (n == 0)
        return;

    // Equal slots: a 600-wide box with 3 buttons gives 200 each, each button 199 wide, leaving a
    // 1-pixel gap.
    const int k = (int) ((float) boxWidth / (float) n);
    for (int i = 0; i < n; ++i)
        buttons[i]->setBounds (boxBounds.getX() + i * k, boxBounds.getBottom() - buttonHeight, k - 1, buttonHeight);
}
