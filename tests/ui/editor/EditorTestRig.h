#pragma once

#include "processor/ZemCore.h"
#include "processor/settings/ZemProperties.h"
#include "support/TemporaryHome.h"
#include "support/Waiting.h"
#include "ui/editor/ZemComponent.h"
#include "ui/editor/ZemScalableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// A processor in a temporary home (so the editor's settings never touch the machine's), with
// settings written before the editor opens.
struct EditorTestRig
{
    ScopedTemporaryHome home; // first: constructed before the processor, destroyed after it
    std::unique_ptr<ZemCore> core = std::make_unique<ZemCore>();
    std::unique_ptr<ZemComponent> editor;

    ~EditorTestRig()
    {
        editor.reset();
        core.reset();
    }

    ZemPropertiesBase& settings() { return core->getProperties(); }

    ZemComponent& open()
    {
        editor = std::make_unique<ZemComponent> (*core);
        return *editor;
    }

    ZemScalableComponent& panel() { return editor->getMainPanel(); }

    static void runMessageLoop (int milliseconds) { juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds); }

    // Runs the message loop until `done` holds or `timeoutMs` has passed: what the editor shows
    // arrives through its timers, which a loaded machine can hold up for seconds (support/Waiting.h).
    template <typename Condition>
    static bool runMessageLoopUntil (Condition done, int timeoutMs = kWaitDeadlineMs)
    {
        return waitUntil (done, timeoutMs);
    }

    // Writes every parameter's value into the host tree now, with the parameters' undo manager, as
    // the tree's own timer does when it comes round (later on a loaded machine).
    void flushParametersToTree() { core->getParams().treeState->copyState(); }

    juce::RangedAudioParameter& parameter (const juce::String& id) { return *core->getParams().getParameter (id); }
    float plainValue (const juce::String& id) { return parameter (id).convertFrom0to1 (parameter (id).getValue()); }
};
