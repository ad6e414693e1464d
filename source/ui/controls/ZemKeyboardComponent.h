#pragma once

#include "ui/controls/OnScreenMpeInstrument.h"
#include "ui/controls/ZemDisplayParemterChangedCallback.h"
#include "ui/controls/ZemMidiKeyboardComponent.h"
#include "ui/controls/ZemModulationSlider.h"
#include "ui/controls/ZemMpeKeyboardComponent.h"
#include "ui/controls/ZemSliderAttachment.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <cstdint>
#include <memory>
#include <vector>

class ZemCore;

// Where the strip's children go for a strip of a given size: 36-px keys as many as fit (at least
// one), the keyboards right of the wheels.
struct KeyboardStripLayout
{
    float keyWidth = 36.0f;
    juce::Rectangle<int> keyboard;
    juce::Rectangle<int> pitchWheel;
    juce::Rectangle<int> modulationWheel;

    static KeyboardStripLayout compute (int width, int height, bool modulationWheelVisible) noexcept;
};

// The strip along the bottom of the editor: pitch and modulation wheels and two keyboards in the
// same place, the MIDI keyboard while MPE is off and the MPE keyboard while it is on: the mode
// asked for, as the MPE panel shows it, whether or not the audio thread has carried it out yet
// (polled every 500 ms).
//
// Both keyboards reach the audio thread through queues it drains at the start of a block: the
// MIDI keyboard through the processor's keyboard state, the MPE keyboard as MIDI through the
// processor's message-thread MIDI input. Both show the notes the processor holds: the MIDI
// keyboard reads the keyboard state's mirror, the MPE keyboard's instrument follows the notes the
// MPE processor publishes (polled 30 times a second). The wheels are bound to "pitchwheel" and
// "modulationwheel" of the tree the host does not see, and report to `display`, read each time a
// wheel is touched (the panel's display is built after the strip). Message thread only.
class ZemKeyboardComponent : public juce::Component,
                             private juce::Timer,
                             private juce::ComponentListener
{
public:
    ZemKeyboardComponent (ZemCore& core, ZemDisplayParemterChangedCallback* display);
    ~ZemKeyboardComponent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    // Applies foregroundColour and backgroundColour to both keyboards; the caller repaints.
    void setKeyboardColours();

    // The poll of the MPE mode, callable directly (tests).
    void timerCallback() override;

    // The poll of the MPE processor's notes, callable directly (tests).
    void followProcessorNotes();

    // The instrument the MPE keyboard plays and draws.
    const OnScreenMpeInstrument& getMpeInstrument() const noexcept { return instrument; }

    // Where the wheels report; may be set after construction.
    ZemDisplayParemterChangedCallback* display = nullptr;

    juce::Colour foregroundColour { 0xff777777 }; // frame and labels
    juce::Colour backgroundColour { 0xff1c1c1e }; // fill

    static constexpr int kLowestVisibleKey = 36;
    static constexpr int kModeCheckIntervalMs = 500;
    static constexpr int kNoteFollowIntervalMs = 33;

private:
    // Showing or hiding the modulation wheel moves the keyboards.
    void componentVisibilityChanged (juce::Component& component) override;

    // Forwards to whatever `display` holds at the time of the call.
    struct DisplayForwarder final : ZemDisplayParemterChangedCallback
    {
        explicit DisplayForwarder (ZemKeyboardComponent& o) : owner (o) {}
        void showParameter (juce::String id, float value) override;
        void setText (juce::String name, juce::String value) override;
        void parameterChanged (juce::String id, float value) override;
        ZemKeyboardComponent& owner;
    };

    struct NoteFollower final : juce::Timer
    {
        explicit NoteFollower (ZemKeyboardComponent& o) : owner (o) {}
        void timerCallback() override { owner.followProcessorNotes(); }
        ZemKeyboardComponent& owner;
    };

    ZemCore& core;
    DisplayForwarder displayForwarder { *this };
    OnScreenMpeInstrument instrument;
    std::vector<juce::MPENote> processorNotes;
    std::uint32_t processorNotesSeen = 0;
    NoteFollower noteFollower { *this };

public:
    ZemMidiKeyboardComponent midiKeyboard;
    ZemMpeKeyboardComponent mpeKeyboard;
    ZemModulationSlider modulationWheelSlider;
    ZemModulationSlider pitchWheelSlider;

private:
    std::unique_ptr<ZemSliderAttachment> modulationWheelAttachment;
    std::unique_ptr<ZemSliderAttachment> pitchWheelAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZemKeyboardComponent)
};
