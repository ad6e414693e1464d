/*
 * Checks that FolderOpener starts its launcher with the folder as one argument and never through a
 * shell, and that xdg-open is the launcher by default. A shell script takes the launcher's place
 * and records what it was given.
 */
#include "support/UniqueTemporaryFolder.h"
#include "support/Waiting.h"
#include "ui/presets/FolderOpener.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

namespace
{
// A stand-in for the desktop's opener that writes how many arguments it got and the first one.
juce::File writeRecordingLauncher (const juce::File& folder, const juce::File& record)
{
    const auto launcher = folder.getChildFile ("fake-opener");
    // The script writes its argument count, a newline and its first argument into the record file,
    // so the file's content shows exactly what the launcher received.
    launcher.replaceWithText ("#!/bin/sh\nprintf '%s\\n%s' \"$#\" \"$1\" > '" + record.getFullPathName() + "'\n", false, false, "\n");
    launcher.setExecutePermission (true);
    return launcher;
}

bool waitUntilFinished (FolderOpener& opener)
{
    // True once the opener has no launched process still running; false if waitUntil gives up
    // first.
    return waitUntil ([&] { return opener.getNumRunning() == 0; });
}
} // namespace

TEST (FolderOpener, HandsTheFolderToTheLauncherAsOneArgumentWithoutAShell)
{
    const auto root = createUniqueTemporaryFolder ("zem-folder-opener");
    const auto record = root.getChildFile ("record");
    const auto launcher = writeRecordingLauncher (root, record);

    // Each of these would run "touch" if a shell read the path.
    const juce::String hostileName ("it's \"my\" presets; touch pwned1 $(touch pwned2) `touch pwned3` | touch pwned4 & x");
    const auto folder = root.getChildFile (hostileName);
    ASSERT_TRUE (folder.createDirectory());

    const auto previousWorkingFolder = juce::File::getCurrentWorkingDirectory();
    // The working folder becomes root so that any touch a shell might run would create its pwned
    // file where the checks below look; it is restored before those checks.
    root.setAsCurrentWorkingDirectory();

    FolderOpener opener (launcher.getFullPathName());
    // The argument list is the launcher's path followed by the folder's path, with nothing quoted
    // or escaped.
    EXPECT_EQ (opener.argumentsFor (folder), juce::StringArray (launcher.getFullPathName(), folder.getFullPathName()));
    ASSERT_TRUE (opener.open (folder));
    EXPECT_TRUE (waitUntilFinished (opener));

    previousWorkingFolder.setAsCurrentWorkingDirectory();

    // The "1" proves exactly one argument arrived; the second line proves the path arrived with
    // all its quotes, semicolons, dollar signs, backticks, bars and ampersands.
    EXPECT_EQ (record.loadFileAsString(), "1\n" + folder.getFullPathName());
    for (const auto* pwned : { "pwned1", "pwned2", "pwned3", "pwned4" })
        EXPECT_FALSE (root.getChildFile (pwned).exists()) << pwned;

    root.deleteRecursively();
}

TEST (FolderOpener, UsesTheDesktopOpenerByDefault)
{
    const FolderOpener opener;
    const juce::File folder ("/tmp/a b");
    // The space in "/tmp/a b" stays inside one argument here too.
    EXPECT_EQ (opener.argumentsFor (folder), juce::StringArray ("xdg-open", "/tmp/a b"));
}
