#pragma once
// The runtime's process-wide objects. They are made on first use and live until the process
// ends: module code and static destructors of other libraries may still reach them at exit.

#include <qvhost/qved.h>
#include <qvhost/rxdict.h>
#include <qvhost/rxdlinkr.h>

struct QvRxHostState {
    QvRxHostState();

    QvRxDictionary sysRegistry;
    QvRxDictionary classDictionary;
    QvRxDictionary serviceDictionary;
    QvRxKernel kernel;
    QvRxDynamicLinker linker;
    QvEditor editor;
};

QvRxHostState& qvrxHostState();

// Registers the runtime's classes and runs the host class initializers, once.
void qvrxEnsureHostClasses();
