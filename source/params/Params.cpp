/*
 * Builds the plug-in's two parameter trees from the rows of kParameterTable. The host tree, which
 * owns the undo manager, gets the first kNumHostParameters rows; the rest go to a second tree
 * attached to a dummy processor. Each parameter is registered under its ID and under a running
 * index, and an assertion checks that table order and index order agree. Value texts come from
 * ValueTexts, except the two rate kinds, which read the rates last published into this object.
 */
#include "Params.h"

Params::Params (juce::AudioProcessor& owner) : processor (owner)
{
    // Order matters here: the host layout is built first while nextParameterIndex runs from 0, so
    // the second layout starts at kNumHostParameters as addRows asserts. The dummy processor must
    // exist before the second tree is attached to it.
    treeState = std::make_unique<juce::AudioProcessorValueTreeState> (owner, &undoManager, "ZEM-Grumblor", createParameterLayout());
    dummyProcessor = std::make_unique<AudioProcessorDummy>();
    // The second tree gets no undo manager, so its changes cannot be undone.
    noHostTreeState = std::make_unique<juce::AudioProcessorValueTreeState> (*dummyProcessor, nullptr, "ZEM-Grumblor No Host", createParameterLayoutNoHost());

    // Every controller entry starts at 0, the not-mapped value.
    for (auto& entry : midiMap)
        entry.store (0, std::memory_order_relaxed);
}

Params::~Params()
{
    // The trees go before the processor that carries the second tree.
    noHostTreeState.reset();
    treeState.reset();
}

void Params::setupParam (juce::AudioProcessorValueTreeState::ParameterLayout& layout,
                         const juce::String& id,
                         const juce::String& name,
                         float maxValue,
                         float defaultValue,
                         TextFunction textFunction,
                         bool meta,
                         bool automatable)
{
    auto attributes = juce::AudioParameterFloatAttributes()
                          .withStringFromValueFunction (std::move (textFunction))
                          .withMeta (meta)
                          .withAutomatable (automatable);

    // The range is 0..maxValue with interval 0 and skew 1, so values are continuous and linear.
    // The default is given on that same range, not normalised.
    auto parameter = std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 1 },
                                                                  name,
                                                                  juce::NormalisableRange<float> (0.0f, maxValue, 0.0f, 1.0f),
                                                                  defaultValue,
                                                                  attributes);
    // The raw pointers stay valid after the unique_ptr is moved into the layout, because the tree
    // takes over that same object. A repeated ID would replace the earlier entry in
    // parametersById, while the index keeps counting up.
    parametersById.set (id, parameter.get());
    parametersByIndex.set (nextParameterIndex++, parameter.get());
    layout.add (std::move (parameter));
}

void Params::setupParam (juce::AudioProcessorValueTreeState::ParameterLayout& layout,
                         const juce::String& id,
                         const juce::String& name,
                         float maxValue,
                         float defaultValue,
                         bool meta,
                         bool automatable)
{
    // The int argument (the maximum text length) is ignored.
    setupParam (layout, id, name, maxValue, defaultValue, [] (float value, int) { return ValueTexts::twoDecimals (value); }, meta, automatable);
}

namespace
{
// Adds rows firstRow up to but not including endRow, in table order.
void addRows (Params& params, juce::AudioProcessorValueTreeState::ParameterLayout& layout, int firstRow, int endRow)
{
    for (int index = firstRow; index < endRow; ++index)
    {
        const auto& row = kParameterTable[(size_t) index];
        // The table position and the parameter index must agree. For the second layout, row
        // kNumHostParameters passes only if the host layout was built first.
        jassert (params.nextParameterIndex == index);

        if (row.text == ValueTexts::Kind::twoDecimals)
        {
            params.setupParam (layout, row.id, row.displayName, row.maxValue, row.defaultValue, row.meta, row.automatable);
            continue;
        }

        // The lambda holds a reference to params, so the text functions must not be called after
        // this store is gone.
        const auto kind = row.text;
        params.setupParam (layout,
                           row.id,
                           row.displayName,
                           row.maxValue,
                           row.defaultValue,
                           [&params, kind] (float value, int) { return params.valueToText (kind, value); },
                           row.meta,
                           row.automatable);
    }
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout Params::createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    addRows (*this, layout, 0, kNumHostParameters);
    return layout;
}

juce::AudioProcessorValueTreeState::ParameterLayout Params::createParameterLayoutNoHost()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    addRows (*this, layout, kNumHostParameters, kNumParameters);
    return layout;
}

float Params::getValue (const juce::String& id) const
{
    // juce::HashMap's operator[] yields nullptr for an unknown ID. The value returned is
    // normalised: a parameter with maximum 10 set to 5 gives 0.5.
    if (const juce::AudioProcessorParameter* parameter = parametersById[id])
        return parameter->getValue();
    jassertfalse; // every caller passes one of the parameter IDs
    return 0.0f;
}

juce::AudioParameterFloat* Params::getParameter (juce::String id)
{
    // Yields nullptr when no parameter has this ID.
    return parametersById[id];
}

juce::AudioParameterFloat* Params::getParameterByIndex (int index) const
{
    // Yields nullptr for an index outside the registered range.
    return parametersByIndex[index];
}

juce::String Params::valueToText (ValueTexts::Kind kind, float value) const
{
    // The two rate kinds ignore value and show the text last published. That text is empty until
    // the engine first publishes.
    if (kind == ValueTexts::Kind::lfoRate)
        return lfoRateText.getText();
    if (kind == ValueTexts::Kind::arpSeqRate)
        return arpSeqTempoText.getText();
    return ValueTexts::format (kind, value);
}
