#pragma once
// Message boxes of the Windows stand-in. There is no screen: a box is recorded (text, caption,
// style) and answered at once with the default button of its style, so a module that asks the
// user never waits. Tests read the recorded boxes back.

#include <string>
#include <vector>

#include <win/types.h>

struct HWND__;
using HWND = HWND__*;

// Styles: buttons (low four bits) and icons.
#define MB_OK 0x00000000u
#define MB_OKCANCEL 0x00000001u
#define MB_ABORTRETRYIGNORE 0x00000002u
#define MB_YESNOCANCEL 0x00000003u
#define MB_YESNO 0x00000004u
#define MB_RETRYCANCEL 0x00000005u
#define MB_ICONHAND 0x00000010u
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONQUESTION 0x00000020u
#define MB_ICONEXCLAMATION 0x00000030u
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONASTERISK 0x00000040u
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_TYPEMASK 0x0000000Fu

// Answers.
#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7

// Records the box and answers its first button: IDOK for MB_OK and MB_OKCANCEL, IDABORT,
// IDYES or IDRETRY for the others. A null text records as "", a null caption as "Error" (as on
// Windows).
int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);

namespace win {

struct MessageBoxRecord {
    std::wstring text;
    std::wstring caption;
    UINT type = 0;
    int answer = 0;
};

// The boxes shown since the last clear, oldest first (at most the last 1000 are kept, so a
// module that reports in a loop cannot exhaust memory).
std::vector<MessageBoxRecord> messageBoxes();
void clearMessageBoxes();

}  // namespace win
