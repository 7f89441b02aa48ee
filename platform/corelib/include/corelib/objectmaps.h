#pragma once
// ZEFTObjectMaps: the names and numbers of the object kinds, attributes, parameters and services
// of one discipline context. Object modules fill them at start-up; the numbers are stored in
// drawings. The four tables are separate number spaces. Names are matched without regard to
// case and answered as registered. A name that is not registered gives -1; a number that is not
// registered gives "***".

#include <corelib/zeftstring.h>
#include <win/text.h>

#include <map>
#include <shared_mutex>
#include <string>

class ZEFTObjectMaps {
  public:
    static constexpr long kUnknownNumber = -1;
    static constexpr const wchar_t* kUnknownName = L"***";

    explicit ZEFTObjectMaps(int contextType) : m_contextType(contextType) {}
    ZEFTObjectMaps(const ZEFTObjectMaps&) = delete;
    ZEFTObjectMaps& operator=(const ZEFTObjectMaps&) = delete;

    int ContextType() const { return m_contextType; }

    // Registering a name again moves it to the new number (the old number is then unknown); a
    // number registered again answers the newest name, older names keep it as aliases.
    void RegisterObj(const ZEFTString& name, long number);
    void RegisterAttr(const ZEFTString& name, long number);
    void RegisterPar(const ZEFTString& name, long number);
    void RegisterSrv(const ZEFTString& name, long number);

    long Obj2Num(const ZEFTString& name) const;
    long Att2Num(const ZEFTString& name) const;
    long Par2Num(const ZEFTString& name) const;
    long Srv2Num(const ZEFTString& name) const;
    ZEFTString Num2Obj(long number) const;
    ZEFTString Num2Att(long number) const;
    ZEFTString Num2Par(long number) const;
    ZEFTString Num2Srv(long number) const;

    // Forgets every entry (for tests that start from empty maps).
    void Clear();

  private:
    enum Table { kObjects, kAttributes, kParameters, kServices, kTableCount };
    struct Map {
        std::map<std::wstring, long, win::LessNoCase> byName;
        std::map<long, ZEFTString> byNumber;
    };

    void Register(Table table, const ZEFTString& name, long number);
    long ToNumber(Table table, const ZEFTString& name) const;
    ZEFTString ToName(Table table, long number) const;

    const int m_contextType;
    mutable std::shared_mutex m_mutex;
    Map m_tables[kTableCount];
};

// The maps of a context type (0 reinforcement, 1 steel, 2 common, 4 formwork); null for any other
// type. They live as long as the process.
ZEFTObjectMaps* GetObjectMaps(int contextType);
