#include "ui/controls/lookandfeel/ZemDialogLookAndFeel.h"

#include "ui/controls/lookandfeel/ZemLookAndFeel.h"

namespace
{
juce::LookAndFeel_V4::ColourScheme dialogColourScheme()
{
    using Scheme = juce::LookAndFeel_V4::ColourScheme;
    const auto c = [] (juce::uint32 argb) { return juce::Colour (argb); };
    // windowBackground, widgetBackground, menuBackground, outline, defaultText, defaultFill,
    // highlightedText, highlightedFill, menuText
    return Scheme (c (ZemDialogLookAndFeel::kWindowArgb), c (ZemDialogLookAndFeel::kWidgetArgb),
                   c (ZemDialogLookAndFeel::kWidgetArgb), c (ZemDialogLookAndFeel::kOutlineArgb),
                   c (ZemDialogLookAndFeel::kTextArgb), c (ZemDialogLookAndFeel::kFillArgb),
                   c (ZemDialogLookAndFeel::kSelectedTextArgb), c (ZemDialogLookAndFeel::kSelectionArgb),
                   c (ZemDialogLookAndFeel::kTextArgb));
}

constexpr const char* kDressedProperty = "zemDialogDressed";

// Repaints, when a dialog window hides or goes, what it covered of the other windows.
//
// On X11 a window learns that a part of it was uncovered from an Expose event, which JUCE reads
// when the display's connection becomes readable. Destroying a window, JUCE waits for the server
// (XSync) and so reads the uncovered windows' Expose events into Xlib's queue before it returns to
// the event loop; with the connection then drained, the loop does not look at that queue again
// until another event arrives from the server. Where nothing else arrives (no mouse movement, and
// no paint completions, which a server without shared memory never sends), the editor is not
// told, and the closed dialog's picture stays on the screen over it. So the windows beneath are
// told here, by the dialog itself.
class RepaintWhatItCovered : private juce::ComponentListener
{
public:
    static void attachTo (juce::Component& window) { new RepaintWhatItCovered (window); }

private:
    explicit RepaintWhatItCovered (juce::Component& window) { window.addComponentListener (this); }

    void componentVisibilityChanged (juce::Component& window) override
    {
        if (! window.isVisible())
            repaintBeneath (window);
    }

    void componentBeingDeleted (juce::Component& window) override
    {
        repaintBeneath (window);
        window.removeComponentListener (this);
        delete this;
    }

    static void repaintBeneath (juce::Component& window)
    {
        const auto covered = window.getScreenBounds();
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* other = desktop.getComponent (i); other != nullptr && other != &window && other->isShowing())
                other->repaint (other->getLocalArea (nullptr, covered));
    }
};
} // namespace

ZemDialogLookAndFeel::ZemDialogLookAndFeel()
    : juce::LookAndFeel_V4 (dialogColourScheme())
{
    // A message box stands off the window behind it, and its buttons off the box.
    setColour (juce::AlertWindow::backgroundColourId, juce::Colour (kWindowArgb));
    setColour (juce::ListBox::outlineColourId, juce::Colour (kOutlineArgb));
}

juce::AlertWindow* ZemDialogLookAndFeel::createAlertWindow (const juce::String& title, const juce::String& message,
                                                            const juce::String& button1, const juce::String& button2,
                                                            const juce::String& button3, juce::MessageBoxIconType iconType,
                                                            int numButtons, juce::Component* associatedComponent)
{
    auto* window = juce::LookAndFeel_V4::createAlertWindow (title, message, button1, button2, button3, iconType,
                                                            numButtons, associatedComponent);
    if (window != nullptr)
        ZemDialogs::dress (*window);
    return window;
}

juce::Button* ZemDialogLookAndFeel::createFileBrowserGoUpButton()
{
    // The framework colours the arrow from the button before the button is in the dialog, that is
    // from the default look and feel.
    auto* button = juce::LookAndFeel_V4::createFileBrowserGoUpButton();
    if (auto* drawableButton = dynamic_cast<juce::DrawableButton*> (button))
        if (auto* arrow = dynamic_cast<juce::DrawableShape*> (drawableButton->getNormalImage()))
            arrow->setFill (juce::Colour (kTextArgb));
    return button;
}

void ZemDialogLookAndFeel::drawFileBrowserRow (juce::Graphics& g, int width, int height, const juce::File&,
                                               const juce::String& filename, juce::Image* icon,
                                               const juce::String& fileSizeDescription,
                                               const juce::String& fileTimeDescription, bool isDirectory,
                                               bool isItemSelected, int, juce::DirectoryContentsDisplayComponent& list)
{
    using Ids = juce::DirectoryContentsDisplayComponent::ColourIds;
    auto* listComponent = dynamic_cast<juce::Component*> (&list);
    const auto colour = [&] (int id) { return listComponent != nullptr ? listComponent->findColour (id) : findColour (id); };

    if (isItemSelected)
        g.fillAll (colour (Ids::highlightColourId));

    // The icon in a square at the left, the texts to its right.
    constexpr int textX = 32;
    const auto iconArea = juce::Rectangle<float> (2.0f, 2.0f, (float) textX - 4.0f, (float) height - 4.0f);
    const auto placement = juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize;
    if (icon != nullptr && icon->isValid())
        g.drawImage (*icon, iconArea, placement);
    else if (auto* image = isDirectory ? getDefaultFolderImage() : getDefaultDocumentFileImage())
        image->drawWithin (g, iconArea, placement, 1.0f);

    g.setColour (colour (isItemSelected ? Ids::highlightedTextColourId : Ids::textColourId));

    // Size and date have room only in a wide list.
    const bool withDetails = width > 450 && ! isDirectory;
    const int sizeX = withDetails ? juce::roundToInt ((float) width * 0.7f) : width;
    const int dateX = juce::roundToInt ((float) width * 0.8f);

    g.setFont ((float) height * 0.7f);
    g.drawFittedText (filename, textX, 0, juce::jmax (0, sizeX - textX), height, juce::Justification::centredLeft, 1);

    if (! withDetails)
        return;

    g.setFont ((float) height * 0.5f);
    g.drawFittedText (fileSizeDescription, sizeX, 0, dateX - sizeX - 8, height, juce::Justification::centredRight, 1);
    g.drawFittedText (fileTimeDescription, dateX, 0, width - 8 - dateX, height, juce::Justification::centredRight, 1);
}

namespace ZemDialogs
{
juce::LookAndFeel& lookAndFeel() { return ZemLookAndFeel::getInstance()->getDialogLookAndFeel(); }

void dress (juce::TopLevelWindow& window)
{
    if (window.getProperties().contains (kDressedProperty))
        return;
    window.getProperties().set (kDressedProperty, true);

    auto& dialogLook = lookAndFeel();
    window.setLookAndFeel (&dialogLook);
    RepaintWhatItCovered::attachTo (window);

    // The file chooser's window took its background from the default look and feel as it was made.
    if (auto* resizable = dynamic_cast<juce::ResizableWindow*> (&window))
    {
        resizable->setBackgroundColour (dialogLook.findColour (juce::ResizableWindow::backgroundColourId));
        // Its title was laid out, in the colours of its look and feel then, as it got its size.
        if (auto* content = resizable->getContentComponent())
            content->resized();
    }

    std::function<void (juce::Component&)> dressChildren = [&] (juce::Component& parent)
    {
        for (auto* child : parent.getChildren())
        {
            // An alert window frames its text boxes in a colour it took from the default look and feel.
            if (auto* editor = dynamic_cast<juce::TextEditor*> (child))
                if (dynamic_cast<juce::AlertWindow*> (&parent) != nullptr)
                    editor->removeColour (juce::TextEditor::outlineColourId);

            if (auto* button = dynamic_cast<juce::Button*> (child))
            {
                if (button->onClick != nullptr && ! button->getProperties().contains (kDressedProperty))
                {
                    button->getProperties().set (kDressedProperty, true);
                    button->onClick = [previous = button->onClick]
                    {
                        const auto click = previous; // the button may go while its click runs
                        dressWhatOpens (click);
                    };
                }
            }

            dressChildren (*child);
        }
    };
    dressChildren (window);
}

void dressWhatOpens (const std::function<void()>& open)
{
    auto& modal = *juce::ModalComponentManager::getInstance();

    juce::Array<juce::Component*> before;
    for (int i = 0; i < modal.getNumModalComponents(); ++i)
        before.add (modal.getModalComponent (i));

    if (open != nullptr)
        open();

    juce::Array<juce::TopLevelWindow*> opened;
    for (int i = 0; i < modal.getNumModalComponents(); ++i)
        if (auto* window = dynamic_cast<juce::TopLevelWindow*> (modal.getModalComponent (i)))
            if (! before.contains (window) && &window->getLookAndFeel() != &lookAndFeel())
                opened.add (window);

    for (auto* window : opened)
        dress (*window);
}
} // namespace ZemDialogs
