#pragma once
// What command-line programs hand to a definition script: constants given as "NAME=VALUE"
// texts and the script's bytes as text.

#include <string>

#include <sectionshapes/export.h>

// Splits "NAME=VALUE" into a constant; the value is a plain decimal number ('.' whatever the
// locale, a leading '+' allowed). False with a reason for an empty name or a value that is
// not a number as a whole; name and value are then unchanged.
SECTIONSHAPES_API bool parsePdlConstant(const std::string& text, std::wstring& name, double& value,
                                        std::string& error);

// Lenient UTF-8: a byte that starts no valid sequence stands for itself.
SECTIONSHAPES_API std::wstring widenPdlText(const std::string& bytes);
