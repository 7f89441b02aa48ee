#pragma once
// Class ids: the 128-bit GUID of objects that automation names by id, and the conversion from
// the registry text form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".

#include <win/types.h>

#include <cstdint>
#include <string>

struct _GUID {
    std::uint32_t Data1;
    std::uint16_t Data2;
    std::uint16_t Data3;
    std::uint8_t Data4[8];
};
using GUID = _GUID;
using CLSID = GUID;
using LPGUID = GUID*;
using LPCLSID = CLSID*;
using LPCOLESTR = const wchar_t*;

inline bool operator==(const GUID& a, const GUID& b) {
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3)
        return false;
    for (int i = 0; i < 8; ++i)
        if (a.Data4[i] != b.Data4[i])
            return false;
    return true;
}

inline constexpr HRESULT CO_E_CLASSSTRING = static_cast<HRESULT>(0x800401F3u);

// Reads the braced text form (hex digits in either case). NOERROR (0) on success; otherwise
// CO_E_CLASSSTRING and *clsid is zeroed; E_INVALIDARG without an output.
HRESULT CLSIDFromString(LPCOLESTR text, LPCLSID clsid);

// The braced upper-case text form of a class id.
std::wstring StringFromGUID(const GUID& guid);
