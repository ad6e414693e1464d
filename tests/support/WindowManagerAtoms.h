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
//
// One server shared by parallel test processes resets whenever its last client leaves, and a
// connection made in the same moment can land in the server generation that is about to be reset:
// its atoms vanish with it and the process's later connections find none. So the atoms are looked
// up again from a second connection, made after the first one's replies came back and therefore
// to the server as it now is, and the whole step is repeated when they are missing there.
inline void createWindowManagerAtoms()
{
#if defined(__linux__)
    using OpenDisplay = void* (*) (const char*);
    using CloseDisplay = int (*) (void*);
    using InternAtom = unsigned long (*) (void*, const char*, int);

    void* x11 = dlopen ("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (x11 == nullptr)
        return;
    auto openDisplay = reinterpret_cast<OpenDisplay> (dlsym (x11, "XOpenDisplay"));
    auto closeDisplay = reinterpret_cast<CloseDisplay> (dlsym (x11, "XCloseDisplay"));
    auto internAtom = reinterpret_cast<InternAtom> (dlsym (x11, "XInternAtom"));
    if (openDisplay == nullptr || closeDisplay == nullptr || internAtom == nullptr)
        return;

    static const std::initializer_list<const char*> names {
        "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE", "WM_STATE",
        "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_COMBO", "_NET_WM_STATE",
        "_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_ABOVE"
    };

    // Kept open for the whole run; a connection lost to a reset is left as it is (closing it
    // would only report the loss).
    static void* keeper = nullptr;
    for (int attempt = 0; attempt < 10; ++attempt)
    {
        keeper = openDisplay (nullptr);
        if (keeper == nullptr)
            return; // no display: the tests that need one say so themselves
        for (const char* name : names)
            internAtom (keeper, name, 0);

        void* check = openDisplay (nullptr);
        if (check == nullptr)
            return;
        bool allThere = true;
        for (const char* name : names)
            allThere = allThere && internAtom (check, name, 1) != 0;
        closeDisplay (check);
        if (allThere)
            return;
    }
#endif
}
