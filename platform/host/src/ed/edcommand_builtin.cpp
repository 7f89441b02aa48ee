#include <qvhost/edcommand.h>

#include "edcommand_internal.h"

// The host's own commands. Modules run "_regen" and "_regenall" after changing what objects
// draw; a headless host has no display to rebuild, so both end at once.

namespace {

void regen() {}
void regenAll() {}

}  // namespace

void qvedAddBuiltinCommands(QvEdCommandStack& stack) {
    (void)stack.addCommand(L"QVHOST", L"REGEN", L"REGEN", QVRX_CMD_MODAL, &regen);
    (void)stack.addCommand(L"QVHOST", L"REGENALL", L"REGENALL", QVRX_CMD_MODAL, &regenAll);
}
