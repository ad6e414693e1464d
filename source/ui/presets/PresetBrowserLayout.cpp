/*
 * Turns the browser's size, its scale s and the table's header height into the bounds of each
 * part, with plain arithmetic and no stored state. Lengths are s times a design length, cut toward
 * zero, except the save, duplicate and delete buttons, which round to the nearest pixel.
 * PresetBrowserLayout::compute asks PresetInfoLayout::compute first, because the info panel's
 * height, and so everything stacked under it in the left column, follows from the bottom of the
 * panel's last editor.
 */
#include "ui/presets/PresetBrowserLayout.h"

#include <algorithm>

namespace
{
// Conversion toward zero, as every length of the browser is computed.
int trunc (float x) noexcept { return (int) x; }
} // namespace

PresetInfoLayout PresetInfoLayout::compute (int width, float s)
{
    const int r = trunc (32.0f * s);
    const int g = trunc (2.0f * s);
    const int lw = trunc (130.0f * s);
    const int columns = width >= 351 ? 2 : 1;
    // Each editor takes what its column has left after the label. At s = 1 and a width of 300
    // there is one column, so ew = 300 - 130 = 170, and the rows start at y = 0, 34, 68 and 102.
    const int ew = trunc ((float) width / (float) columns - (float) lw);

    PresetInfoLayout l;
    const auto place = [&] (juce::Rectangle<int>& label, juce::Rectangle<int>& editor, int x, int row)
    {
        const int y = row * (r + g);
        label = { x, y, lw, r };
        editor = { x + lw, y, ew, r };
    };

    if (columns == 2)
    {
        const int rightX = lw + ew + trunc (4.0f * s);
        place (l.soundbankLabel, l.soundbankEditor, 0, 0);
        place (l.tagsLabel, l.tagsEditor, 0, 1);
        place (l.authorLabel, l.authorEditor, rightX, 0);
        place (l.descriptionLabel, l.descriptionEditor, rightX, 1);
    }
    else
    {
        place (l.soundbankLabel, l.soundbankEditor, 0, 0);
        place (l.tagsLabel, l.tagsEditor, 0, 1);
        place (l.authorLabel, l.authorEditor, 0, 2);
        place (l.descriptionLabel, l.descriptionEditor, 0, 3);
    }
    return l;
}

PresetBrowserLayout PresetBrowserLayout::compute (int W, int H, float s, int hh)
{
    PresetBrowserLayout l;
    const int m = trunc (20.0f * s);
    l.margin = m;

    // The left column grows with the browser at about 0.45 of its width but is never narrower than
    // 360 s. At s = 1 and W = 1000 this gives 10 + 454.5 + 20 = 484.5, so L = 484.
    const int L = trunc (std::max (360.0f * s, 10.0f * s + 0.45454544f * (float) W + (float) m));
    l.leftColumnWidth = L;

    const int infoWidth = L - 2 * m;
    const auto info = PresetInfoLayout::compute (infoWidth, s);
    // The panel is as tall as its last editor's bottom plus 20 s. At s = 1 with L = 484 the info
    // width is 444, which gives two columns, a description bottom of 66 and a panel 86 high.
    l.infoPanel = { m, hh + m / 2, infoWidth, trunc (20.0f * s + (float) info.descriptionEditor.getBottom()) };

    const int searchX = trunc (64.0f * s);
    l.searchEditor = { searchX, l.infoPanel.getBottom() + m / 2, trunc ((float) L - 74.0f * s - (float) searchX), trunc (36.0f * s) };

    l.soundbanksTop = trunc (40.0f * s + (float) m + (float) l.searchEditor.getBottom());
    l.tagsTop = l.soundbanksTop + (H - l.soundbanksTop) / 2;
    l.soundbankFilterView = { m, l.soundbanksTop, L - m, (H - l.soundbanksTop) / 2 - 2 * m };
    l.tagFilterView = { m, l.tagsTop, L - m, trunc ((float) H - (float) l.tagsTop - 8.0f * s) };
    l.soundbanksCaption = { (float) m, (float) trunc ((float) l.soundbanksTop - 32.0f * s), (float) W, (float) trunc (30.0f * s) };
    l.tagsCaption = { (float) m, (float) trunc ((float) l.tagsTop - 32.0f * s), (float) W, (float) trunc (30.0f * s) };

    const int b = trunc (40.0f * s);
    l.listBox = { L, 0, W - L, H - b };
    l.zoomOutButton = { L, H - b - 1, b, b };
    l.zoomInButton = { l.zoomOutButton.getRight() + 1, H - b - 1, b, b };
    // The three text buttons share the width right of the two zoom buttons and their one-pixel
    // gaps. At W = 1000, L = 484 and b = 40, t = (1000 - 80 - 484 - 2) / 3 = 144.
    const int t = (W - 2 * b - L - 2) / 3;
    l.reloadButton = { l.zoomInButton.getRight() + 1, H - b - 1, t, b };
    l.openFolderButton = { l.reloadButton.getX() + t + 1, H - b - 1, t, b };
    l.closeButton = { l.openFolderButton.getX() + t + 1, H - b - 1, t, b };

    const int star = trunc (34.0f * s);
    l.favouritesButton = { l.searchEditor.getRight() + m, l.searchEditor.getY(), star, star };
    l.searchIconArea = { 12.0f, (float) l.searchEditor.getY(), 38.0f * s, 38.0f * s };

    const auto nearest = [] (float x) { return juce::roundToInt (x); };
    l.saveInfoButton = { nearest ((float) L - 96.0f * s), nearest (10.0f * s), nearest (30.0f * s), nearest (30.0f * s) };
    // Held at zero or more so that a very small scale gives no negative size.
    const int k = nearest (std::max (0.0f, 30.0f * s - 4.0f));
    l.duplicateButton = { nearest ((float) L - 96.0f * s + 2.0f + (float) l.saveInfoButton.getWidth() + 6.0f * s), nearest (10.0f * s + 2.0f), k, k };
    const auto& dup = l.duplicateButton;
    l.deleteButton = { dup.getX() + trunc ((float) dup.getWidth() + 6.0f * s) - 2, dup.getY() - 2,
                       std::max (0, dup.getWidth() + 4), std::max (0, dup.getHeight() + 4) };

    l.nameFontHeight = 0.6f * (float) hh;
    l.nameEditor = { trunc (18.0f * s), 0, L, trunc ((float) hh - 2.0f * s) };
    return l;
}
