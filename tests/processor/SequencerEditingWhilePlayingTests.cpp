/*
 * Edits the sequencer editor on this thread while a second thread renders 128-sample blocks from
 * the same processor. It then checks that no rendered sample was non-finite. After one more block,
 * the pattern's viewed steps must match the steps it plays.
 */
#include "ProcessorTestRig.h"

#include "engine/arpseq/ArpSeqController.h"
#include "engine/notes/VoiceController.h"
#include "engine/synth/SynthEngine.h"
#include "params/SharedConstants.h"
#include "ui/editor/SequencerEdits.h"
#include "ui/editor/ZemSequencer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

// The sequencer editor works on the message thread while the host's audio thread plays the
// pattern: every bar drag, state click and menu action goes through the pattern's hand-over. Run
// under ThreadSanitizer too, where a plain write of what the player reads shows as a race.
TEST (SequencerEditorThreads, EditingStepsWhileBlocksAreProcessedKeepsTheOutputFinite)
{
    ProcessorTestRig rig (48000.0, 128);
    rig.setParameter (ParameterIds::seqenabled, 1.0f);
    // Sync is off, so stepping needs neither transport nor MIDI clock; the tempo parameter is set
    // to its top normalised value.
    rig.setParameter (ParameterIds::arpseqsyncenabled, 0.0f);
    auto* tempo = rig.core->getParams().getParameter (ParameterIds::arpseqtempo);
    tempo->setValueNotifyingHost (1.0f);

    auto& pattern = rig.core->getSynthEngine().getVoiceController().getArpSeq().getPattern();
    ZemSequencer sequencer (pattern, *rig.core);
    sequencer.setBounds (0, 0, 588, 150);
    auto& steps = *sequencer.stepsView;

    std::atomic<bool> stop { false }, allFinite { true };
    std::atomic<int> blocks { 0 };
    std::thread audio ([&] {
        juce::MidiBuffer held;
        // A single note-on in the first block, never released, keeps the pattern playing for the
        // whole run.
        held.addEvent (juce::MidiMessage::noteOn (1, 48, (juce::uint8) 100), 0);
        for (int block = 0; ! stop.load(); ++block)
        {
            const auto output = rig.render (128, block == 0 ? held : juce::MidiBuffer());
            for (int channel = 0; channel < output.getNumChannels(); ++channel)
                for (int i = 0; i < output.getNumSamples(); ++i)
                    if (! std::isfinite (output.getSample (channel, i)))
                        allFinite = false;
            ++blocks;
        }
    });

    // A fixed seed makes the sequence of edits repeatable from run to run.
    juce::Random random (0x5eed);
    // Rounds cycle through these 17 ids, so each one comes up about 300 / 17 ≈ 17 times.
    const int menuIds[] { 1, 2, 3, 4, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 0 };
    for (int round = 0; round < 300; ++round)
    {
        auto& view = steps.views[(size_t) (round % ZemSequencerSteps::kViews)];
        view.velocitySlider.setValue (random.nextDouble(), juce::sendNotificationSync);
        view.noteSlider.setValue (random.nextDouble(), juce::sendNotificationSync);
        view.performMenuAction (menuIds[round % (int) std::size (menuIds)], random);
        if (round % 10 == 0)
            pattern.setNumberOfSteps (1 + random.nextInt (96));
        if (round % 25 == 0)
            steps.setEditLength (round % 50 == 0);
        steps.currentPage = round % ZemSequencerSteps::kPages;
        steps.updatePage (true);
        // The timer callback is called by hand because no message loop runs here.
        steps.timerCallback();
    }
    // At least 50 blocks must play before stopping, so audio overlaps edits even if the 300 rounds
    // finish first.
    while (blocks.load() < 50)
        std::this_thread::yield();
    stop = true;
    audio.join();

    EXPECT_TRUE (allFinite.load());
    // Everything handed over is what plays once served.
    rig.render (128);
    const auto& viewed = pattern.getSteps();
    for (int i = 0; i < SeqPattern::kMaxSteps; ++i)
    {
        EXPECT_EQ (viewed[(size_t) i].noteOffset, pattern.step (i).noteOffset) << i;
        EXPECT_EQ (viewed[(size_t) i].velocity, pattern.step (i).velocity) << i;
    }
}
