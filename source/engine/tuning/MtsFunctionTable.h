#pragma once

#include <functional>

// The entry points of the MTS-ESP client library that this plug-in binds at run time. Either all
// of them are bound or none: a library that lacks one function is treated as absent, so no call
// can ever go through a null pointer. Tests fill the table with fake functions to play a master.
struct MtsFunctionTable
{
    using RegisterClientFn = void (*)();
    using DeregisterClientFn = void (*)();
    using HasMasterFn = bool (*)();
    using ShouldFilterNoteFn = bool (*) (char midiNote, char midiChannel);
    using ShouldFilterNoteMultiChannelFn = bool (*) (char midiNote, char midiChannel);
    // 128 frequencies in Hz, one per MIDI note; may be null while a master changes its table.
    using GetTuningTableFn = const double* (*) ();
    using GetMultiChannelTuningTableFn = const double* (*) (char midiChannel);
    using UseMultiChannelTuningFn = bool (*) (char midiChannel);
    // A zero-terminated UTF-8 name; may be null.
    using GetScaleNameFn = const char* (*) ();

    RegisterClientFn registerClient = nullptr;
    DeregisterClientFn deregisterClient = nullptr;
    HasMasterFn hasMaster = nullptr;
    ShouldFilterNoteFn shouldFilterNote = nullptr;
    ShouldFilterNoteMultiChannelFn shouldFilterNoteMultiChannel = nullptr;
    GetTuningTableFn getTuningTable = nullptr;
    GetMultiChannelTuningTableFn getMultiChannelTuningTable = nullptr;
    UseMultiChannelTuningFn useMultiChannelTuning = nullptr;
    GetScaleNameFn getScaleName = nullptr;

    bool isComplete() const noexcept
    {
        return registerClient != nullptr && deregisterClient != nullptr && hasMaster != nullptr
               && shouldFilterNote != nullptr && shouldFilterNoteMultiChannel != nullptr && getTuningTable != nullptr
               && getMultiChannelTuningTable != nullptr && useMultiChannelTuning != nullptr && getScaleName != nullptr;
    }

    // Binds every entry point through lookup (symbol name -> address, null when missing). Returns a
    // complete table, or an empty one when any symbol is missing.
    static MtsFunctionTable bind (const std::function<void*(const char* symbolName)>& lookup);
};
