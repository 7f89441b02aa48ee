#pragma once
// Text formatting shared by the unit sources (module-internal).

#include <corelib/zeftstring.h>

#include <optional>
#include <string_view>

namespace jobsettings::units {

// True when format holds exactly one floating-point conversion (flags, width and precision of
// at most two digits, optional "l") and otherwise only plain text and "%%".
bool IsSingleDoubleFormat(std::wstring_view format);
// The value through format; empty when the format is not a single floating-point conversion.
std::optional<ZEFTString> FormatDouble(const wchar_t* format, double value);

}  // namespace jobsettings::units
