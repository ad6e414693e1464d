/*
 * Builds and paints the synthesizer's main panel. The constructor registers every part by name in
 * partsByName, from the X-macro list and a few extra members. initialize then walks the layout
 * table twice: once to style, place and add each part found by name, then to bind the bound rows
 * to their parameters through attachments. paint keeps two caches: a shadow layer at logical size
 * and a panel image at the screen's pixel scale that combines the artwork with that layer. resized
 * drops both, and paint rebuilds them when the size, the three theme colours or the pixel scale
 * change.
 */
#include "ui/editor/ZemScalableComponent.h"

#include "engine/arpseq/ArpSeqController.h"
#include "engine/mpe/ZemMpeProcessor.h"
#include "engine/notes/VoiceController.h"
#include "engine/synth/SynthEngine.h"
#include "processor/ZemCore.h"
#include "processor/settings/ZemProperties.h"
#include "ui/controls/MelatoninShadow.h"
#include "ui/controls/ZemArtwork.h"
#include "ui/controls/ZemColourIds.h"
#include "ui/controls/ZemMomentaryButton.h"
#include "ui/controls/ZemSliderAttachment.h"
#include "ui/controls/lookandfeel/ZemLookAndFeel.h"
#include "ui/editor/ColourThemes.h"
#include "ui/editor/ZemComponent.h"
#include "ui/presets/ZemPresetBrowserComponent.h"

namespace
{
using MainPanelLayout::Binding;
using MainPanelLayout::Kind;
using APVTS = juce::AudioProcessorValueTreeState;

// Period of this component's own timer, started last in initialize.
constexpr int kTimerIntervalMs = 200;
// The MPE panel is drawn at 80 % through a transform, so its 590x400 layout takes less room on the
// main panel.
constexpr float kMpeSettingsScale = 0.8f;
// The preset browser's scale until the user zooms it (the settings keep the zoomed one).
constexpr float kPresetBrowserScale = 0.68f;
// The tempo LED runs its own timer, four times as often as the panel's.
constexpr int kTempoLedIntervalMs = 50;
constexpr juce::uint32 kIconArgb = 0xff797979;
constexpr juce::uint32 kIconHoverArgb = 0xffaaaaaa;
constexpr juce::uint32 kLogoArgb = 0xaa000000;

// A logo drawable in the panel's logo colour, fitted into its area; it takes no clicks, so the
// invisible button below it gets them.
std::unique_ptr<juce::Drawable> makeLogo (ZemArtwork::Logo logo, juce::Rectangle<float> fitArea)
{
    // With no artwork for a logo this returns nullptr, and initialize then registers no part under
    // that logo's name.
    auto drawable = ZemArtwork::createDrawable (logo);
    if (drawable == nullptr)
        return nullptr;
    // The artwork's neutral colour is swapped for the panel's logo colour before the drawable is
    // fitted to its area.
    drawable->replaceColour (juce::Colour (ZemArtwork::kLogoArgb), juce::Colour (kLogoArgb));
    drawable->setTransformToFit (fitArea, juce::RectanglePlacement::centred);
    return drawable;
}

// Lets one vector hold attachments of different types. Each is destroyed through Attachment's
// virtual destructor, and the constructor forwards its arguments unchanged to the wrapped
// attachment.
template <typename Inner>
struct AttachmentHolder final : ZemScalableComponent::Attachment
{
    template <typename... Args>
    explicit AttachmentHolder (Args&&... args) : inner (std::forward<Args> (args)...)
    {
    }
    Inner inner;
};

// Shadows of the controls, drawn into the panel's shadow layer only.
void drawShadow (juce::Graphics& g, const juce::Path& path, juce::uint32 argb, int radius, juce::Point<int> offset)
{
    MelatoninShadow shadow { ShadowParameters { juce::Colour (argb), radius, offset, 0 } };
    shadow.render (g, path, true);
}

// Knob shadows are ellipses 4 px inside the control's bounds, blurred by 10 and cast 4 px down and
// to the right.
void drawKnobShadow (juce::Graphics& g, juce::Rectangle<int> c)
{
    juce::Path p;
    p.addEllipse (c.reduced (4).toFloat());
    drawShadow (g, p, 0x88000000, 10, { 4, 4 });
}

// Faders cast a 20 px wide strip starting 2 px in from the left, 5 px shorter at each end, with a
// wide, faint blur.
void drawFaderShadow (juce::Graphics& g, juce::Rectangle<int> c)
{
    juce::Path p;
    p.addRectangle (juce::Rectangle<int> (c.getX() + 2, c.getY() + 5, 20, c.getHeight() - 10).toFloat());
    drawShadow (g, p, 0x22000000, 40, {});
}

void drawBoxShadow (juce::Graphics& g, juce::Rectangle<int> c)
{
    juce::Path p;
    p.addRectangle (c.toFloat());
    drawShadow (g, p, 0x22000000, 40, {});
}
} // namespace

// keyboardPanel comes before display in the initialiser list to match the order the members are
// declared in, which is the order they are actually built.
ZemScalableComponent::ZemScalableComponent (ZemCore& processor, juce::Component& editorWindow)
    : keyboardPanel (processor, &display),
      display (processor)
{
// Registers each X-macro member under its own name, e.g. "volume" for &volume, so layout rows find
// parts by the same string.
#define ZEM_REGISTER_PART(Type, name) partsByName.set (#name, &name);
    ZEM_MAIN_PANEL_PARTS (ZEM_REGISTER_PART)
#undef ZEM_REGISTER_PART
    partsByName.set ("display", &display);
    partsByName.set ("keyboardPanel", &keyboardPanel);

    addAndMakeVisible (display);
    // Assumes the layout table has a "display" row; find's result is dereferenced without a check.
    display.setBounds (MainPanelLayout::find ("display")->withKeyboard);
    keyboardVisible = false;

    // The settings panel is created here but only added as a child by toggle. Its bounds and 0.8
    // scale are set right after, replacing the centring its constructor did.
    mpeSettings = std::make_unique<ZemMpeSettingsComponent> (processor.getProperties(), processor.getMpeProcessor(), *this,
                                                             MainPanelLayout::mpeSettingsBounds.getWidth(),
                                                             MainPanelLayout::mpeSettingsBounds.getHeight());
    mpeSettings->setBounds (MainPanelLayout::mpeSettingsBounds);
    mpeSettings->setTransform (juce::AffineTransform::scale (kMpeSettingsScale));

    sequencer = std::make_unique<ZemSequencer> (processor.getSynthEngine().getVoiceController().getArpSeq().getPattern(), processor);
    // Registered after the macro parts, but still before initialize, so its layout row is found in
    // the setup pass.
    partsByName.set ("sequencer", sequencer.get());

    // setSize runs resized before initialize has created the preset browser, which is why resized
    // checks that pointer.
    setSize (MainPanelLayout::kCanvasWidth, MainPanelLayout::kCanvasHeightWithKeyboard);
    initialize (&processor, &editorWindow);
}

ZemScalableComponent::~ZemScalableComponent()
{
    // A button held while the editor closes never gets its mouse-up: let it go while its
    // attachment can still carry the release, so "presetup", "panic" and the like go back to 0.
    ZemMomentaryButton::releaseAllWithin (*this);

    // No parameter notification may reach a control that is going away.
    attachments.clear();
    // Stops the timer before the parts it may touch are destroyed.
    stopTimer();
    // Removes the press watcher from each member of the polymode and fmsaw groups, where setUpPart
    // added it.
    for (auto* member : exclusiveGroup (polymode))
        member->removeMouseListener (&pressWatcher);
    for (auto* member : exclusiveGroup (fmsaw))
        member->removeMouseListener (&pressWatcher);
}

juce::Component* ZemScalableComponent::findPart (const juce::String& name)
{
    // Layout rows whose name matches no part get nullptr here, and both passes in initialize skip
    // them.
    return partsByName.contains (name) ? partsByName[name] : nullptr;
}

void ZemScalableComponent::initialize (ZemCore* processor, juce::Component* editorWindow)
{
    core = processor;
    noiseImage = ZemArtwork::noiseTile();

    // Framework widgets without colours of their own draw with these, in every editor.
    auto* sharedLookAndFeel = ZemLookAndFeel::getInstance();
    // These colours are written into the shared look and feel, so they reach framework widgets in
    // every editor, not only this one.
    const std::pair<int, juce::uint32> defaultColours[] {
        { juce::PopupMenu::highlightedBackgroundColourId, 0x80646464 }, { juce::Label::textColourId, 0x99a0a0a0 },
        { juce::TableHeaderComponent::highlightColourId, 0xff262323 },  { juce::TableHeaderComponent::textColourId, 0xffaaaaaa },
        { juce::ListBox::backgroundColourId, 0xff121212 },              { juce::ListBox::textColourId, 0xffaaaaaa },
        { juce::TextButton::textColourOnId, 0xffaaffaa },               { juce::TextButton::textColourOffId, 0xffaaaaaa },
        { juce::TextButton::buttonColourId, 0xff888888 },               { juce::TextButton::buttonOnColourId, 0xff888888 },
        { juce::TextEditor::backgroundColourId, 0x00000000 },           { juce::TextEditor::textColourId, 0xffaaaaaa },
        { juce::TextEditor::highlightColourId, 0x00262323 },            { juce::TextEditor::highlightedTextColourId, 0xffaaaaaa },
        { juce::TextEditor::focusedOutlineColourId, 0x22aaaaaa }
    };
    for (const auto& [colourId, argb] : defaultColours)
        sharedLookAndFeel->setColour (colourId, juce::Colour (argb));
    ZemLookAndFeel::makeDefault();

    // The preset browser covers the whole panel, and resized keeps it at the panel's bounds.
    presetBrowser = std::make_unique<ZemPresetBrowserComponent> (*this, *core, core->getProperties(), core->getPresetsDirectory(),
                                                                 presetExtension, kPresetBrowserScale);
    presetBrowser->setBounds (getLocalBounds());

    const std::pair<std::unique_ptr<ZemIconButtonComponent>*, ZemArtwork::Icon> iconButtons[] {
        { &browserButton, ZemArtwork::Icon::document }, { &saveButton, ZemArtwork::Icon::floppy },
        { &undoButton, ZemArtwork::Icon::undo }, { &redoButton, ZemArtwork::Icon::redo }
    };
    // Each icon button reports to buttonClicked and is registered under its member's name, so its
    // layout row places it like any other part.
    for (const auto& [iconButton, icon] : iconButtons)
    {
        *iconButton = std::make_unique<ZemIconButtonComponent> (ZemArtwork::svgText (icon), juce::Colour (kIconArgb), juce::Colour (kIconHoverArgb), true);
        (*iconButton)->addListener (this);
    }
    partsByName.set ("browserButton", browserButton.get());
    partsByName.set ("saveButton", saveButton.get());
    partsByName.set ("undoButton", undoButton.get());
    partsByName.set ("redoButton", redoButton.get());

    makerLogo = makeLogo (ZemArtwork::Logo::maker, { 0.0f, 0.0f, 100.0f, 32.0f });
    productLogo = makeLogo (ZemArtwork::Logo::product, { 0.0f, 0.0f, 280.0f, 32.0f });
    if (makerLogo != nullptr)
        partsByName.set ("makerLogo", makerLogo.get());
    if (productLogo != nullptr)
        partsByName.set ("productLogo", productLogo.get());

    // First pass: every part named in the layout is styled, given an ID and bounds, and added as a
    // child before any binding exists.
    for (const auto& row : MainPanelLayout::controls())
        if (auto* part = findPart (row.name))
            setUpPart (row, *part);

    logoPanel.image = ZemArtwork::splashImage();
    logoPanel.parent = this;
    logoPanel.setSize (logoPanel.image.getWidth(), logoPanel.image.getHeight());
    logoPanel.setCentrePosition (MainPanelLayout::logoPanelCentre);

    tempoLed.core = core;
    tempoLed.ledOn = false;
    tempoLed.startTimer (kTempoLedIntervalMs);

    // The callback only resizes when the editor window really is a ZemComponent; with any other
    // window it does nothing.
    presetComponent.connect (*core, [editorWindow]
                             {
                                 if (auto* editor = dynamic_cast<ZemComponent*> (editorWindow))
                                     editor->resizeToStoredScale();
                             });
    loadSequencerButton.core = core;
    midiExport.core = core;

    // The theme comes from the settings file and defaults to "0"; text that is not a number also
    // reads as 0.
    themeIndex = core->getProperties().getValue (SettingsKeys::backgroundColourType, "0").getIntValue();
    // A hand-edited settings file may hold any index: one without a theme is kept, applies no
    // theme colours (the panel shows those the look and feel has now), and "COLOR" moves on from it.

    core->getSynthEngine().getVoiceController().getArpSeq().getPattern().markChanged();

    // Second pass: only rows with a binding get an attachment, after every part has been styled in
    // the first pass.
    for (const auto& row : MainPanelLayout::controls())
        if (row.binding != Binding::none)
            if (auto* part = findPart (row.name))
                bind (row, *part);

    keyboardPanel.modulationWheelSlider.setVisible (true);
    keyboardPanel.resized();

    // The theme is applied after every part exists, so parts with colours of their own get them
    // too.
    applyColourTheme();
    startTimer (kTimerIntervalMs);
}

void ZemScalableComponent::setUpPart (const MainPanelLayout::Control& row, juce::Component& part)
{
    // The component ID is the layout row's name, which is the parameter ID for bound controls.
    part.setComponentID (row.name);

    if (auto* slider = dynamic_cast<juce::Slider*> (&part))
    {
        MainPanelControls::style (*slider, row);
        slider->addListener (this);
    }
    else if (auto* box = dynamic_cast<MainPanelControls::ComboBox*> (&part))
    {
        // arpmode gets the arpeggiator's modes; any other combo box gets the sync modes.
        const auto& items = row.name == ParameterIds::arpmode ? MainPanelLayout::arpModeItems() : MainPanelLayout::syncModeItems();
        // The position passed here is temporary: the setBounds below moves the box to its row's
        // place.
        addComboBox (*box, 0, 0, row.withKeyboard.getWidth());
        for (const auto& item : items)
            box->addItem (item.text, item.id);
    }
    else if (auto* button = dynamic_cast<juce::Button*> (&part))
    {
        MainPanelControls::style (*button, row);
        // Bound buttons are normally driven only by their attachments. Toggle switches, unbound
        // buttons and polymode also report to buttonClicked.
        if (row.kind == Kind::toggleSwitch || row.binding == Binding::none || &part == &polymode)
            button->addListener (this);
        // The press watcher is added only to buttons in an exclusive group, so it can tell a
        // person's click from one made by an attachment.
        if (! exclusiveGroup (*button).empty())
            button->addMouseListener (&pressWatcher, false);
    }
    else if (auto* label = dynamic_cast<juce::Label*> (&part))
    {
        MainPanelControls::style (*label, row);
    }

    // Invisible rows are fully transparent but still take clicks, such as the buttons that lie
    // under the logos.
    if (row.invisible)
        part.setAlpha (0.0f);
    // Logos let clicks pass through to whatever lies beneath them.
    if (row.kind == Kind::logo)
        part.setInterceptsMouseClicks (false, false);

    part.setBounds (row.bounds (keyboardVisible));
    addAndMakeVisible (part);

    if (&part == &mpePanelButton)
        mpePanelButton.onClick = [this] { toggleMpePanel(); };
}

void ZemScalableComponent::bind (const MainPanelLayout::Control& row, juce::Component& part)
{
    auto& tree = *core->getParams().treeState;
    switch (row.binding)
    {
        case Binding::slider:
            // A reference dynamic_cast throws std::bad_cast when the part's class does not match
            // the row's binding kind, so the table's binding must match the part's type.
            attachments.push_back (std::make_unique<AttachmentHolder<ZemSliderAttachment>> (tree, row.name, dynamic_cast<juce::Slider&> (part), &display));
            break;
        case Binding::button:
            attachments.push_back (std::make_unique<AttachmentHolder<APVTS::ButtonAttachment>> (tree, row.name, dynamic_cast<juce::Button&> (part)));
            break;
        case Binding::comboBox:
            attachments.push_back (std::make_unique<AttachmentHolder<APVTS::ComboBoxAttachment>> (tree, row.name, dynamic_cast<juce::ComboBox&> (part)));
            break;
        case Binding::none: break;
    }
}

void ZemScalableComponent::addComboBox (MainPanelControls::ComboBox& box, int x, int y, int width)
{
    box.setEditableText (false);
    box.setColour (juce::ComboBox::textColourId, juce::Colour (0x00000000));
    box.setColour (juce::TextEditor::outlineColourId, juce::Colour (0x00000000));
    // The box never takes keyboard focus, so it cannot hold on to key presses.
    box.setWantsKeyboardFocus (false);
    addAndMakeVisible (box);
    box.setBounds (x, y, width, 24);
}

void ZemScalableComponent::toggleMpePanel()
{
    // Does nothing when the settings panel does not exist.
    if (mpeSettings != nullptr)
        mpeSettings->toggle();
}

void ZemScalableComponent::resized()
{
    for (const auto& row : MainPanelLayout::controls())
        if (auto* part = findPart (row.name))
            part->setBounds (row.bounds (keyboardVisible));

    keyboardPanel.setVisible (keyboardVisible);
    if (presetBrowser != nullptr)
        presetBrowser->setBounds (getLocalBounds());

    // Redrawn by the next paint, so that a burst of layout changes renders it once.
    shadowImage.reset();
    // The panel image contains the old shadow layer, so it is dropped together with it.
    panelImage = {};
}

void ZemScalableComponent::renderShadowLayer()
{
    // Sizes are kept at least 1x1 so a zero-size panel still gets a valid image. The image starts
    // cleared, so areas without shadow stay transparent.
    shadowImage = std::make_unique<juce::Image> (juce::Image::ARGB, juce::jmax (1, getWidth()), juce::jmax (1, getHeight()), true);
    juce::Graphics g (*shadowImage);

    for (const auto& row : MainPanelLayout::controls())
    {
        const auto bounds = row.bounds (keyboardVisible);
        // Only knobs, faders and horizontal knobs cast shadows; rows of other kinds add nothing to
        // the layer.
        if (row.kind == Kind::knob)
            drawKnobShadow (g, bounds);
        else if (row.kind == Kind::fader)
            drawFaderShadow (g, bounds);
        else if (row.kind == Kind::horizontalKnob)
            drawBoxShadow (g, bounds);
    }

    // A faint darkening toward the top and bottom edges.
    const auto h = (float) getHeight();
    // The gradient goes from 0x11 black at the bottom to transparent at mid-height and back to
    // 0x11 at the top.
    juce::ColourGradient shade (juce::Colour (0x11000000), 0.0f, h, juce::Colour (0x11000000), 0.0f, 0.0f, false);
    shade.addColour (0.5, juce::Colour (0x00000000));
    g.setGradientFill (shade);
    g.fillAll();

    if (noiseImage.isValid())
    {
        // The noise tile is laid over the whole layer, shadows included, and is skipped when no
        // noise image loaded.
        g.setTiledImageFill (noiseImage, 0, 0, 1.0f);
        g.fillAll();
    }
    ++shadowLayerRenders;
}

void ZemScalableComponent::renderPanelImage (float pixelScale)
{
    // The image is sized in physical pixels. A 1192-wide panel at a pixel scale of 2 gives a
    // 2384-wide image.
    panelImage = juce::Image (juce::Image::ARGB, juce::jmax (1, juce::roundToInt ((float) getWidth() * pixelScale)),
                              juce::jmax (1, juce::roundToInt ((float) getHeight() * pixelScale)), true);
    juce::Graphics g (panelImage);
    // The scale transform lets the artwork draw in logical coordinates. The shadow layer, which is
    // at logical size, is scaled up with it, so paint must make sure it exists before this is
    // called.
    g.addTransform (juce::AffineTransform::scale (pixelScale));
    paintPanelArtwork (g);
    g.drawImageAt (*shadowImage, 0, 0);
    panelImageScale = pixelScale;
    ++artworkRenders;
}

void ZemScalableComponent::paint (juce::Graphics& g)
{
    ++paintCount;
    // A paint counts as partial when its clip is anything other than the whole panel.
    if (g.getClipBounds() != getLocalBounds())
        ++partialPaintCount;
    // The shadow layer is rebuilt when missing or when the panel's size changed, and the panel
    // image is dropped because it contains the old layer.
    if (shadowImage == nullptr || shadowImage->getBounds() != getLocalBounds())
    {
        renderShadowLayer();
        panelImage = {};
    }

    // Drawn at the screen's pixel size, so that captions stay sharp at every editor scale.
    constexpr float kMaxPixelScale = 4.0f;
    // Clamped to 1..4: a 1.5 display keeps 1.5, and anything below 1 draws at 1.
    const float pixelScale = juce::jlimit (1.0f, kMaxPixelScale, g.getInternalContext().getPhysicalPixelScaleFactor());
    const std::array<juce::uint32, 3> colours { findColour (ZemColourIds::panelColourId).getARGB(), findColour (ZemColourIds::frameColourId).getARGB(),
                                                findColour (ZemColourIds::captionColourId).getARGB() };
    // Redrawn when the panel image is missing, when any of the three theme colours changed, or
    // when the pixel scale moved by more than 0.001.
    if (! panelImage.isValid() || colours != panelImageColours || std::abs (pixelScale - panelImageScale) > 0.001f)
    {
        panelImageColours = colours;
        renderPanelImage (pixelScale);
    }
    // Draws the image at the inverse scale, so physical pixels map back to logical size: at scale
    // 2, a 2384-wide image covers the 1192-wide panel.
    g.drawImageTransformed (panelImage, juce::AffineTransform::scale (1.0f / panelImageScale));
}
