#pragma once
// Between the command stack, the host's built-in commands and the listing protocol.

class QvEdCommandStack;

// The host's own stack, whatever the system registry holds under its name.
QvEdCommandStack* qvedHostCommandStack();

// The commands the host offers itself (group "QVHOST").
void qvedAddBuiltinCommands(QvEdCommandStack& stack);
