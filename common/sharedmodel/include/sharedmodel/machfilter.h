#pragma once
// ZeFTMachFilterArray: the machining codes whose faces and edges the body drawing shows in the
// machining colour. A colour code carries the machining number + 1 in bits 0 to 11 and the
// machining type in bits 12 to 15; an entry up to 0xFFF is a machining number (any type but 5
// matches), a larger entry is a full 16-bit code that matches only itself.

#include <qvhost/qvarray.h>

#include "sharedmodel/export.h"

class SHAREDMODEL_API ZeFTMachFilterArray {
  public:
    ZeFTMachFilterArray();
    ZeFTMachFilterArray(const ZeFTMachFilterArray& other);
    ZeFTMachFilterArray& operator=(const ZeFTMachFilterArray& other);
    ~ZeFTMachFilterArray();

    // Searches from the last entry to the first; 1 and the entry's index at the first match,
    // else 0 and index -1. The start index is accepted for the callers' sake and not used.
    int find(const int& code, int& index, int start = 0) const;
    // Nonzero when find matches.
    int contains(const int& code, int start = 0) const;
    // Removes the entry find matches (the following ones move up): 1, else 0 and no change.
    int _wremove(const int& code, int start = 0);
    // Removes every matching entry, the later ones first.
    void removeAll(const int& code, int start = 0);

    // Whether one entry matches a colour code (only its low 16 bits count).
    static bool matches(int entry, int code);

    QvArray<int>& entries() { return m_entries; }
    const QvArray<int>& entries() const { return m_entries; }
    int append(int entry) { return m_entries.append(entry); }
    int length() const { return m_entries.length(); }

  private:
    QvArray<int> m_entries;
};
