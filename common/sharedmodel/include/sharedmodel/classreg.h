#pragma once
// The runtime classes of this module, in the order the module registers them at start-up:
// every class follows its parent, so each registration finds its parent already there.

#include <span>

#include <qvhost/rxobject.h>

#include "sharedmodel/export.h"

class ZEFTMoQdxModule;

struct ZeFTClassRegistration {
    const wchar_t* name;
    void (*rxInit)();
    QvRxClass* (*desc)();
};

// The classes this module registers, in registration order.
SHAREDMODEL_API std::span<const ZeFTClassRegistration> ZeFTRootClasses();

// Registers each class in order and appends its record to the module's class list; a class
// whose record is missing after its registration is left out of the list and the following
// classes are still registered.
SHAREDMODEL_API void ZeFTRegisterRootClasses(ZEFTMoQdxModule& module);
