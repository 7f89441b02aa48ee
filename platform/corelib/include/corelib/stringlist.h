#pragma once
// ZeFT::Core::TStringList: an ordered list of strings that functions fill for their callers.

#include <corelib/zeftstring.h>

#include <vector>

namespace ZeFT::Core {

class TStringList {
  public:
    // Appends and returns the new string's index.
    int Add(const ZEFTString& text);
    int GetCount() const { return static_cast<int>(m_items.size()); }
    bool IsEmpty() const { return m_items.empty(); }
    // Indexes outside 0 .. GetCount()-1 throw std::out_of_range.
    const ZEFTString& GetAt(int index) const;
    const ZEFTString& operator[](int index) const { return GetAt(index); }
    // Index of the first string equal to text (case-sensitive), or -1.
    int IndexOf(const ZEFTString& text) const;
    void Clear() { m_items.clear(); }

    std::vector<ZEFTString>::const_iterator begin() const { return m_items.begin(); }
    std::vector<ZEFTString>::const_iterator end() const { return m_items.end(); }

  private:
    std::vector<ZEFTString> m_items;
};

}  // namespace ZeFT::Core
