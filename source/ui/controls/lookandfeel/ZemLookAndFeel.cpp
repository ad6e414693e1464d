#include "ui/controls/lookandfeel/ZemLookAndFeel.h"

#include "ui/controls/ZemColourIds.h"

namespace
{
// The holder: published with an atomic so the common path takes no lock, created under the lock.
std::atomic<ZemLookAndFeel*> instancePointer { nullptr };
juce::CriticalSection creationLock;
bool creating = false;
// Set while the instance was made the default and has not been given back since.
bool isDefault = false;
int defaultHolds = 0;
// Whether the instance was the default already when the first hold came: then it stays so.
bool defaultBeforeHolds = false;
} // namespace

ZemLookAndFeel* ZemLookAndFeel::getInstance()
{
    if (auto* existing = instancePointer.load (std::memory_order_acquire))
        return existing;

    const juce::ScopedLock lock (creationLock);

    if (auto* existing = instancePointer.load (std::memory_order_acquire))
        return existing;

    // Only a constructor that asked for its own instance gets here; it is told there is none.
    if (creating)
        return nullptr;

    // Objects deleted at shutdown go in the reverse order of their creation: making sure the
    // Desktop exists first lets the destructor below still reach it.
    juce::Desktop::getInstance();

    creating = true;
    auto* created = new ZemLookAndFeel();
    instancePointer.exchange (created, std::memory_order_acq_rel);
    creating = false;
    return created;
}

ZemLookAndFeel* ZemLookAndFeel::getInstanceWithoutCreating() noexcept
{
    return instancePointer.load (std::memory_order_acquire);
}

ZemLookAndFeel* ZemLookAndFeel::makeDefault()
{
    auto* lookAndFeel = getInstance();
    juce::Desktop::getInstance().setDefaultLookAndFeel (lookAndFeel);
    juce::Typeface::clearTypefaceCache();
    isDefault = true;
    return lookAndFeel;
}

ZemLookAndFeel::DefaultHold::DefaultHold()
{
    if (defaultHolds++ == 0)
        defaultBeforeHolds = isDefault;
    makeDefault();
}

ZemLookAndFeel::DefaultHold::~DefaultHold()
{
    if (--defaultHolds > 0 || ! isDefault || defaultBeforeHolds)
        return;

    isDefault = false;
    auto* instance = getInstanceWithoutCreating();
    auto& desktop = juce::Desktop::getInstance();
    if (instance != nullptr && &desktop.getDefaultLookAndFeel() == instance)
    {
        desktop.setDefaultLookAndFeel (nullptr);
        juce::Typeface::clearTypefaceCache();
    }
}

ZemLookAndFeel::ZemLookAndFeel()
{
    // Nothing may paint with a missing colour before a theme is applied: the program's ids start
    // with the first theme's colours.
    for (const auto& colour : ZemColourIds::kDefaultColours)
        setColour (colour.id, juce::Colour (colour.argb));
}

ZemLookAndFeel::~ZemLookAndFeel()
{
    auto* self = this;
    instancePointer.compare_exchange_strong (self, nullptr, std::memory_order_acq_rel);

    // Leave no dangling default behind: the Desktop outlives this object (see getInstance). Asked
    // only while it may be the default, so a shutdown after the editors let it go does nothing.
    if (! isDefault)
        return;
    isDefault = false;
    auto& desktop = juce::Desktop::getInstance();
    if (&desktop.getDefaultLookAndFeel() == this)
        desktop.setDefaultLookAndFeel (nullptr);
}

juce::Typeface::Ptr ZemLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    return typefaces.get (ZemTypefaces::faceForTypefaceName (font.getTypefaceName()));
}

void ZemLookAndFeel::drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool)
{
    // Framework text buttons show only their text.
}

void ZemLookAndFeel::drawTextEditorOutline (juce::Graphics&, int, int, juce::TextEditor&)
{
}

juce::CaretComponent* ZemLookAndFeel::createCaretComponent (juce::Component* keyFocusOwner)
{
    auto* caret = new juce::CaretComponent (keyFocusOwner);
    caret->setColour (juce::CaretComponent::caretColourId, juce::Colours::white);
    return caret;
}

juce::AlertWindow* ZemLookAndFeel::createAlertWindow (const juce::String& title, const juce::String& message,
                                                      const juce::String& button1, const juce::String& button2,
                                                      const juce::String& button3, juce::MessageBoxIconType iconType,
                                                      int numButtons, juce::Component* associatedComponent)
{
    return dialogLookAndFeel.createAlertWindow (title, message, button1, button2, button3, iconType, numButtons,
                                                associatedComponent);
}

void ZemLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int, int)
{
    g.fillAll (juce::Colour (kMenuBackgroundArgb));
}

void ZemLookAndFeel::drawMenuBarBackground (juce::Graphics& g, int, int, bool, juce::MenuBarComponent&)
{
    g.fillAll (juce::Colour (kMenuBackgroundArgb));
}

void ZemLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown, int buttonX,
                                   int buttonY, int buttonW, int buttonH, juce::ComboBox& box)
{
    const auto background = box.findColour (juce::ComboBox::backgroundColourId);
    const auto button = box.findColour (juce::ComboBox::buttonColourId);

    g.fillAll (background);

    g.setColour (isButtonDown ? button : background);
    g.fillRect (buttonX, buttonY, buttonW, buttonH);

    g.setColour (box.findColour (juce::ComboBox::outlineColourId));
    g.drawRect (0, 0, width, height, 1);

    // isEnabled is false inside a disabled parent too: a disabled box shows no arrows.
    if (! box.isEnabled())
        return;

    const auto x = (float) buttonX, y = (float) buttonY, w = (float) buttonW, h = (float) buttonH;
    juce::Path arrows;
    arrows.addTriangle (x + 0.5f * w, y + 0.15f * h, x + 0.8f * w, y + 0.45f * h, x + 0.2f * w, y + 0.45f * h);
    arrows.addTriangle (x + 0.5f * w, y + 0.85f * h, x + 0.8f * w, y + 0.55f * h, x + 0.2f * w, y + 0.55f * h);

    g.setColour (isButtonDown ? background : button);
    g.fillPath (arrows);
}

juce::Label* ZemLookAndFeel::createComboBoxTextBox (juce::ComboBox&)
{
    auto* label = new juce::Label (juce::String(), juce::String());
    label->setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
    return label;
}

void ZemLookAndFeel::drawTableHeaderColumn (juce::Graphics& g, juce::TableHeaderComponent& header,
                                            const juce::String& columnName, int, int width, int height, bool,
                                            bool, int columnFlags)
{
    g.fillAll (header.findColour (juce::TableHeaderComponent::highlightColourId));

    juce::Rectangle<int> textArea (20, 0, juce::jmax (0, width - 40), juce::jmax (0, height));

    g.setColour (juce::Colour (kSortArrowArgb));
    drawTableHeaderSortArrow (g, textArea, height, columnFlags);

    g.setColour (header.findColour (juce::TableHeaderComponent::textColourId));
    g.setFont (juce::Font ("dejavubold", (float) height * 0.5f, juce::Font::bold));
    g.drawFittedText (columnName, textArea, juce::Justification::centredLeft, 1);
}

void drawTableHeaderSortArrow (juce::Graphics& g, juce::Rectangle<int>& textArea, int height, int columnFlags)
{
    const auto forwards = (columnFlags & juce::TableHeaderComponent::sortedForwards) != 0;
    const auto backwards = (columnFlags & juce::TableHeaderComponent::sortedBackwards) != 0;
    if (! forwards && ! backwards)
        return;

    juce::Path arrow;
    arrow.addTriangle (0.0f, 0.0f, 0.5f, forwards ? -0.8f : 0.8f, 1.0f, 0.0f);

    const auto strip = textArea.removeFromRight (juce::jmin (textArea.getWidth(), height / 2)).reduced (2).toFloat();
    if (strip.isEmpty())
        return;

    g.fillPath (arrow, arrow.getTransformToScaleToFit (strip, true));
}

juce::Font makeFont (float height, const juce::String& typefaceName)
{
    juce::Font font (typefaceName, height, juce::Font::plain);
    font.setHeight (height);
    font.setStyleFlags (juce::Font::plain);
    return font;
}
