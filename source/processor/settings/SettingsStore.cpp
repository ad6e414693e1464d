#include "processor/settings/SettingsStore.h"

#include "params/SharedConstants.h"
#include "processor/settings/SettingsPlaces.h"
#include "processor/state/OutsideText.h"

#include <optional>

namespace
{
// The framework's names for a properties file in XML.
const juce::String fileTag { "PROPERTIES" };
const juce::String valueTag { "VALUE" };
const juce::String nameAttribute { "name" };
const juce::String valueAttribute { "val" };

// The file's text when its bytes are well-formed: UTF-16 with its byte-order mark or well-formed
// UTF-8. Other bytes are damage, never a settings file this plug-in wrote.
std::optional<juce::String> wellFormedText (const juce::File& file)
{
    juce::MemoryBlock bytes;
    if (! file.loadFileAsData (bytes))
        return std::nullopt;

    const auto* data = static_cast<const unsigned char*> (bytes.getData());
    const auto size = bytes.getSize();
    const bool utf16 = size >= 2 && ((data[0] == 0xff && data[1] == 0xfe) || (data[0] == 0xfe && data[1] == 0xff));
    if (! utf16 && ! OutsideText::isWellFormedUtf8 (static_cast<const char*> (bytes.getData()), size))
        return std::nullopt;

    return OutsideText::fromBytes (bytes.getData(), size);
}
} // namespace

ZemSettingsStore::ZemSettingsStore() : ZemSettingsStore (SettingsPlaces::userSettingsFile()) {}

ZemSettingsStore::ZemSettingsStore (const juce::File& settingsFile) : file (settingsFile)
{
    const juce::ScopedLock sl (values.getLock());
    read();
    refreshMidiSwitches();
}

ZemSettingsStore::~ZemSettingsStore() = default;

juce::File ZemSettingsStore::getFile() const { return file; }

juce::String ZemSettingsStore::getValue (const juce::String& key, const juce::String& defaultValue) const
{
    return values.getValue (key, defaultValue);
}

bool ZemSettingsStore::containsKey (const juce::String& key) const { return values.containsKey (key); }

bool ZemSettingsStore::getBoolValue (const juce::String& key, bool defaultValue) const
{
    return values.getBoolValue (key, defaultValue);
}

double ZemSettingsStore::getDoubleValue (const juce::String& key, double defaultValue) const
{
    return values.getDoubleValue (key, defaultValue);
}

bool ZemSettingsStore::setValue (const juce::String& key, const juce::String& value)
{
    const juce::ScopedLock sl (values.getLock());

    // Another plug-in format or host process may have written the file since it was read; without
    // this, saving our copy would silently undo that change.
    read();
    values.setValue (key, value);
    refreshMidiSwitches();

    // Saved at once: a later reload would otherwise replace the unsaved value with the file's
    // older one.
    return write();
}

void ZemSettingsStore::reload()
{
    const juce::ScopedLock sl (values.getLock());
    read();
    refreshMidiSwitches();
}

bool ZemSettingsStore::wasReadable() const
{
    const juce::ScopedLock sl (values.getLock());
    return readable;
}

void ZemSettingsStore::read()
{
    if (! file.existsAsFile())
    {
        readable = true;
        return;
    }

    const auto text = wellFormedText (file);
    const auto document = text.has_value() ? juce::parseXMLIfTagMatches (*text, fileTag) : nullptr;
    readable = document != nullptr;
    if (document == nullptr)
        return;

    for (const auto* entry : document->getChildWithTagNameIterator (valueTag))
    {
        const auto name = entry->getStringAttribute (nameAttribute);
        if (name.isEmpty())
            continue;

        // A value that is XML is stored as the entry's child element.
        const auto* child = entry->getFirstChildElement();
        values.getAllProperties().set (name, child != nullptr ? child->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader())
                                                              : entry->getStringAttribute (valueAttribute));
    }
}

bool ZemSettingsStore::write()
{
    juce::XmlElement document (fileTag);
    const auto& all = values.getAllProperties();

    for (int i = 0; i < all.size(); ++i)
    {
        auto* entry = document.createNewChildElement (valueTag);
        entry->setAttribute (nameAttribute, all.getAllKeys()[i]);

        if (auto child = juce::parseXML (all.getAllValues()[i]))
            entry->addChildElement (child.release());
        else
            entry->setAttribute (valueAttribute, all.getAllValues()[i]);
    }

    return file.getParentDirectory().createDirectory().wasOk() && document.writeTo (file, {});
}

void ZemSettingsStore::refreshMidiSwitches()
{
    // The two switches are stored in different forms: output as "1"/"0", program change as the
    // text "true"/"false" (only "true", in any case, switches it on).
    midiOutputDisabled.store (values.getBoolValue (SettingsKeys::midiOutputDisabled, false),
                              std::memory_order_relaxed);
    midiProgramChangeDisabled.store (values.containsKey (SettingsKeys::midiProgramChangeDisabled)
                                         && values.getValue (SettingsKeys::midiProgramChangeDisabled)
                                                .equalsIgnoreCase ("true"),
                                     std::memory_order_relaxed);
}
