#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// What a user sees of the plug-in's editor, read back from the screen: a plug-in's window lives in
// its own DLL, so the host cannot render it as a component and takes the pixels the window shows.
namespace EditorPicture
{
// The client area of the editor's top-level window as the screen shows it; invalid when the
// editor has no window or the screen cannot be read.
juce::Image capture (juce::Component& editorOnDesktop);

struct Finding
{
    bool present = false;
    juce::String what; // what was looked for, and what was missing
};

// Looks for what the editor draws only once its timers have run and its fonts work: the preset
// name on the display, the tuning on the status line, and in each of the sequencer's 16 steps its
// number and its velocity bar.
// The picture may be of any editor scale; places are taken on the editor's unscaled canvas.
std::vector<Finding> lookAt (const juce::Image& picture);
} // namespace EditorPicture
