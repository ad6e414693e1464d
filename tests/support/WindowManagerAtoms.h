#pragma once

#if defined(__linux__)
#include <dlfcn.h>
#endif
#include <initializer_list>

// JUCE's X11 windows set properties named by atoms that a window manager creates, and it looks
// them up without creating them; on a bare X server (Xvfb, no window manager) the lookup gives
// atom 0 and the first window aborts the process with BadAtom. Creating those atoms up front makes
// the test server look like a desktop. The connection stays open for the whole run, so the server
// cannot reset and forget them.
inline void createWindowManagerAtoms()
{
#if defined(__linux__)
    using OpenDisplay = void* (*) (const char*);
    using InternAtom = unsigned long (*) (void*, const char*, int);

    void* x11 = dlopen ("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (x11 == nullptr)
        return;
    auto openDisplay = reinterpret_cast<OpenDisplay> (dlsym (x11, "XOpenDisplay"));
    auto internAtom = reinterpret_cast<InternAtom> (dlsym (x11, "XInternAtom"));
    if (openDisplay == nullptr || internAtom == nullptr)
        return;
    static void* const display = openDisplay (nullptr);
    if (display == nullptr)
        return; // no display: the tests that need one say so themselves

    for (const char* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE", "WM_STATE",
                              "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_COMBO", "_NET_WM_STATE",
                              "_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_ABOVE" })
        internAtom (display, name, 0);
#endif
}
