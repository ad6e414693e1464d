#include "processor/state/PresetMetadataDocument.h"

#include "params/PresetMetadata.h"
#include "params/SharedConstants.h"
#include "processor/state/StateDocument.h"

namespace PresetMetadataDocument
{
void writeTo (juce::XmlElement& root, PresetMetadata& metadata)
{
    if (metadata.author.isNotEmpty())
        root.setAttribute (PresetMetadataKeys::author, metadata.author);
    if (metadata.description.isNotEmpty())
        root.setAttribute (PresetMetadataKeys::description, metadata.description);
    if (metadata.soundbank.isNotEmpty())
        root.setAttribute (PresetMetadataKeys::soundbank, metadata.soundbank);

    metadata.tags.removeDuplicates (true);
    metadata.tags.removeEmptyStrings (true);

    // Written only when a tag remains: a list of one empty tag (what a document without tags loads
    // as) and an empty list mean the same, so saving the restored state gives the same bytes again.
    if (! metadata.tags.isEmpty())
        root.setAttribute (PresetMetadataKeys::tags, metadata.tags.joinIntoString (" "));
}

void clear (PresetMetadata& metadata)
{
    metadata.path.clear();
    metadata.relativePath.clear();
    metadata.name.clear();
    metadata.soundbank.clear();
    metadata.folder.clear();
    metadata.author.clear();
    metadata.description.clear();
    metadata.tags = juce::StringArray { juce::String() };
    metadata.favourite = false;
}
} // namespace PresetMetadataDocument

void StateDocument::readPresetMetadata (const juce::XmlElement* root, PresetMetadata& metadata)
{
    if (root == nullptr)
        return;

    metadata.author = root->getStringAttribute (PresetMetadataKeys::author, metadata.author);

    const auto soundbank = root->getStringAttribute (PresetMetadataKeys::soundbank);
    if (soundbank.isNotEmpty())
    {
        metadata.soundbank = soundbank;
        metadata.folder = soundbank;
    }

    if (root->hasAttribute (PresetMetadataKeys::tags))
    {
        const auto tags = root->getStringAttribute (PresetMetadataKeys::tags);
        metadata.tags.clear();
        // Blank-separated with no quoting, so two blanks in a row give an empty tag, as the
        // browser's tag editor expects.
        if (tags.isNotEmpty())
            metadata.tags.addTokens (tags, " ", "");
    }

    metadata.description = root->getStringAttribute (PresetMetadataKeys::description, metadata.description);
}
