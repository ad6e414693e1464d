#include "ui/controls/ZemKeyboardComponent.h"

#include "engine/mpe/ZemMpeProcessor.h"
#include "processor/ProcessorTestRig.h"
#include "support/GuiHarness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

TEST (KeyboardStripLayout, PlacesKeysAndWheelsForTheCanvasAndForNarrowStrips)
{
    struct LayoutCase
    {
        int width;
        bool modulationWheel;
        float expectedKeyWidth;
        juce::Rectangle<int> expectedKeyboard;
        int expectedPitchX;
        int expectedModulationX;
    };
    const float canvasKey = 1192.0f / 33.0f; // 33 white keys of about 36.12 px
    const LayoutCase cases[] {
        { 1192, true, canvasKey, { 102, 2, 1082, 156 }, 10, 56 },
        { 1192, false, canvasKey, { 56, 2, 1128, 156 }, 10, 56 },
        { 932, true, 932.0f / 25.0f, { 104, 2, 820, 156 }, 10, 57 },
        { 36, false, 36.0f, { 56, 2, 0, 156 }, 10, 56 },
        { 20, false, 20.0f, { 40, 2, 0, 156 }, 10, 40 },
        { 0, true, 36.0f, { 102, 2, 0, 156 }, 10, 56 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.width << " px" << (c.modulationWheel ? " with" : " without") << " modulation wheel");
        const auto layout = KeyboardStripLayout::compute (c.width, 158, c.modulationWheel);
        EXPECT_FLOAT_EQ (layout.keyWidth, c.expectedKeyWidth);
        EXPECT_EQ (layout.keyboard, c.expectedKeyboard);
        EXPECT_EQ (layout.pitchWheel, juce::Rectangle<int> (c.expectedPitchX, 2, (int) c.expectedKeyWidth, 156));
        EXPECT_EQ (layout.modulationWheel.getX(), c.expectedModulationX);
        EXPECT_EQ (layout.modulationWheel.getWidth(), layout.pitchWheel.getWidth());
    }
}

namespace
{
// Processes the processor's blocks on a thread of its own, as a host's audio thread does, until
// stopped, and counts the note-ons and note-offs they send out. `hostMidi` fills each block's MIDI.
class CountingAudioThread
{
public:
    explicit CountingAudioThread (ZemCore& coreToPlay, std::function<void (juce::MidiBuffer&)> hostMidiToSend = {})
        : core (coreToPlay), hostMidi (std::move (hostMidiToSend)), thread ([this] { while (running.load()) processBlock(); })
    {
    }

    ~CountingAudioThread() { stop(); }

    void stop()
    {
        running = false;
        if (thread.joinable())
            thread.join();
    }

    // One block on the calling thread; once stopped, it takes what the editor queued meanwhile.
    void processBlock()
    {
        juce::AudioBuffer<float> buffer (2, 128);
        juce::MidiBuffer midi;
        if (hostMidi)
            hostMidi (midi);
        core.processBlock (buffer, midi);
        for (const auto metadata : midi)
        {
            const auto message = metadata.getMessage();
            noteOns += message.isNoteOn() ? 1 : 0;
            noteOffs += message.isNoteOff() ? 1 : 0;
        }
    }

    std::atomic<int> noteOns { 0 };
    std::atomic<int> noteOffs { 0 };

private:
    ZemCore& core;
    std::function<void (juce::MidiBuffer&)> hostMidi;
    std::atomic<bool> running { true };
    std::thread thread;
};

// The keyboards find the key under the mouse by hit-testing, which needs a window.
struct StripOnScreen
{
    explicit StripOnScreen (ZemKeyboardComponent& strip) : screen ((strip.setBounds (0, 0, 1192, 158), strip))
    {
        strip.timerCallback();
    }
    gui::OnScreen screen;
};

// Builds keyboard strips on screen one after another, as editors opened and closed in turn, and has
// each pressed `presses` times.
void pressStripsInTurn (ZemCore& core, int strips, int presses, const std::function<void (ZemKeyboardComponent&, int press)>& press)
{
    for (int s = 0; s < strips; ++s)
    {
        ZemKeyboardComponent strip (core, nullptr);
        const StripOnScreen screen (strip);
        for (int i = 0; i < presses; ++i)
            press (strip, i);
    }
}

struct StripFixture : testing::Test
{
    void setMpe (bool on)
    {
        rig.setParameter ("mpeEnabled", on ? 1.0f : 0.0f);
        rig.render (64); // the mode switch is carried out on the audio thread
        strip.timerCallback();
    }

    juce::Point<float> whiteKeyCentre (juce::KeyboardComponentBase& keyboard, int note)
    {
        return keyboard.getRectangleForKey (note).getCentre().withY ((float) keyboard.getHeight() * 0.8f);
    }

    bool echoedNoteOn (int note) const
    {
        for (const auto& echo : rig.echoed)
            if (echo.isOn && echo.noteNumber == note)
                return true;
        return false;
    }

    bool echoedNoteOff (int note) const
    {
        for (const auto& echo : rig.echoed)
            if (! echo.isOn && echo.noteNumber == note)
                return true;
        return false;
    }

    ProcessorTestRig rig;
    ZemKeyboardComponent strip { *rig.core, nullptr };
    StripOnScreen screen { (strip.modulationWheelSlider.setVisible (true), strip) };
};
} // namespace

TEST_F (StripFixture, BothKeyboardsShareBoundsAndKeyWidth)
{
    EXPECT_EQ (strip.midiKeyboard.getBounds(), juce::Rectangle<int> (102, 2, 1082, 156));
    EXPECT_EQ (strip.mpeKeyboard.getBounds(), strip.midiKeyboard.getBounds());
    EXPECT_FLOAT_EQ (strip.mpeKeyboard.getKeyWidth(), strip.midiKeyboard.getKeyWidth());
    EXPECT_EQ (strip.pitchWheelSlider.getBounds(), juce::Rectangle<int> (10, 2, 36, 156));
    EXPECT_EQ (strip.modulationWheelSlider.getBounds(), juce::Rectangle<int> (56, 2, 36, 156));
    EXPECT_EQ (strip.midiKeyboard.getLowestVisibleKey(), 36);
}

TEST_F (StripFixture, HidingTheModulationWheelWidensTheKeyboards)
{
    strip.modulationWheelSlider.setVisible (false);
    EXPECT_EQ (strip.midiKeyboard.getBounds(), juce::Rectangle<int> (56, 2, 1128, 156));
    strip.modulationWheelSlider.setVisible (true);
    EXPECT_EQ (strip.mpeKeyboard.getBounds(), juce::Rectangle<int> (102, 2, 1082, 156));
}

// No block is processed: the strip follows the mode asked for, as the MPE panel's "ON" does, even
// with the host stopped.
TEST_F (StripFixture, MpeModeSwapsTheKeyboardsAndDimsTheWheelsWithNoAudioRunning)
{
    EXPECT_TRUE (strip.midiKeyboard.isVisible());
    EXPECT_FALSE (strip.mpeKeyboard.isVisible());

    rig.setParameter ("mpeEnabled", 1.0f);
    strip.timerCallback();
    EXPECT_FALSE (strip.midiKeyboard.isVisible());
    EXPECT_TRUE (strip.mpeKeyboard.isVisible());
    EXPECT_TRUE (strip.pitchWheelSlider.mpeMode);
    EXPECT_TRUE (strip.modulationWheelSlider.mpeMode);

    rig.setParameter ("mpeEnabled", 0.0f);
    strip.timerCallback();
    EXPECT_TRUE (strip.midiKeyboard.isVisible());
    EXPECT_FALSE (strip.mpeKeyboard.isVisible());
    EXPECT_FALSE (strip.pitchWheelSlider.mpeMode);
}

TEST_F (StripFixture, PitchWheelSpringsBackModulationWheelStays)
{
    auto& tree = *rig.core->getParams().noHostTreeState;
    for (auto* wheel : { &strip.pitchWheelSlider, &strip.modulationWheelSlider })
    {
        gui::drag (*wheel, { 18.0f, 78.0f }, { 18.0f, 40.0f });
    }
    EXPECT_EQ (strip.pitchWheelSlider.getValue(), 0.5);
    // The spring-back notifies asynchronously.
    waitUntil ([&] { return tree.getParameter ("pitchwheel")->getValue() == 0.5f; });
    EXPECT_FLOAT_EQ (tree.getParameter ("pitchwheel")->getValue(), 0.5f);
    EXPECT_GT (tree.getParameter ("modulationwheel")->getValue(), 0.1f);
}

TEST_F (StripFixture, ClickOnMiddleCSoundsNote60InTheNextBlockOnEitherKeyboard)
{
    for (const bool mpe : { false, true })
    {
        SCOPED_TRACE (mpe ? "MPE keyboard" : "MIDI keyboard");
        setMpe (mpe);
        rig.echoed.clear();
        juce::KeyboardComponentBase& keyboard = mpe ? (juce::KeyboardComponentBase&) strip.mpeKeyboard
                                                    : (juce::KeyboardComponentBase&) strip.midiKeyboard;
        ASSERT_TRUE (keyboard.isVisible());

        const auto middleC = whiteKeyCentre (keyboard, 60);
        gui::mouseDown (keyboard, middleC);
        rig.render (64);
        EXPECT_TRUE (echoedNoteOn (60));

        gui::mouseUp (keyboard, middleC);
        rig.render (64);
        EXPECT_TRUE (echoedNoteOff (60));
    }
}

TEST_F (StripFixture, ClosingTheEditorMidPressReleasesTheNote)
{
    setMpe (true);
    {
        ZemKeyboardComponent second (*rig.core, nullptr);
        const StripOnScreen secondScreen (second);
        gui::mouseDown (second.mpeKeyboard, whiteKeyCentre (second.mpeKeyboard, 64));
        rig.render (64);
        EXPECT_TRUE (echoedNoteOn (64));
        second.removeFromDesktop(); // the host closes the window: no mouse-up ever comes
    }
    rig.render (64);
    EXPECT_TRUE (echoedNoteOff (64));
}

// Notes the host sends are shown on the MIDI keyboard (the audio thread records them, the keyboard
// polls), and only while they are held.
TEST_F (StripFixture, NotesFromTheHostAreShownWhileTheyAreHeld)
{
    const auto keyCentre = [this] (int note)
    {
        return (strip.midiKeyboard.getRectangleForKey (note).getCentre().withY ((float) strip.midiKeyboard.getHeight() * 0.8f)
                + strip.midiKeyboard.getPosition().toFloat())
            .toInt();
    };
    const auto heldLooksLikeReleased = [&]
    {
        strip.midiKeyboard.showHeldNotes();
        const auto shot = gui::render (strip);
        return shot.at (keyCentre (64)) == shot.at (keyCentre (65));
    };

    ASSERT_TRUE (heldLooksLikeReleased());

    juce::MidiBuffer on;
    on.addEvent (juce::MidiMessage::noteOn (3, 64, 0.8f), 10);
    rig.render (64, on);
    EXPECT_FALSE (heldLooksLikeReleased());

    juce::MidiBuffer off;
    off.addEvent (juce::MidiMessage::noteOff (3, 64), 10);
    rig.render (64, off);
    EXPECT_TRUE (heldLooksLikeReleased());
}

// An MPE note the host sends is drawn on the MPE keyboard with its bend (two semitones up, so over
// key 66) and its pressure (the outline ring grows with it), and goes away after its note-off.
TEST_F (StripFixture, MpeNotesFromTheHostAreDrawnWithTheirBendAndPressureWhileTheySound)
{
    setMpe (true);
    // The keyboard places its notes on a timer of its own, which a loaded machine holds up: a shot
    // is taken once it shows what `shows` looks for (or when the wait gives up, and the check fails).
    const auto showing = [this] (const std::function<bool (const gui::Shot&)>& shows)
    {
        gui::Shot shot;
        waitUntil ([&] {
            strip.followProcessorNotes();
            shot = gui::render (strip);
            return shows (shot);
        });
        return shot;
    };
    const auto keyCentreX = [this] (int note)
    {
        return juce::roundToInt (strip.mpeKeyboard.getRectangleForKey (note).getCentreX()) + strip.mpeKeyboard.getX();
    };
    // The columns of the keyboard's middle row where the two shots differ.
    const auto changedColumns = [this] (const gui::Shot& a, const gui::Shot& b)
    {
        juce::Range<int> columns;
        const auto keyboard = strip.mpeKeyboard.getBounds();
        for (int y = keyboard.getY(); y < keyboard.getBottom(); ++y)
            for (int x = keyboard.getX(); x < keyboard.getRight(); ++x)
                if (a.at (x, y) != b.at (x, y))
                    columns = columns.isEmpty() ? juce::Range<int> (x, x + 1) : columns.getUnionWith (juce::Range<int> (x, x + 1));
        return columns;
    };

    strip.followProcessorNotes();
    gui::runMessageLoop (120);
    const auto silent = gui::render (strip);
    const auto drawnOver = [&] (juce::Range<int> columns, int note) { return std::abs ((columns.getStart() + columns.getEnd()) / 2 - keyCentreX (note)) <= 3; };

    juce::MidiBuffer on;
    on.addEvent (juce::MidiMessage::pitchWheel (3, 8192 + 8192 * 2 / 48), 0);
    on.addEvent (juce::MidiMessage::noteOn (3, 64, (juce::uint8) 40), 1);
    on.addEvent (juce::MidiMessage::channelPressureChange (3, 20), 2);
    rig.render (64, on);
    const auto light = showing ([&] (const gui::Shot& shot) { const auto c = changedColumns (silent, shot); return ! c.isEmpty() && drawnOver (c, 66); });
    const auto lightColumns = changedColumns (silent, light);
    ASSERT_FALSE (lightColumns.isEmpty()) << "the host's note is not drawn";
    EXPECT_NEAR ((lightColumns.getStart() + lightColumns.getEnd()) / 2, keyCentreX (66), 3);

    juce::MidiBuffer press;
    press.addEvent (juce::MidiMessage::channelPressureChange (3, 127), 0);
    rig.render (64, press);
    const auto pressedColumns = changedColumns (silent, showing ([&] (const gui::Shot& shot) {
        const auto c = changedColumns (silent, shot);
        return c.getLength() > lightColumns.getLength() + 40 && drawnOver (c, 66);
    }));
    EXPECT_GT (pressedColumns.getLength(), lightColumns.getLength() + 40) << "pressure does not widen the ring";
    EXPECT_NEAR ((pressedColumns.getStart() + pressedColumns.getEnd()) / 2, keyCentreX (66), 3);

    juce::MidiBuffer off;
    off.addEvent (juce::MidiMessage::noteOff (3, 64), 0);
    rig.render (64, off);
    EXPECT_TRUE (changedColumns (silent, showing ([&] (const gui::Shot& shot) { return changedColumns (silent, shot).isEmpty(); })).isEmpty())
        << "the note is still drawn after its note-off";
}

// A note played with the mouse is drawn once: as played, not again when the processor's copy of it
// comes back; and its release is not undone by a copy taken before the processor saw it.
TEST_F (StripFixture, AnMpeNotePlayedWithTheMouseIsDrawnOnceAndEndsWithItsRelease)
{
    setMpe (true);
    auto& instrument = strip.getMpeInstrument();
    const auto key = whiteKeyCentre (strip.mpeKeyboard, 60);

    gui::mouseDown (strip.mpeKeyboard, key);
    EXPECT_EQ (instrument.getNumPlayingNotes(), 1);
    rig.render (64);
    strip.followProcessorNotes();
    EXPECT_EQ (instrument.getNumPlayingNotes(), 1);

    gui::mouseUp (strip.mpeKeyboard, key);
    strip.followProcessorNotes(); // the processor still holds it: no block ran since the release
    EXPECT_EQ (instrument.getNumPlayingNotes(), 0);
    rig.render (64);
    strip.followProcessorNotes();
    EXPECT_EQ (instrument.getNumPlayingNotes(), 0);
}

// Meant for the ThreadSanitizer job: the host's notes reach the keyboard state on another thread
// while the editor builds, plays and tears down MIDI keyboards. The audio thread must never call
// into a keyboard component, which the message thread may be constructing or destroying.
TEST (ZemKeyboardComponent, MidiKeyboardsComeAndGoWhileTheHostPlaysNotesOnAnotherThread)
{
    ProcessorTestRig rig (48000.0, 128);
    rig.render (128);

    // A note on and off in turn, one per block; once finishing, only the release of a held one.
    bool hostNoteHeld = false;
    std::atomic<bool> finishing { false };
    CountingAudioThread audio (*rig.core, [&] (juce::MidiBuffer& midi)
                               {
                                   if (finishing.load() && ! hostNoteHeld)
                                       return;
                                   midi.addEvent (hostNoteHeld ? juce::MidiMessage::noteOff (1, 72) : juce::MidiMessage::noteOn (1, 72, 0.8f), 5);
                                   hostNoteHeld = ! hostNoteHeld;
                               });

    constexpr int kStrips = 5;
    constexpr int kPressesPerStrip = 10;
    pressStripsInTurn (*rig.core, kStrips, kPressesPerStrip, [] (ZemKeyboardComponent& strip, int i)
                       {
                           ASSERT_TRUE (strip.midiKeyboard.isVisible());
                           const auto key = strip.midiKeyboard.getRectangleForKey (48 + i % 12).getCentre().withY (120.0f);
                           gui::mouseDown (strip.midiKeyboard, key);
                           juce::Thread::sleep (1);
                           gui::mouseUp (strip.midiKeyboard, key);
                           strip.midiKeyboard.showHeldNotes();
                       });

    audio.stop();
    finishing = true;
    audio.processBlock(); // the last host note and whatever the last strip played after the audio thread's last block

    EXPECT_GE (audio.noteOns.load(), kStrips * kPressesPerStrip);
    EXPECT_EQ (audio.noteOns.load(), audio.noteOffs.load());
}

// Meant for the ThreadSanitizer job: the audio thread publishes the MPE notes the host plays, with
// their expression, while the editor follows them, draws them and plays notes of its own. The
// notes cross only through the processor's published copy, which no thread locks.
TEST (ZemKeyboardComponent, MpeKeyboardFollowsTheHostsNotesWhileBlocksRunOnAnotherThread)
{
    ProcessorTestRig rig (48000.0, 128);
    rig.setParameter ("mpeEnabled", 1.0f);
    rig.render (128);

    // One note on each member channel in turn, bent and pressed while it sounds; once finishing,
    // only the release of a held one.
    int block = 0;
    int heldChannel = 0;
    std::atomic<bool> finishing { false };
    CountingAudioThread audio (*rig.core, [&] (juce::MidiBuffer& midi)
                               {
                                   const int channel = 2 + (block / 4) % 15;
                                   if (heldChannel != 0 && (channel != heldChannel || finishing.load()))
                                   {
                                       midi.addEvent (juce::MidiMessage::noteOff (heldChannel, 48 + heldChannel), 0);
                                       heldChannel = 0;
                                   }
                                   if (! finishing.load())
                                   {
                                       if (heldChannel == 0)
                                           midi.addEvent (juce::MidiMessage::noteOn (channel, 48 + channel, 0.8f), 1);
                                       midi.addEvent (juce::MidiMessage::pitchWheel (channel, 4096 + (block * 512) % 8192), 2);
                                       midi.addEvent (juce::MidiMessage::channelPressureChange (channel, (block * 8) % 128), 3);
                                       heldChannel = channel;
                                   }
                                   ++block;
                               });

    int followedHostNotes = 0;
    {
        ZemKeyboardComponent strip (*rig.core, nullptr);
        const StripOnScreen screen (strip);
        for (int i = 0; i < 200; ++i)
        {
            strip.followProcessorNotes();
            followedHostNotes += strip.getMpeInstrument().getNumPlayingNotes() > 0 ? 1 : 0;
            if (i % 20 == 0)
            {
                const auto key = strip.mpeKeyboard.getRectangleForKey (84).getCentre().withY (120.0f);
                gui::mouseDown (strip.mpeKeyboard, key);
                gui::mouseUp (strip.mpeKeyboard, key);
            }
            gui::runMessageLoop (2);
        }

        finishing = true;
        audio.stop();
        audio.processBlock(); // the last release and the last mouse press's
        strip.followProcessorNotes();
        EXPECT_EQ (strip.getMpeInstrument().getNumPlayingNotes(), 0);
    }

    EXPECT_GT (followedHostNotes, 0);
}

// Meant for the ThreadSanitizer job: the editor plays the MPE keyboard and builds and tears down
// keyboard strips (which register with instruments) while another thread processes blocks. Only
// the processor's queue may connect the two threads.
TEST (ZemKeyboardComponent, MpeKeyboardPlaysWhileBlocksRunOnAnotherThread)
{
    ProcessorTestRig rig (48000.0, 128);
    rig.setParameter ("mpeEnabled", 1.0f);
    rig.render (128);
    CountingAudioThread audio (*rig.core);

    constexpr int kStrips = 5;
    constexpr int kPressesPerStrip = 20;
    pressStripsInTurn (*rig.core, kStrips, kPressesPerStrip, [] (ZemKeyboardComponent& strip, int i)
                       {
                           ASSERT_TRUE (strip.mpeKeyboard.isVisible());
                           const auto key = strip.mpeKeyboard.getRectangleForKey (48 + i % 24).getCentre().withY (120.0f);
                           gui::mouseDown (strip.mpeKeyboard, key);
                           gui::mouseDrag (strip.mpeKeyboard, key.translated (3.0f, -20.0f));
                           juce::Thread::sleep (1);
                           gui::mouseUp (strip.mpeKeyboard, key.translated (3.0f, -20.0f));
                           juce::Thread::sleep (1);
                       });

    audio.stop();
    audio.processBlock(); // whatever the last strip queued after the audio thread's last block

    EXPECT_EQ (audio.noteOns.load(), kStrips * kPressesPerStrip);
    EXPECT_EQ (audio.noteOffs.load(), kStrips * kPressesPerStrip);
}

// While no block is processed the processor's queue fills up; the release of a held key must
// still arrive once there is room again, or the voice would sound on.
TEST (OnScreenMpeInstrument, HoldsBackANoteOffThatFindsTheQueueFull)
{
    bool queueFull = false;
    std::vector<juce::MidiMessage> delivered;
    OnScreenMpeInstrument instrument ([&] (const juce::MidiMessage& message)
                                      {
                                          if (queueFull)
                                              return false;
                                          delivered.push_back (message);
                                          return true;
                                      });

    instrument.noteOn (2, 60, juce::MPEValue::fromUnsignedFloat (0.7f));
    queueFull = true;
    instrument.pressure (2, juce::MPEValue::fromUnsignedFloat (0.5f)); // dropped
    instrument.noteOff (2, 60, juce::MPEValue::minValue());
    instrument.noteOn (3, 62, juce::MPEValue::fromUnsignedFloat (0.7f)); // dropped behind the release
    EXPECT_EQ (instrument.getHeldBackNoteOffCount(), 1);

    queueFull = false;
    instrument.retryHeldBackNoteOffs();
    ASSERT_EQ (delivered.size(), 2u);
    EXPECT_TRUE (delivered[0].isNoteOn());
    EXPECT_TRUE (delivered[1].isNoteOff());
    EXPECT_EQ (delivered[1].getNoteNumber(), 60);
    EXPECT_EQ (delivered[1].getChannel(), 2);
    EXPECT_EQ (instrument.getHeldBackNoteOffCount(), 0);
}
