/*
 * Hands out the preset bank compiled into the plug-in, with its byte count.
 */
#include "processor/settings/FactoryBank.h"

#include "ZemBinaryData.h"

FactoryBank FactoryBank::embedded() noexcept
{
    return { ZemBinaryData::factory_ZEMGrumblor_grumblorAll,
             static_cast<std::size_t> (ZemBinaryData::factory_ZEMGrumblor_grumblorAllSize) };
}
