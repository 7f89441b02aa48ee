#include "sharedmodel/machfilter.h"

namespace {
constexpr int kMachNumberMask = 0xFFF;
constexpr int kMachTypeMask = 0xF000;
// Faces of category 5 carry a number that is not a machining's.
constexpr int kNoMachiningType = 0x5000;
constexpr int kGrowLength = 8;
}  // namespace

ZeFTMachFilterArray::ZeFTMachFilterArray() : m_entries(0, kGrowLength) {}
ZeFTMachFilterArray::ZeFTMachFilterArray(const ZeFTMachFilterArray& other) = default;
ZeFTMachFilterArray& ZeFTMachFilterArray::operator=(const ZeFTMachFilterArray& other) = default;
ZeFTMachFilterArray::~ZeFTMachFilterArray() = default;

bool ZeFTMachFilterArray::matches(int entry, int code) {
    const int low = code & 0xFFFF;
    if (entry < 0)
        return false;
    if (entry > kMachNumberMask)
        return low == entry;
    if ((low & kMachTypeMask) == kNoMachiningType)
        return false;
    return (low & kMachNumberMask) == entry + 1;
}

int ZeFTMachFilterArray::find(const int& code, int& index, int /*start*/) const {
    for (int i = m_entries.length() - 1; i >= 0; --i) {
        if (matches(m_entries[i], code)) {
            index = i;
            return 1;
        }
    }
    index = -1;
    return 0;
}

int ZeFTMachFilterArray::contains(const int& code, int start) const {
    int index = -1;
    return find(code, index, start);
}

int ZeFTMachFilterArray::_wremove(const int& code, int start) {
    int index = -1;
    if (!find(code, index, start))
        return 0;
    m_entries.removeAt(index);
    return 1;
}

void ZeFTMachFilterArray::removeAll(const int& code, int start) {
    while (_wremove(code, start)) {
    }
}
