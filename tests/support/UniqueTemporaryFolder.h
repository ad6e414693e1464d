#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <string>

// Creates a new, empty folder under the system's temporary folder whose name no other process
// can take at the same time. ctest runs test processes in parallel, and a name that is merely
// "not existing yet" can be picked by two of them at once, after which one deletes the other's
// files; mkdtemp makes the choice and the creation one atomic step.
inline juce::File createUniqueTemporaryFolder (const juce::String& prefix)
{
    const auto base = juce::File::getSpecialLocation (juce::File::tempDirectory);
    base.createDirectory();
    std::string pattern = base.getChildFile (prefix + "-XXXXXX").getFullPathName().toStdString();
    if (mkdtemp (pattern.data()) == nullptr)
        return {};
    return juce::File (juce::String (pattern));
}
