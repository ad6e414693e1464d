#include "EditorPicture.h"

#ifndef NOMINMAX
 #define NOMINMAX
#endif
#include <windows.h>

#include <functional>

namespace EditorPicture
{
namespace
{
// The editor's canvas: its width at scale 1, where the display shows the preset's name (the left
// part of its text lines, in either of its heights), where the status line below the sequencer
// names the tuning and where the sequencer's 16 steps stand.
constexpr int canvasWidth = 1192;
const juce::Rectangle<int> displayNameArea { 43, 324, 110, 46 };
const juce::Rectangle<int> tuningStatusArea { 625, 526, 170, 24 };
constexpr int firstStepLeft = 590;
constexpr int stepPitch = 34;
constexpr int stepWidth = 33;
constexpr int stepCount = 16;
const juce::Rectangle<int> stepNumberRow { 0, 325, stepWidth, 20 };
const juce::Rectangle<int> velocityBarRow { 0, 370, stepWidth, 28 };

// Text is near-black on the LCD's green and on the panel's grey, which are both far lighter.
bool isText (juce::Colour c)
{
    return c.getRed() < 0x50 && c.getGreen() < 0x50 && c.getBlue() < 0x50;
}

// The velocity bars are red in every theme; nothing else in the step row is.
bool isBarRed (juce::Colour c)
{
    return c.getRed() > juce::jmax (c.getGreen(), c.getBlue()) + 0x30;
}

// Any pixel of a canvas area (scaled to the picture) for which the test holds, and how many.
int countIn (const juce::Image& picture, juce::Rectangle<int> canvasArea, const std::function<bool (juce::Colour)>& test)
{
    const auto scale = (float) picture.getWidth() / (float) canvasWidth;
    const auto area = canvasArea.toFloat().transformedBy (juce::AffineTransform::scale (scale)).getSmallestIntegerContainer()
                          .getIntersection (picture.getBounds());
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += test (picture.getPixelAt (x, y)) ? 1 : 0;
    return count;
}

// The steps (numbered from 1) whose area in the given row lacks enough pixels passing the test.
juce::String stepsLacking (const juce::Image& picture, juce::Rectangle<int> row, int minimumPixels,
                           const std::function<bool (juce::Colour)>& test)
{
    juce::StringArray lacking;
    for (int step = 0; step < stepCount; ++step)
        if (countIn (picture, row.withX (firstStepLeft + step * stepPitch), test) < minimumPixels)
            lacking.add (juce::String (step + 1));
    return lacking.joinIntoString (",");
}
} // namespace

juce::Image capture (juce::Component& editorOnDesktop)
{
    auto* peer = editorOnDesktop.getPeer();
    if (peer == nullptr)
        return {};

    auto window = static_cast<HWND> (peer->getNativeHandle());
    RECT client {};
    POINT origin {};
    if (! GetClientRect (window, &client) || ! ClientToScreen (window, &origin))
        return {};
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    if (width <= 0 || height <= 0)
        return {};

    // The screen rather than the window: the plug-in draws into a child window of its own DLL,
    // and the screen shows both as one.
    HDC screen = GetDC (nullptr);
    HDC memory = CreateCompatibleDC (screen);
    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof (BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection (screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);

    juce::Image picture;
    if (bitmap != nullptr)
    {
        auto previous = SelectObject (memory, bitmap);
        if (BitBlt (memory, 0, 0, width, height, screen, origin.x, origin.y, SRCCOPY | CAPTUREBLT))
        {
            GdiFlush();
            picture = juce::Image (juce::Image::RGB, width, height, false);
            const auto* pixels = static_cast<const juce::uint32*> (bits);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    picture.setPixelAt (x, y, juce::Colour (0xff000000 | pixels[y * width + x]));
        }
        SelectObject (memory, previous);
        DeleteObject (bitmap);
    }
    DeleteDC (memory);
    ReleaseDC (nullptr, screen);
    return picture;
}

std::vector<Finding> lookAt (const juce::Image& picture)
{
    // "default" at the display's smallest type covers a few hundred pixels; font smoothing on
    // either platform leaves far more than these minimums.
    const int nameText = countIn (picture, displayNameArea, isText);
    const int tuningText = countIn (picture, tuningStatusArea, isText);
    const auto withoutNumber = stepsLacking (picture, stepNumberRow, 6, isText);
    const auto withoutBar = stepsLacking (picture, velocityBarRow, 20, isBarRed);
    const auto missingIn = [] (const juce::String& steps) { return steps.isEmpty() ? juce::String() : " (missing in steps " + steps + ")"; };

    return { { nameText >= 60, "the editor's display shows the preset's name (" + juce::String (nameText) + " text pixels)" },
             { tuningText >= 40, "the status line names the tuning (" + juce::String (tuningText) + " text pixels)" },
             { withoutNumber.isEmpty(), "each of the sequencer's 16 steps shows its number" + missingIn (withoutNumber) },
             { withoutBar.isEmpty(), "each of the sequencer's 16 steps shows its red velocity bar" + missingIn (withoutBar) } };
}
} // namespace EditorPicture
