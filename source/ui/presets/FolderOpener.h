#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

// Shows a folder in the system's file manager.
//
// On Linux, JUCE's File::startAsProcess hands the path to "/bin/sh -c" inside double quotes, so a
// folder named with a quote, "$(...)" or ";" could run commands. Here the launcher is started
// directly with the path as its one argument, and no shell ever sees the path. Elsewhere the
// system call that JUCE uses takes the path as data already.
class FolderOpener
{
public:
    // The launcher on Linux: the desktop's opener, looked up on PATH.
    static constexpr const char* kDefaultLinuxLauncher = "xdg-open";

    // A launcher other than the default is for tests: any program that takes the path as its
    // only argument. It is used on every platform.
    explicit FolderOpener (juce::String launcherToUse = {});
    ~FolderOpener();

    // Tests put a recording program in place of the desktop's opener.
    void setLauncher (const juce::String& program) { launcher = program; }

    // The argument list handed to the launcher: the launcher itself, then the path unchanged.
    juce::StringArray argumentsFor (const juce::File& folder) const;

    // Starts the launcher without waiting for it. Returns false when it could not be started.
    bool open (const juce::File& folder);

    // Collects launchers that have finished, so they leave no zombie processes behind.
    void reapFinished();

    // Launchers started and not yet seen to finish.
    int getNumRunning();

private:
    juce::String launcher;
    std::vector<std::unique_ptr<juce::ChildProcess>> running;

    JUCE_DECLARE_NON_COPYABLE (FolderOpener)
};
