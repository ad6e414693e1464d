/*
 * Keeps the chips of one chip row, owned in `chips`, and places them left to right into rows that
 * wrap at `wrapWidth`. `layoutChips` gives each shown chip its position, registers `listener` on
 * it and adds it as a child, then sizes the list to the rows used. `rebuildFilterChips` replaces
 * the chips, carrying each key's selection over. It ends in `getSelectedFilters`, which marks
 * every chip shown, detaches all of them and lays them out again. `resized` lays out too, guarded
 * against the nested call that `layoutChips`' own `setBounds` causes.
 */
#include "ui/presets/ZemFilterViewList.h"

#include "params/SharedConstants.h"
#include "ui/controls/lookandfeel/ZemLookAndFeel.h"

#include <map>

ZemFilterViewList::ZemFilterViewList (juce::ChangeListener* listenerToUse, float scaleToUse)
    : listener (listenerToUse), scale (scaleToUse)
{
}

ZemFilterViewList::~ZemFilterViewList()
{
    detachChips();
}

// Detaches every chip, so a chip that is not shown at the next layout stays off the list and
// unheard.
void ZemFilterViewList::detachChips()
{
    for (auto* chip : chips)
    {
        chip->removeChangeListener (listener);
        removeChildComponent (chip);
    }
}

void ZemFilterViewList::layoutChips()
{
    // At scale 1 the gap is 2 and the row step is 34. At scale 0.41, 0.82 truncates to 0, so the
    // gap is held at 1 and the row step is (int) 14.12 = 14.
    const int gap = std::max (1, (int) (2.0f * scale));
    const int rowStep = (int) ((float) gap + 32.0f * scale);

    int x = 0, y = 0;
    for (auto* chip : chips)
    {
        if (! chip->shown)
            continue;

        // Keeps 20 * scale clear at the right edge. With wrapWidth 100, scale 1, x 50 and a chip
        // 40 wide, the test is 20 + 90 = 110 > 100, so the chip starts the next row.
        if (20.0f * scale + (float) (x + chip->getWidth()) > (float) wrapWidth)
        {
            x = 0;
            y += rowStep;
        }
        chip->setTopLeftPosition (x, y);
        chip->addChangeListener (listener); // a listener is registered once only
        addAndMakeVisible (chip);
        x += gap + chip->getWidth();
    }

    // The height covers the last row; with no shown chips it is one row step. The position is
    // kept.
    setBounds (getX(), getY(), wrapWidth, y + rowStep);
}

juce::StringArray ZemFilterViewList::getSelectedFilters()
{
    juce::StringArray keys;
    for (auto* chip : chips)
    {
        if (chip->selected)
            keys.add (chip->key);
        // Every chip is shown again, so the layout below places all of them.
        chip->shown = true;
    }

    detachChips();
    layoutChips();
    return keys;
}

void ZemFilterViewList::rebuildFilterChips (const juce::StringArray& keys, const juce::StringArray& labels)
{
    // Keyed by chip key; with duplicate keys the later chip's state wins.
    std::map<juce::String, bool> wasSelected;
    for (auto* chip : chips)
        wasSelected[chip->key] = chip->selected;

    detachChips();
    chips.clear();

    const auto font = makeFont (defaultTypefaceName, 19.0f * scale);
    for (int i = 0; i < keys.size(); ++i)
    {
        // A missing label becomes an empty string, since `StringArray`'s `[]` returns one out of
        // range.
        auto* chip = chips.add (new FilterComponent (keys[i], labels[i], font));
        chip->setSize (chip->sizeFor (scale).getWidth(), chip->sizeFor (scale).getHeight());
        chip->shown = true;
        const auto found = wasSelected.find (keys[i]);
        chip->selected = found != wasSelected.end() && found->second;
    }

    // Called only to detach, attach and lay out the new chips; the keys it returns are dropped.
    getSelectedFilters();
}

void ZemFilterViewList::resized()
{
    // layoutChips sets this list's own bounds; the guard stops that from laying out again.
    if (! layingOut)
    {
        const juce::ScopedValueSetter<bool> guard (layingOut, true);
        layoutChips();
    }
}
