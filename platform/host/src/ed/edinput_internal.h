#pragma once
// Between the input prompts and the command runner.

// A prompt of the running command answered RTCAN: the command counts as cancelled.
void qvedCommandNoteCancel();
