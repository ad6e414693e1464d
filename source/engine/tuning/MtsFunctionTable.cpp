#include "engine/tuning/MtsFunctionTable.h"

namespace
{
template <typename Fn>
void bindOne (Fn& target, const std::function<void*(const char*)>& lookup, const char* symbolName)
{
    // Object-to-function pointer conversion is conditionally supported; POSIX guarantees it for
    // addresses from dlsym, which is where these come from.
    target = reinterpret_cast<Fn> (lookup (symbolName));
}
} // namespace

MtsFunctionTable MtsFunctionTable::bind (const std::function<void*(const char*)>& lookup)
{
    MtsFunctionTable table;
    if (! lookup)
        return table;

    bindOne (table.registerClient, lookup, "MTS_RegisterClient");
    bindOne (table.deregisterClient, lookup, "MTS_DeregisterClient");
    bindOne (table.hasMaster, lookup, "MTS_HasMaster");
    bindOne (table.shouldFilterNote, lookup, "MTS_ShouldFilterNote");
    bindOne (table.shouldFilterNoteMultiChannel, lookup, "MTS_ShouldFilterNoteMultiChannel");
    bindOne (table.getTuningTable, lookup, "MTS_GetTuningTable");
    bindOne (table.getMultiChannelTuningTable, lookup, "MTS_GetMultiChannelTuningTable");
    bindOne (table.useMultiChannelTuning, lookup, "MTS_UseMultiChannelTuning");
    bindOne (table.getScaleName, lookup, "MTS_GetScaleName");

    // All or nothing: a partly bound library would be called through null pointers later.
    return table.isComplete() ? table : MtsFunctionTable {};
}
