// Asks DXGI what JUCE's Windows windows rely on to repaint: the display adapters, their outputs,
// which monitor each output shows, whether that is the monitor a window stands on, and what
// WaitForVBlank answers there. A diagnosis, not part of the build:
//
//   x86_64-w64-mingw32-g++-posix -O1 -o vblank-probe.exe tools/windows/vblank-probe.cpp -ldxgi -luser32 -lgdi32 -static
//   wine vblank-probe.exe
//
// Wine 8.0 (Debian 12) on Xvfb finds one adapter whose one output shows the window's monitor, and
// its WaitForVBlank returns E_NOTIMPL (0x80004001) at once, every time. JUCE 7.0.5 then never
// carries out a window's repaints (see source/ui/editor/RepaintWithoutVBlank.h); on Windows the
// call waits for the next blank, about 16.7 ms at 60 Hz.
#include <windows.h>
#include <dxgi.h>

#include <chrono>
#include <cstdio>

int main()
{
    HWND window = CreateWindowExW (0, L"STATIC", L"probe", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100,
                                   nullptr, nullptr, GetModuleHandleW (nullptr), nullptr);
    HMONITOR windowMonitor = MonitorFromWindow (window, MONITOR_DEFAULTTONULL);
    std::printf ("window's monitor: %p\n", (void*) windowMonitor);

    IDXGIFactory* factory = nullptr;
    HRESULT created = CreateDXGIFactory (__uuidof (IDXGIFactory), (void**) &factory);
    std::printf ("CreateDXGIFactory: 0x%08lx\n", (unsigned long) created);
    if (FAILED (created))
        return 1;

    int matching = 0;
    IDXGIAdapter* adapter = nullptr;
    for (UINT a = 0; factory->EnumAdapters (a, &adapter) != DXGI_ERROR_NOT_FOUND; ++a)
    {
        DXGI_ADAPTER_DESC adapterDesc {};
        adapter->GetDesc (&adapterDesc);
        std::printf ("adapter %u: %ls\n", a, adapterDesc.Description);
        IDXGIOutput* output = nullptr;
        for (UINT o = 0; adapter->EnumOutputs (o, &output) != DXGI_ERROR_NOT_FOUND; ++o)
        {
            DXGI_OUTPUT_DESC desc {};
            output->GetDesc (&desc);
            const bool same = desc.AttachedToDesktop && desc.Monitor == windowMonitor;
            matching += same ? 1 : 0;
            std::printf ("  output %u: %ls, attached %d, monitor %p%s\n", o, desc.DeviceName, (int) desc.AttachedToDesktop,
                         (void*) desc.Monitor, same ? " (the window's)" : "");
            for (int i = 0; i < 5; ++i)
            {
                const auto start = std::chrono::steady_clock::now();
                const HRESULT waited = output->WaitForVBlank();
                const auto ms = std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
                std::printf ("    WaitForVBlank: 0x%08lx after %.2f ms\n", (unsigned long) waited, ms);
            }
            output->Release();
        }
        adapter->Release();
    }
    factory->Release();
    std::printf ("outputs showing the window's monitor: %d\n", matching);
    DestroyWindow (window);
    return 0;
}
