// The preset browser as a user meets it in a host: the editor opened through the VST3 interface
// while audio plays, the browser button clicked, and the window closed while the browser is still
// reading a large presets folder.
#include "HostAudioThread.h"
#include "HostedPlugin.h"
#include "support/PresetFixtures.h"
#include "support/TemporaryHome.h"
#include "support/Waiting.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <mutex>
#include <streambuf>
#include <thread>

#if JUCE_LINUX
#include <sys/inotify.h>
#include <unistd.h>
#endif

namespace
{
constexpr int kNumPresets = 5000;

// The main panel's canvas is 1192 wide; the browser button sits at (771, 14, 24, 26) on it.
constexpr double kCanvasWidth = 1192.0;
const juce::Point<double> browserButtonCentre { 783.0, 27.0 };

void runMessageLoop (int milliseconds) { juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds); }

// Fails the run (abort) when a step does not return within its time, so that a hang shows as a
// failure with its cause named instead of stalling the test until ctest gives up.
class Watchdog
{
public:
    Watchdog (std::chrono::milliseconds limit, const char* stepName)
        : thread ([this, limit, stepName]
                  {
                      std::unique_lock<std::mutex> lock (mutex);
                      if (! finished.wait_for (lock, limit, [this] { return done; }))
                      {
                          std::fprintf (stderr, "HANG: %s did not return within %d s\n", stepName, (int) (limit.count() / 1000));
                          std::fflush (stderr);
                          std::abort();
                      }
                  })
    {
    }

    ~Watchdog()
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            done = true;
        }
        finished.notify_all();
        thread.join();
    }

private:
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::thread thread; // last: it waits on the members above
};

// JUCE reports a failed assertion as a line "JUCE Assertion failure in <file>:<line>" on std::cerr
// in builds that log their assertions (the sanitizer builds; a plain release build compiles them
// out). The plug-in shares the process's C++ runtime and so its std::cerr, so its reports come
// through here too. Everything is passed on to the real stream; the report lines are kept.
class AssertionWatch : private std::streambuf
{
public:
    AssertionWatch() : original (std::cerr.rdbuf (this)) {}
    ~AssertionWatch() override { std::cerr.rdbuf (original); }

    juce::StringArray reports() const
    {
        const std::lock_guard<std::mutex> lock (mutex);
        juce::StringArray lines;
        lines.addLines (juce::String (text));
        lines.removeEmptyStrings();
        juce::StringArray found;
        for (const auto& line : lines)
            if (line.contains ("JUCE Assertion failure"))
                found.add (line);
        return found;
    }

private:
    // Any thread may write, the scan's and the audio thread's included.
    std::streamsize xsputn (const char* s, std::streamsize n) override
    {
        const std::lock_guard<std::mutex> lock (mutex);
        text.append (s, (size_t) n);
        return original->sputn (s, n);
    }

    int_type overflow (int_type c) override
    {
        if (traits_type::eq_int_type (c, traits_type::eof()))
            return traits_type::not_eof (c);
        const std::lock_guard<std::mutex> lock (mutex);
        text.push_back (traits_type::to_char_type (c));
        return original->sputc (traits_type::to_char_type (c));
    }

    int sync() override { return original->pubsync(); }

    mutable std::mutex mutex;
    std::string text;
    std::streambuf* const original;
};

#if JUCE_LINUX
// What the plug-in opens in the presets folder, as the kernel's file notifications tell it: the
// folder itself opened (a listing of it) and preset files opened (each read once by a scan). It
// watches from outside, so the plug-in needs nothing for the test's sake.
class PresetFolderOpens
{
public:
    explicit PresetFolderOpens (const juce::File& presetsFolder) : fd (inotify_init1 (IN_NONBLOCK | IN_CLOEXEC))
    {
        rootWatch = watch (presetsFolder);
        for (const auto& entry : juce::RangedDirectoryIterator (presetsFolder, true, "*", juce::File::findDirectories))
            watch (entry.getFile());
    }

    ~PresetFolderOpens()
    {
        if (fd >= 0)
            close (fd);
    }

    bool isWatching() const noexcept { return fd >= 0 && rootWatch >= 0 && ! missedSome; }

    // Takes in the notifications that arrived since the last call.
    void update()
    {
        alignas (inotify_event) char buffer[64 * 1024];
        for (;;)
        {
            const auto length = read (fd, buffer, sizeof (buffer));
            if (length <= 0)
                return;
            for (ssize_t offset = 0; offset < length;)
            {
                const auto* event = reinterpret_cast<const inotify_event*> (buffer + offset);
                if ((event->mask & IN_Q_OVERFLOW) != 0)
                    missedSome = true;
                else if ((event->mask & IN_ISDIR) == 0)
                    ++filesOpened;
                else if (event->wd == rootWatch && event->len == 0)
                    ++listings;
                offset += (ssize_t) (sizeof (inotify_event) + event->len);
            }
        }
    }

    // Forgets what was counted, after taking in what is pending.
    void restart()
    {
        update();
        filesOpened = 0;
        listings = 0;
    }

    int filesOpened = 0;
    int listings = 0;

private:
    int watch (const juce::File& folder)
    {
        const int wd = inotify_add_watch (fd, folder.getFullPathName().toRawUTF8(), IN_OPEN);
        if (wd < 0)
            missedSome = true; // out of watches
        return wd;
    }

    const int fd;
    int rootWatch = -1;
    bool missedSome = false; // a folder could not be watched, or notifications were lost
};

// Runs the message loop, taking in the notifications, until the condition holds; gives up after a
// while so that a fault fails the test instead of hanging it.
bool runUntil (PresetFolderOpens& opens, const std::function<bool()>& condition)
{
    const auto giveUp = juce::Time::getMillisecondCounter() + (juce::uint32) kWaitDeadlineMs;
    for (;;)
    {
        opens.update();
        if (condition())
            return true;
        if (juce::Time::getMillisecondCounter() > giveUp)
            return false;
        runMessageLoop (1);
    }
}
#endif
} // namespace

#if JUCE_LINUX
TEST (Vst3PresetBrowser, EditorClosesAtAnyMomentOfAScanOf5000Presets)
{
    // A home of the test's own, so the presets folder is the plug-in's fallback below the user's
    // configuration folder, filled before the plug-in is loaded (a folder with subfolders gets no
    // factory presets).
    ScopedTemporaryHome home;
    const auto presets = home.configHome().getChildFile ("Brasko").getChildFile ("ZEM-Grumblor").getChildFile ("presets");
    writeLargeBank (presets, kNumPresets);

    PresetFolderOpens opens (presets);
    ASSERT_TRUE (opens.isWatching());

    AssertionWatch assertions;
    auto plugin = HostedPlugin::load (48000.0, 256);
    ASSERT_NE (plugin, nullptr);
    HostAudioThread audio (*plugin, 256, std::chrono::microseconds (500), heldChord (200));

    // Closing at these moments: while the folder is being listed, as the first preset is read,
    // fifty presets in, and with a fifth of the bank read.
    struct Moment
    {
        const char* name;
        std::function<bool (const PresetFolderOpens&)> reached;
    };
    const Moment moments[] {
        { "while listing", [] (const PresetFolderOpens& o) { return o.listings > 0; } },
        { "at the first preset", [] (const PresetFolderOpens& o) { return o.filesOpened > 0; } },
        { "fifty presets in", [] (const PresetFolderOpens& o) { return o.filesOpened >= 50; } },
        { "a fifth read", [] (const PresetFolderOpens& o) { return o.filesOpened >= kNumPresets / 5; } },
    };

    for (const auto& moment : moments)
    {
        SCOPED_TRACE (moment.name);
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        const int blocksBeforeOpening = audio.blocks();
        editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar | juce::ComponentPeer::windowIsResizable);
        editor->setVisible (true);
        runMessageLoop (200);
        // The audio thread plays on while the window shows (however slowly a loaded machine lets it).
        waitUntil ([&] { return audio.blocks() > blocksBeforeOpening + 30; });

        opens.restart();
        const double scale = editor->getWidth() / kCanvasWidth;
        ASSERT_TRUE (clickInPluginWindow (*editor, (browserButtonCentre * scale).roundToInt()));
        ASSERT_TRUE (runUntil (opens, [&] { return moment.reached (opens); }))
            << "the browser's scan never started: " << opens.listings << " listings, " << opens.filesOpened << " presets read";
        ASSERT_LT (opens.filesOpened, kNumPresets) << "the scan finished before the editor was closed";

        {
            const Watchdog watchdog (std::chrono::milliseconds (kWaitDeadlineMs), "closing the editor during a preset scan");
            closeEditor (editor);
        }

        // The editor waited for the scan's job and the job stopped early: no preset is read once
        // the window is gone.
        opens.update();
        const int readWhileOpen = opens.filesOpened;
        EXPECT_LT (readWhileOpen, kNumPresets) << "the scan was not cancelled";
        runMessageLoop (100);
        opens.update();
        EXPECT_EQ (opens.filesOpened, readWhileOpen) << "presets were read after the editor was closed";
        EXPECT_TRUE (opens.isWatching()) << "file notifications were lost, so the counts are too low";
    }

    const int blocksWhileBrowsing = audio.blocks();
    audio.stop();
    EXPECT_GT (blocksWhileBrowsing, 100) << "audio kept running while the editor opened and closed";
    EXPECT_TRUE (audio.allFinite());
    EXPECT_TRUE (assertions.reports().isEmpty()) << assertions.reports().joinIntoString ("\n");

    const int reportsBeforeUnload = assertions.reports().size();
    {
        const Watchdog watchdog (std::chrono::milliseconds (kWaitDeadlineMs), "unloading the plug-in");
        plugin.reset();
        runMessageLoop (50);
    }

    // Once its last editor has closed, JUCE 7.0.5's Linux VST3 client hands the plug-in's messages
    // back to a thread of its own, yet shuts the plug-in's JUCE down on the host's thread that
    // releases it: whatever the shutdown still has to undo on the message thread (a running timer,
    // the default look and feel) fails the framework's message-thread checks there. The editor
    // leaves nothing of the kind behind, so no assertion may come while unloading.
    const auto reports = assertions.reports();
    for (int i = reportsBeforeUnload; i < reports.size(); ++i)
        ADD_FAILURE() << reports[i];
}
#endif
