#include <corelib/stringlist.h>

#include <algorithm>
#include <stdexcept>

namespace ZeFT::Core {

int TStringList::Add(const ZEFTString& text) {
    m_items.push_back(text);
    return GetCount() - 1;
}

const ZEFTString& TStringList::GetAt(int index) const {
    if (index < 0 || index >= GetCount()) {
        throw std::out_of_range("TStringList index out of range");
    }
    return m_items[static_cast<std::size_t>(index)];
}

int TStringList::IndexOf(const ZEFTString& text) const {
    const auto it = std::find(m_items.begin(), m_items.end(), text);
    return it == m_items.end() ? -1 : static_cast<int>(it - m_items.begin());
}

}  // namespace ZeFT::Core
