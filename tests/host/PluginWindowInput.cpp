/*
 * Delivers a left click to the plug-in's window inside a hosted editor on Linux, over a display
 * connection of its own. findPluginWindow walks the editor's children to the XEmbedComponent, asks
 * the server for the children of its host window and takes the last one. clickInPluginWindow
 * converts the click to root coordinates and sends a press, then a release. On other platforms it
 * sends nothing and returns false.
 */
#include "HostedPlugin.h"

#include <juce_gui_extra/juce_gui_extra.h>

#if JUCE_LINUX
#include <X11/Xlib.h>
#endif

#if JUCE_LINUX
namespace
{
// The window the plug-in created inside the host's embedding window.
Window findPluginWindow (Display* display, juce::AudioProcessorEditor& editor)
{
    for (auto* child : editor.getChildren())
        if (auto* embedding = dynamic_cast<juce::XEmbedComponent*> (child))
        {
            // XQueryTree lists children in stacking order, bottom first, so the last one is the
            // topmost.
            Window root = 0, parent = 0, *children = nullptr;
            unsigned int count = 0;
            if (XQueryTree (display, (Window) embedding->getHostWindowID(), &root, &parent, &children, &count) == 0)
                return 0;
            // Zero when the host window has no child yet.
            const Window found = count > 0 ? children[count - 1] : 0;
            if (children != nullptr)
                XFree (children);
            return found;
        }
    return 0;
}
} // namespace

bool clickInPluginWindow (juce::AudioProcessorEditor& editor, juce::Point<int> position)
{
    // Opened and closed on each call.
    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return false;

    const Window window = findPluginWindow (display, editor);
    bool sent = false;
    if (window != 0)
    {
        Window child = 0;
        int rootX = 0, rootY = 0;
        XTranslateCoordinates (display, window, DefaultRootWindow (display), position.x, position.y, &rootX, &rootY, &child);

        // Sent to the clients that listen for button events on the window: the plug-in's own
        // connection to the display, which is how a real click reaches it too.
        for (const int type : { ButtonPress, ButtonRelease })
        {
            XEvent event {};
            event.xbutton.type = type;
            event.xbutton.display = display;
            event.xbutton.window = window;
            event.xbutton.root = DefaultRootWindow (display);
            event.xbutton.time = CurrentTime;
            event.xbutton.x = position.x;
            event.xbutton.y = position.y;
            event.xbutton.x_root = rootX;
            event.xbutton.y_root = rootY;
            // The state field holds the buttons down before the event: none for the press, button
            // 1 for the release.
            event.xbutton.state = type == ButtonPress ? 0u : (unsigned int) Button1Mask;
            event.xbutton.button = Button1;
            event.xbutton.same_screen = True;
            // A zero return means the event could not be sent, and then the release is skipped.
            sent = XSendEvent (display, window, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &event) != 0;
            if (! sent)
                break;
        }
        // Waits until the server has handled both events before the connection closes.
        XSync (display, False);
    }

    XCloseDisplay (display);
    return sent;
}
#else
bool clickInPluginWindow (juce::AudioProcessorEditor&, juce::Point<int>)
{
    return false;
}
#endif
