#pragma once
// One description of a job settings record serves three passes: setting the defaults, reading a
// named set from the project registry and writing it back. Each discipline lists its stored
// values once, in stored order, as calls on a Values object (name, member, default); the pass
// decides what a call does, so that load, save and defaults cannot drift apart.

#include <utility>
#include <vector>

#include <corelib/zeftstring.h>
#include <qvhost/dbid.h>

#include "jobsettings/jobsettings.h"
#include "jobsettings/prjreg.h"

namespace ZeFTJobSetValues {

enum class Pass { Defaults, Read, Write };

// "%s%d" and "%s%d.%s": the value names of list entries.
ZEFTString IndexedName(const wchar_t* stem, int index);
ZEFTString IndexedName(const wchar_t* stem, int index, const wchar_t* field);

class Values {
  public:
    // The registry is null for the defaults pass; otherwise its current key is the set's key.
    Values(Pass pass, ZeFTPrjReg::TRegistry* registry) : m_pass(pass), m_registry(registry) {}

    bool Defaults() const { return m_pass == Pass::Defaults; }
    bool Reading() const { return m_pass == Pass::Read; }
    bool Writing() const { return m_pass == Pass::Write; }
    ZeFTPrjReg::TRegistry* Registry() const { return m_registry; }

    // One stored value. True when the pass did its work: the default was set, the value was read
    // with its kind, or it was written. A failed read leaves the member unchanged.
    bool Int(const wchar_t* name, int& member, int def);
    bool Bool(const wchar_t* name, bool& member, bool def);
    bool Float(const wchar_t* name, double& member, double def);
    bool String(const wchar_t* name, ZEFTString& member, const wchar_t* def);
    bool Id(const wchar_t* name, QvDbObjectId& member);  // default: the null id

    // Members without a default of their own: the defaults pass leaves them alone.
    bool Int(const wchar_t* name, int& member);
    bool Bool(const wchar_t* name, bool& member);
    bool Float(const wchar_t* name, double& member);
    bool String(const wchar_t* name, ZEFTString& member);

    // A value that a later layout added: when reading it failed, the member takes the present
    // value of the one it grew out of.
    template <class T>
    void Fallback(bool done, T& member, const T& fallback) {
        if (Reading() && !done)
            member = fallback;
    }

    // Takes the result of a read or write made outside the calls above. Only failed writes
    // count: a set of an older layout lacks values, which is no fault.
    bool Note(bool done) {
        if (!done && Writing())
            m_writeFailed = true;
        return done;
    }

    bool WriteFailed() const { return m_writeFailed; }
    // A stored count that cannot be right was met; the list concerned kept its entries.
    bool Damaged() const { return m_damaged; }

    // A list stored as its count followed by its entries from index 0. entry(values, index,
    // element) files the values of one element. Reading takes place only when the count was
    // read, and then replaces the list; the count always ends equal to the list's size.
    template <class T, class EntryFn>
    void List(const wchar_t* countName, int& count, std::vector<T>& list, EntryFn entry) {
        if (Defaults()) {
            list.clear();
            count = 0;
            return;
        }
        if (Writing()) {
            count = static_cast<int>(list.size());
            Int(countName, count);
            for (int i = 0; i < count; ++i) entry(*this, i, list[static_cast<std::size_t>(i)]);
            return;
        }
        int stored = 0;
        if (!Int(countName, stored))
            return;
        // Every entry has values of its own in the key, which bounds a believable count.
        if (stored < 0 || stored > ValuesInKey()) {
            m_damaged = true;
            return;
        }
        list.clear();
        for (int i = 0; i < stored; ++i) {
            T element{};
            entry(*this, i, element);
            list.push_back(std::move(element));
        }
        count = static_cast<int>(list.size());
    }

  private:
    int ValuesInKey() const;

    Pass m_pass;
    ZeFTPrjReg::TRegistry* m_registry;
    bool m_writeFailed = false;
    bool m_damaged = false;
};

// The head defaults of a discipline. Steel and formwork set the first 18 print variables (with
// the sample texts of title blocks), the page set, header and footer and the first three
// template values; reinforcement sets all 33 variables (only the first four non-empty) and all
// eight template values.
void SetHeadDefaults(ZEFTJobSettings& settings, THeadLayout layout);

}  // namespace ZeFTJobSetValues
