#include "ui/presets/FolderOpener.h"

#include <algorithm>

FolderOpener::FolderOpener (juce::String launcherToUse) : launcher (std::move (launcherToUse)) {}

FolderOpener::~FolderOpener() { reapFinished(); }

juce::StringArray FolderOpener::argumentsFor (const juce::File& folder) const
{
    return { launcher.isNotEmpty() ? launcher : juce::String (kDefaultLinuxLauncher), folder.getFullPathName() };
}

bool FolderOpener::open (const juce::File& folder)
{
    reapFinished();

   #if ! JUCE_LINUX && ! JUCE_BSD
    if (launcher.isEmpty())
        return folder.startAsProcess();
   #endif

    auto process = std::make_unique<juce::ChildProcess>();
    // No output wanted: with no stream flags the launcher writes to /dev/null and never blocks on
    // a pipe nobody reads.
    if (! process->start (argumentsFor (folder), 0))
        return false;

    running.push_back (std::move (process));
    return true;
}

void FolderOpener::reapFinished()
{
    // isRunning collects the exit status of a finished process.
    running.erase (std::remove_if (running.begin(), running.end(), [] (const auto& p) { return ! p->isRunning(); }),
                   running.end());
}

int FolderOpener::getNumRunning()
{
    reapFinished();
    return (int) running.size();
}
