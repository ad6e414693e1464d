#pragma once

#include "processor/settings/ZemPropertiesBase.h"

// The settings object the processor creates: the running plug-in's places and the embedded
// factory bank.
class ZemProperties : public ZemPropertiesBase
{
public:
    ZemProperties() : ZemPropertiesBase (Places::ofRunningPlugin(), FactoryBank::embedded()) {}
    ZemProperties (const Places& placesToUse, const FactoryBank& bank) : ZemPropertiesBase (placesToUse, bank) {}
};
