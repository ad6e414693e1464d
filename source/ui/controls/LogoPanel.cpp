/*
 * Shows one image at its own size and, on any click, removes itself from the watched parent or, if
 * that is unset, from its current parent. It stays alive after removal.
 */
#include "ui/controls/LogoPanel.h"

#include <utility>

LogoPanel::LogoPanel() = default;

LogoPanel::~LogoPanel() = default;

void LogoPanel::mouseDown (const juce::MouseEvent&)
{
    auto* holder = parent != nullptr ? parent.getComponent() : getParentComponent();

    if (holder == nullptr)
    {
        // std::exchange returns the old flag, so the debug message appears only on the first click
        // without a parent.
        if (! std::exchange (reportedNoParent, true))
        {
            DBG ("LogoPanel: clicked without a parent to remove it from");
        }
        return;
    }

    holder->removeChildComponent (this);
}

void LogoPanel::paint (juce::Graphics& g)
{
    if (image.isValid())
        g.drawImage (image, 0, 0, image.getWidth(), image.getHeight(), 0, 0, image.getWidth(), image.getHeight());
}
