#include <com/com.h>
#include <com/guid.h>

#include <cstdio>
#include <cwchar>

namespace {

int hexValue(wchar_t c) {
    if (c >= L'0' && c <= L'9')
        return c - L'0';
    if (c >= L'a' && c <= L'f')
        return c - L'a' + 10;
    if (c >= L'A' && c <= L'F')
        return c - L'A' + 10;
    return -1;
}

// Reads `digits` hex digits at text[pos]; false when one is not a hex digit.
bool readHex(const wchar_t* text, std::size_t pos, int digits, std::uint32_t& value) {
    value = 0;
    for (int i = 0; i < digits; ++i) {
        const int v = hexValue(text[pos + static_cast<std::size_t>(i)]);
        if (v < 0)
            return false;
        value = (value << 4) | static_cast<std::uint32_t>(v);
    }
    return true;
}

}  // namespace

HRESULT CLSIDFromString(LPCOLESTR text, LPCLSID clsid) {
    if (clsid == nullptr)
        return E_INVALIDARG;
    *clsid = GUID{};
    // "{" 8 "-" 4 "-" 4 "-" 4 "-" 12 "}": 38 characters exactly.
    if (text == nullptr || std::wcslen(text) != 38 || text[0] != L'{' || text[37] != L'}')
        return CO_E_CLASSSTRING;
    for (const std::size_t dash : {9u, 14u, 19u, 24u})
        if (text[dash] != L'-')
            return CO_E_CLASSSTRING;
    GUID result{};
    std::uint32_t v = 0;
    if (!readHex(text, 1, 8, v))
        return CO_E_CLASSSTRING;
    result.Data1 = v;
    if (!readHex(text, 10, 4, v))
        return CO_E_CLASSSTRING;
    result.Data2 = static_cast<std::uint16_t>(v);
    if (!readHex(text, 15, 4, v))
        return CO_E_CLASSSTRING;
    result.Data3 = static_cast<std::uint16_t>(v);
    const std::size_t bytePos[8] = {20, 22, 25, 27, 29, 31, 33, 35};
    for (int i = 0; i < 8; ++i) {
        if (!readHex(text, bytePos[i], 2, v))
            return CO_E_CLASSSTRING;
        result.Data4[i] = static_cast<std::uint8_t>(v);
    }
    *clsid = result;
    return S_OK;
}

std::wstring StringFromGUID(const GUID& guid) {
    wchar_t buffer[40];
    std::swprintf(buffer, 40, L"{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  static_cast<unsigned>(guid.Data1), static_cast<unsigned>(guid.Data2),
                  static_cast<unsigned>(guid.Data3), guid.Data4[0], guid.Data4[1], guid.Data4[2],
                  guid.Data4[3], guid.Data4[4], guid.Data4[5], guid.Data4[6], guid.Data4[7]);
    return buffer;
}
