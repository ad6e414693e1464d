#include "processor/ZemCore.h"
#include "processor/settings/ZemProperties.h"
#include "ui/editor/ZemComponent.h"
#include "WindowManagerAtoms.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

// Writes PNG pictures of the editor as a host shows it: at scale 1 and 1.5, with the on-screen
// keyboard shown and hidden, on the factory default preset. Needs a display (Xvfb will do).
namespace
{
// The editor reads its scale and keyboard state from the user settings, and the processor its
// default preset: a fresh configuration folder makes every machine draw the same picture.
class FreshConfigFolder
{
public:
    FreshConfigFolder()
    {
        folder.createDirectory();
        setenv ("XDG_CONFIG_HOME", folder.getFullPathName().toRawUTF8(), 1);
    }
    ~FreshConfigFolder() { folder.deleteRecursively(); }

private:
    const juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("zem-screenshot-config", {}, false);
};

// A host puts the editor in a window on screen; panels that refresh only while they show (the
// sequencer's step views) would otherwise stay blank in the picture.
std::unique_ptr<ZemComponent> openLikeAHost (ZemCore& core)
{
    auto editor = std::make_unique<ZemComponent> (core);
    editor->setVisible (true);
    editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
    // The message loop runs as in a host, so the panels' first timers have run.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (400);
    return editor;
}

bool writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    return out.openedOk() && png.writeImageToStream (image, out);
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2 || juce::String (argv[1]).startsWith ("-"))
    {
        std::printf ("Usage: %s <folder>\nWrites editor-scale1.png, editor-scale1-keyboard.png, editor-scale1.5.png,\n"
                     "editor-scale1.5-keyboard.png and editor-theme<0..4>-scale<1|2>.png of the ZEM Grumblor editor into the folder.\n", argv[0]);
        return argc == 2 ? 0 : 2;
    }
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    if (! folder.createDirectory())
    {
        std::fprintf (stderr, "Cannot create %s\n", folder.getFullPathName().toRawUTF8());
        return 1;
    }

    createWindowManagerAtoms();
    juce::ScopedJuceInitialiser_GUI juce;
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
    {
        std::fprintf (stderr, "No display: run under Xvfb (see tools/screenshot/take-screenshots.sh)\n");
        return 1;
    }
    FreshConfigFolder configFolder;
    ZemCore core;

    int failures = 0;
    for (const char* scale : { "1", "1.5" })
        for (const bool keyboard : { false, true })
        {
            core.getProperties().setValue ("scale", scale);
            core.getProperties().setValue ("keyboardvisible", keyboard ? "1" : "0");
            auto editor = openLikeAHost (core);

            const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
            const auto file = folder.getChildFile (juce::String ("editor-scale") + scale + (keyboard ? "-keyboard" : "") + ".png");
            if (writePng (image, file))
                std::printf ("%s (%d x %d)\n", file.getFullPathName().toRawUTF8(), image.getWidth(), image.getHeight());
            else
                ++failures;
            editor.reset();
        }

    // One picture of each colour theme, with the keyboard strip, at scale 1 and 2.
    for (int theme = 0; theme < 5; ++theme)
        for (const char* scale : { "1", "2" })
        {
            core.getProperties().setValue ("scale", scale);
            core.getProperties().setValue ("keyboardvisible", "1");
            core.getProperties().setValue ("backgroundColourType", juce::String (theme));
            auto editor = openLikeAHost (core);

            const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
            const auto file = folder.getChildFile ("editor-theme" + juce::String (theme) + "-scale" + scale + ".png");
            if (writePng (image, file))
                std::printf ("%s (%d x %d)\n", file.getFullPathName().toRawUTF8(), image.getWidth(), image.getHeight());
            else
                ++failures;
            editor.reset();
        }
    core.getProperties().setValue ("backgroundColourType", "0");
    return failures == 0 ? 0 : 1;
}
