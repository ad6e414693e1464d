#pragma once

#include "ui/controls/LogoPanel.h"
#include "ui/controls/ZemDisplay.h"
#include "ui/controls/ZemIconButtonComponent.h"
#include "ui/controls/ZemKeyboardComponent.h"
#include "ui/controls/ZemTempoLed.h"
#include "ui/editor/MainPanelControls.h"
#include "ui/presets/PresetBrowser.h"
#include "ui/editor/MainPanelLayout.h"
#include "ui/editor/ZemMidiExportUi.h"
#include "ui/editor/ZemMpeSettingsComponent.h"
#include "ui/editor/ZemSequencer.h"
#include "ui/presets/PresetComponent.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <vector>

class ZemCore;
class TuningTable;
class ZemPresetBrowserComponent;

// The parts of the main panel held by value, in the order they are built, each with the class it
// is made of; a control bound to a parameter is named after the parameter's ID.
#define ZEM_MAIN_PANEL_PARTS(X)                                                                                           \
    X (MainPanelControls::Button, logoButton)                                                                           \
    X (MainPanelControls::Button, colourButton)                                                                         \
    X (MainPanelControls::Knob, volume)                                                                                 \
    X (MainPanelControls::HorizontalKnob, octavetranspose)                                                              \
    X (MainPanelControls::Knob, portamentointensity)                                                                    \
    X (MainPanelControls::Knob, distortionamount)                                                                       \
    X (MainPanelControls::HorizontalKnob, portamentomode)                                                               \
    X (MainPanelControls::Button, portamentolinear)                                                                     \
    X (MainPanelControls::Knob, masterfinetune)                                                                         \
    X (juce::Label, fineTuneLabel)                                                                                      \
    X (MainPanelControls::Button, midilearn)                                                                            \
    X (MainPanelControls::Button, midilearndelete)                                                                      \
    X (MainPanelControls::Button, midilock)                                                                             \
    X (MainPanelControls::Button, polymode)                                                                             \
    X (MainPanelControls::Button, panic)                                                                                \
    X (MainPanelControls::Button, noisefloor)                                                                           \
    X (MainPanelControls::Fader, lforate)                                                                               \
    X (MainPanelControls::Knob, lfowaveform)                                                                            \
    X (MainPanelControls::ToggleSwitch, lfotrigger)                                                                     \
    X (MainPanelControls::ToggleSwitch, lfosync)                                                                        \
    X (MainPanelControls::ToggleSwitch, lfoinverted)                                                                    \
    X (juce::Label, lfoRateLabel)                                                                                       \
    X (ZemTempoLed, tempoLed)                                                                                           \
    X (MainPanelControls::Fader, dcolfovalue)                                                                           \
    X (MainPanelControls::Fader, dcopwmvalue)                                                                           \
    X (MainPanelControls::Fader, dcopwmmode)                                                                            \
    X (MainPanelControls::Knob, dcorange)                                                                               \
    X (MainPanelControls::ToggleSwitch, dcolfovaluesnap)                                                                \
    X (MainPanelControls::Fader, pulsevolume)                                                                           \
    X (MainPanelControls::Fader, sawvolume)                                                                             \
    X (MainPanelControls::Fader, suboscvolume)                                                                          \
    X (MainPanelControls::Fader, suboscmode)                                                                            \
    X (MainPanelControls::Fader, noisevolume)                                                                           \
    X (MainPanelControls::ToggleSwitch, whitenoiseenabled)                                                              \
    X (MainPanelControls::Fader, filtercutoff)                                                                          \
    X (MainPanelControls::Fader, filterresonance)                                                                       \
    X (MainPanelControls::Fader, filterenvelopevalue)                                                                   \
    X (MainPanelControls::Fader, filtermodulationvalue)                                                                 \
    X (MainPanelControls::Fader, filterkeyboardvalue)                                                                   \
    X (MainPanelControls::ToggleSwitch, filterenvelopevaluefullrange)                                                   \
    X (MainPanelControls::ToggleSwitch, filtervolumecorrection)                                                         \
    X (MainPanelControls::Button, filter12db)                                                                           \
    X (MainPanelControls::Fader, vcamode)                                                                               \
    X (MainPanelControls::Fader, adsrmode)                                                                              \
    X (MainPanelControls::Fader, adsrattack)                                                                            \
    X (MainPanelControls::Fader, adsrdecay)                                                                             \
    X (MainPanelControls::Fader, adsrsustain)                                                                           \
    X (MainPanelControls::Fader, adsrrelease)                                                                           \
    X (MainPanelControls::ToggleSwitch, adsrdecklick)                                                                   \
    X (MainPanelControls::Fader, controlbenderfilter)                                                                   \
    X (MainPanelControls::Fader, controlbenderdco)                                                                      \
    X (MainPanelControls::Fader, controlbendermodulation)                                                               \
    X (MainPanelControls::Fader, controlvelocityvolume)                                                                 \
    X (MainPanelControls::Fader, controlvelocityenvelope)                                                               \
    X (MainPanelControls::Button, arpseqlock)                                                                           \
    X (MainPanelControls::Button, arpseqhold)                                                                           \
    X (MainPanelControls::ToggleSwitch, arpseqsyncenabled)                                                              \
    X (MainPanelControls::Knob, arpseqtempo)                                                                            \
    X (juce::Label, tempoLabel)                                                                                         \
    X (MainPanelControls::Knob, arpseqlength)                                                                           \
    X (juce::Label, stepsLabel)                                                                                         \
    X (ZemLoadSequencerPreset, loadSequencerButton)                                                                      \
    X (MainPanelControls::Button, editLengthButton)                                                                     \
    X (MainPanelControls::SmallSlider, arpseqshuffle)                                                                   \
    X (MainPanelControls::ToggleSwitch, arpenabled)                                                                     \
    X (MainPanelControls::ComboBox, arpmode)                                                                            \
    X (MainPanelControls::ToggleSwitch, seqenabled)                                                                     \
    X (MainPanelControls::Button, resetseq)                                                                             \
    X (MainPanelControls::Button, seqrecord)                                                                            \
    X (MainPanelControls::Button, seqpauserecord)                                                                       \
    X (ZemMidiExportUi, midiExport)                                                                                      \
    X (PresetComponent, presetComponent)                                                                                 \
    X (MainPanelControls::ComboBox, mainsyncmode)                                                                       \
    X (MainPanelControls::ToggleSwitch, fmpulse)                                                                        \
    X (MainPanelControls::ToggleSwitch, fmsaw)                                                                          \
    X (MainPanelControls::ToggleSwitch, fmsubosc)                                                                       \
    X (MainPanelControls::ToggleSwitch, fmnoise)                                                                        \
    X (MainPanelControls::SmallSlider, fmintensity)                                                                     \
    X (MainPanelControls::Button, mpeEnabled)                                                                           \
    X (MainPanelControls::Button, mpePanelButton)                                                                       \
    X (juce::Label, tuningLabel)

// The main panel: the whole front panel of the synthesizer on its fixed 1192-wide canvas. The
// editor window owns one and scales it as a whole. It owns every control, binds each to its
// parameter by ID, lays them out from the layout table for the keyboard strip's state, and keeps
// the drop shadows, shading and noise of the panel as one image drawn once per size.
//
// Message thread only.
class ZemScalableComponent : public juce::Component,
                             public juce::Slider::Listener,
                             public juce::Button::Listener,
                             public juce::Timer,
                             public juce::DragAndDropContainer
{
public:
    ZemScalableComponent (ZemCore& core, juce::Component& editorWindow);
    ~ZemScalableComponent() override;

    void paint (juce::Graphics& g) override;
    // Places every part for the keyboard strip's state and drops the shadow layer, which the
    // next paint redraws at the new size.
    void resized() override;

    void sliderValueChanged (juce::Slider* slider) override;
    void buttonClicked (juce::Button* button) override;
    void timerCallback() override;

    // Bindings, captions, styles, first bounds, child panels; runs once from the constructor.
    void initialize (ZemCore* core, juce::Component* editorWindow);

    // Makes the box's text fixed, hides its own text, adds it and gives it (x, y, width, 24).
    void addComboBox (MainPanelControls::ComboBox& box, int x, int y, int width);

    // Shows or hides the MPE settings panel.
    void toggleMpePanel();

    // The part with this name (a parameter ID or a member's name), or nullptr.
    juce::Component* findPart (const juce::String& name);

    // The cached layer of shadows, shading and noise; null until the next paint after a resize.
    const juce::Image* getShadowImage() const noexcept { return shadowImage.get(); }
    int getShadowLayerRenderCount() const noexcept { return shadowLayerRenders; }
    // Paint calls so far: any repaint of the panel or of a child paints the panel beneath it.
    // Partial ones are those of less than the whole panel, which only the editor's own changes
    // cause (the window system exposes the whole window).
    int getPaintCount() const noexcept { return paintCount; }
    int getPartialPaintCount() const noexcept { return partialPaintCount; }

    // Draws the panel's artwork (background, frames, scales, captions, pictograms) in the theme's
    // colours; paint keeps it, with the shadow layer over it, in one image per size, theme and
    // screen scale.
    void paintPanelArtwork (juce::Graphics& g);
    int getArtworkRenderCount() const noexcept { return artworkRenders; }

    // Writes the colours of themeIndex into the shared look and feel and into the parts that
    // keep colours of their own; an index outside 0..4 keeps the current theme colours.
    void applyColourTheme();

    // Refreshes the one read-out that shows this control's value; other controls change nothing.
    void updateValueLabels (juce::Component* changed);
    // The status line: the MTS master's state while MTS is on, else the tuning's name.
    static juce::String tuningStatusText (TuningTable& tuning);

    juce::ColourGradient backgroundGradient;
    LogoPanel logoPanel;

#define ZEM_DECLARE_PART(Type, name) Type name;
    ZEM_MAIN_PANEL_PARTS (ZEM_DECLARE_PART)
#undef ZEM_DECLARE_PART

    std::unique_ptr<ZemSequencer> sequencer;
    std::unique_ptr<ZemPresetBrowserComponent> presetBrowser;
    std::unique_ptr<ZemIconButtonComponent> browserButton, saveButton, undoButton, redoButton;
    std::unique_ptr<ZemMpeSettingsComponent> mpeSettings;

    // One per bound control; released before any control goes.
    struct Attachment
    {
        virtual ~Attachment() = default;
    };
    std::vector<std::unique_ptr<Attachment>> attachments;

    std::unique_ptr<juce::Drawable> makerLogo, productLogo;
    juce::TooltipWindow tooltipWindow { nullptr, 700 };
    int themeIndex = 0;
    // The colour this panel's logos carry now in place of their neutral colour.
    juce::Colour logoTint { 0xaa000000 };
    ZemCore* core = nullptr;
    // Built before the display, which it only knows by address until a wheel is touched.
    ZemKeyboardComponent keyboardPanel;
    ZemDisplay display;
    std::unique_ptr<juce::Image> shadowImage;
    bool keyboardVisible = false;
    PresetBrowser fileActions; // the save button's file dialog
    juce::Image noiseImage;

private:
    void setUpPart (const MainPanelLayout::Control& row, juce::Component& part);
    void bind (const MainPanelLayout::Control& row, juce::Component& part);
    void renderShadowLayer();
    void renderPanelImage (float pixelScale);

    // Remembers which switch of the exclusive groups the mouse is pressing. The switch's own
    // mouse handling reports the click before this hears the mouse-up, so a click that arrives
    // while its switch is pressed is a person's; clicks from attachments (opening the editor,
    // preset loads, automation) come at other times.
    struct PressWatcher : juce::MouseListener
    {
        void mouseDown (const juce::MouseEvent& e) override { pressed = e.originalComponent; }
        void mouseUp (const juce::MouseEvent&) override { pressed = nullptr; }
        juce::Component* pressed = nullptr;
    };
    PressWatcher pressWatcher;
    std::vector<juce::Button*> exclusiveGroup (juce::Button& member);

    juce::HashMap<juce::String, juce::Component*> partsByName;
    int shadowLayerRenders = 0;
    // Artwork with the shadow layer over it, in physical pixels, and what it was drawn for.
    juce::Image panelImage;
    float panelImageScale = 0.0f;
    std::array<juce::uint32, 3> panelImageColours {};
    int artworkRenders = 0;
    int paintCount = 0;
    int partialPaintCount = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZemScalableComponent)
};
