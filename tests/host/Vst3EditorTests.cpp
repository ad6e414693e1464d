// The editor as a host opens it: through the VST3 interface, in a window of its own, while the
// host's audio thread keeps processing blocks.
#include "HostAudioThread.h"
#include "HostedPlugin.h"
#include "support/Waiting.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
void runMessageLoop (int milliseconds) { juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds); }
} // namespace

TEST (Vst3Editor, OpensResizesAndClosesWhileAudioRuns)
{
    auto plugin = HostedPlugin::load (48000.0, 256);
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (plugin->hasEditor());

    HostAudioThread audio (*plugin, 256, std::chrono::microseconds (500), heldChord (200));
    for (int round = 0; round < 4; ++round)
    {
        SCOPED_TRACE ("round " + std::to_string (round));
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        // Whatever scale an earlier run left in the settings, the window shows one of the canvases.
        const double aspect = (double) editor->getWidth() / editor->getHeight();
        EXPECT_TRUE (std::abs (aspect - 1192.0 / 556.0) < 0.02 || std::abs (aspect - 1192.0 / 722.0) < 0.02)
            << editor->getWidth() << " x " << editor->getHeight();

        const int blocksBeforeOpening = audio.blocks();
        editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar | juce::ComponentPeer::windowIsResizable);
        editor->setVisible (true);
        runMessageLoop (200);

        for (const auto size : { juce::Point<int> (900, 420), juce::Point<int> (1600, 760), juce::Point<int> (1192, 556) })
        {
            editor->setSize (size.x, size.y);
            runMessageLoop (150); // past the editor's delayed re-scale
            EXPECT_GT (editor->getWidth(), 0);
            EXPECT_GT (editor->getHeight(), 0);
        }
        // The audio thread plays on while the window shows (however slowly a loaded machine lets it).
        waitUntil ([&] { return audio.blocks() > blocksBeforeOpening + 30; });
        EXPECT_GT (audio.blocks(), blocksBeforeOpening + 30) << "audio stopped while the editor was open";
        closeEditor (editor); // the host closes the window
        runMessageLoop (100);
    }

    const int blocksWhileEditing = audio.blocks();
    runMessageLoop (100);
    audio.stop();
    EXPECT_GT (blocksWhileEditing, 100) << "audio kept running while the editor opened and closed";
    EXPECT_TRUE (audio.allFinite());
}
