#pragma once

#include <functional>

class Params;
class SeqPattern;
class TuningTable;
class ZemMpeProcessor;

// The live objects a state document is made from and applied to. The processor fills it with
// references to what it owns; tests fill it with freshly built objects, so the document code runs
// without a processor.
struct StateContext
{
    Params& params;
    SeqPattern& pattern;
    TuningTable& tuning;
    ZemMpeProcessor& mpe;
    // The processor's change broadcast (the editor and the host refresh their view of the program on
    // it). May be left empty.
    std::function<void()> sendChangeMessage;
    // Called once the document's parameters have been read, so the processor can drop what is older
    // than them. May be left empty.
    std::function<void()> parametersLoaded;
};
