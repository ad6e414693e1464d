/*
 * Reads an area of the X root window back through Xlib, which is loaded at run time, and converts
 * each pixel into an opaque RGB image using the image's channel masks. It returns none off Linux,
 * for an empty area, or when the library, its functions or the display cannot be had.
 */
#include "support/ScreenGrab.h"

#if defined(__linux__)
#include <X11/Xlib.h>
#include <dlfcn.h>
#endif

namespace gui
{
std::optional<juce::Image> grabScreen (juce::Rectangle<int> area)
{
#if defined(__linux__)
    if (area.isEmpty())
        return std::nullopt;

    // Looked up at run time, as JUCE itself does, so the tests need no X11 library to link.
    static void* x11 = dlopen ("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    // Being static, the load is tried once per process, and a failure stays cached.
    if (x11 == nullptr)
        return std::nullopt;
    using OpenDisplay = Display* (*) (const char*);
    using CloseDisplay = int (*) (Display*);
    using RootWindowOf = Window (*) (Display*);
    using GetImage = XImage* (*) (Display*, Drawable, int, int, unsigned int, unsigned int, unsigned long, int);
    auto openDisplay = reinterpret_cast<OpenDisplay> (dlsym (x11, "XOpenDisplay"));
    auto closeDisplay = reinterpret_cast<CloseDisplay> (dlsym (x11, "XCloseDisplay"));
    auto rootWindowOf = reinterpret_cast<RootWindowOf> (dlsym (x11, "XDefaultRootWindow"));
    auto getImage = reinterpret_cast<GetImage> (dlsym (x11, "XGetImage"));
    if (openDisplay == nullptr || closeDisplay == nullptr || rootWindowOf == nullptr || getImage == nullptr)
        return std::nullopt;

    // A null name opens the display named by the DISPLAY environment variable.
    auto* display = openDisplay (nullptr);
    if (display == nullptr)
        return std::nullopt;

    std::optional<juce::Image> result;
    if (auto* image = getImage (display, rootWindowOf (display), area.getX(), area.getY(), (unsigned int) area.getWidth(),
                                (unsigned int) area.getHeight(), AllPlanes, ZPixmap))
    {
        // One channel of a pixel by its mask, scaled to 0..255.
        const auto channel = [] (unsigned long pixel, unsigned long mask)
        {
            // A zero mask would make the shift loop below run forever, so it gives 0 at once.
            if (mask == 0)
                return (juce::uint8) 0;
            int shift = 0;
            while (((mask >> shift) & 1) == 0)
                ++shift;
            const auto maximum = mask >> shift;
            // With mask 0xf800, shift is 11 and maximum is 31, so a field value of 31 becomes 255
            // and 0 stays 0.
            return (juce::uint8) (((pixel & mask) >> shift) * 255 / maximum);
        };

        juce::Image picture (juce::Image::RGB, area.getWidth(), area.getHeight(), false);
        for (int y = 0; y < area.getHeight(); ++y)
            for (int x = 0; x < area.getWidth(); ++x)
            {
                const auto pixel = image->f.get_pixel (image, x, y);
                picture.setPixelAt (x, y, juce::Colour (channel (pixel, image->red_mask), channel (pixel, image->green_mask),
                                                        channel (pixel, image->blue_mask)));
            }
        // The XImage is freed before the display closes, after its pixels have been copied into
        // the picture.
        image->f.destroy_image (image);
        result = picture;
    }

    closeDisplay (display);
    return result;
#else
    juce::ignoreUnused (area);
    return std::nullopt;
#endif
}
} // namespace gui
