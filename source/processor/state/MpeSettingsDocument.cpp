#include "processor/state/MpeSettingsDocument.h"

#include "engine/mpe/MpeSettings.h"
#include "processor/state/DocumentNumbers.h"
#include "processor/state/StateXmlNames.h"

namespace MpeSettingsDocument
{
namespace
{
// Construction values of the record, the state of a preset that has no MPE settings.
constexpr int kDefaultPitchbendRange = 1;
constexpr float kDefaultCrossfade1 = 1.0f;
constexpr float kDefaultCrossfade2 = 0.0f;
constexpr float kDefaultRise = 0.1f;
constexpr float kDefaultFall = 0.1f;
constexpr bool kDefaultBipolarTimbre = true;
constexpr float kDefaultPressureScale = 1.0f;

// Crossfades, times and the curve shape are all fractions of their control's travel.
float readNorm (const juce::XmlElement& element, const juce::String& name, float fallback)
{
    return juce::jlimit (0.0f, 1.0f, DocumentNumbers::readFloat (element, name, fallback));
}
} // namespace

void appendTo (juce::XmlElement& program, const MpeSettings& settings)
{
    auto* element = program.createNewChildElement (StateXmlNames::mpeSettings);
    element->setAttribute (StateXmlNames::crossfade1, (double) settings.crossfade1.load());
    element->setAttribute (StateXmlNames::crossfade2, (double) settings.crossfade2.load());
    element->setAttribute (StateXmlNames::rise, (double) settings.rise.load());
    element->setAttribute (StateXmlNames::fall, (double) settings.fall.load());
    element->setAttribute (StateXmlNames::bipolarTimbre, settings.bipolarTimbre.load() ? 1 : 0);
    element->setAttribute (StateXmlNames::pressureScale, (double) settings.pressureScale.load());
}

void apply (const juce::XmlElement* mpeSettings, MpeSettings& settings)
{
    settings.pitchbendRange = kDefaultPitchbendRange;
    if (mpeSettings == nullptr)
    {
        settings.crossfade1 = kDefaultCrossfade1;
        settings.crossfade2 = kDefaultCrossfade2;
        settings.rise = kDefaultRise;
        settings.fall = kDefaultFall;
        settings.bipolarTimbre = kDefaultBipolarTimbre;
        settings.pressureScale = kDefaultPressureScale;
        return;
    }

    // Each field is an atomic the audio thread reads on its own, so each is written once with its
    // final value rather than reset first and then overwritten.
    const auto& e = *mpeSettings;
    settings.crossfade1 = readNorm (e, StateXmlNames::crossfade1, kDefaultCrossfade1);
    settings.crossfade2 = readNorm (e, StateXmlNames::crossfade2, kDefaultCrossfade2);
    settings.rise = readNorm (e, StateXmlNames::rise, kDefaultRise);
    settings.fall = readNorm (e, StateXmlNames::fall, kDefaultFall);
    settings.bipolarTimbre = e.getBoolAttribute (StateXmlNames::bipolarTimbre, kDefaultBipolarTimbre);
    settings.pressureScale = readNorm (e, StateXmlNames::pressureScale, kDefaultPressureScale);
}
} // namespace MpeSettingsDocument
