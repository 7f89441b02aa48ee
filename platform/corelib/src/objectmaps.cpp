#include <corelib/objectmaps.h>

#include <mutex>

void ZEFTObjectMaps::Register(Table table, const ZEFTString& name, long number) {
    std::unique_lock lock(m_mutex);
    Map& map = m_tables[table];
    // A name moved to another number no longer answers for its old one.
    if (const auto old = map.byName.find(name.str());
        old != map.byName.end() && old->second != number) {
        const auto stale = map.byNumber.find(old->second);
        if (stale != map.byNumber.end() && stale->second.CompareNoCase(name) == 0) {
            map.byNumber.erase(stale);
        }
    }
    map.byName.insert_or_assign(name.str(), number);
    map.byNumber.insert_or_assign(number, name);
}

long ZEFTObjectMaps::ToNumber(Table table, const ZEFTString& name) const {
    std::shared_lock lock(m_mutex);
    const Map& map = m_tables[table];
    const auto it = map.byName.find(name.str());
    return it == map.byName.end() ? kUnknownNumber : it->second;
}

ZEFTString ZEFTObjectMaps::ToName(Table table, long number) const {
    std::shared_lock lock(m_mutex);
    const Map& map = m_tables[table];
    const auto it = map.byNumber.find(number);
    return it == map.byNumber.end() ? ZEFTString(kUnknownName) : it->second;
}

void ZEFTObjectMaps::RegisterObj(const ZEFTString& name, long number) {
    Register(kObjects, name, number);
}
void ZEFTObjectMaps::RegisterAttr(const ZEFTString& name, long number) {
    Register(kAttributes, name, number);
}
void ZEFTObjectMaps::RegisterPar(const ZEFTString& name, long number) {
    Register(kParameters, name, number);
}
void ZEFTObjectMaps::RegisterSrv(const ZEFTString& name, long number) {
    Register(kServices, name, number);
}

long ZEFTObjectMaps::Obj2Num(const ZEFTString& name) const {
    return ToNumber(kObjects, name);
}
long ZEFTObjectMaps::Att2Num(const ZEFTString& name) const {
    return ToNumber(kAttributes, name);
}
long ZEFTObjectMaps::Par2Num(const ZEFTString& name) const {
    return ToNumber(kParameters, name);
}
long ZEFTObjectMaps::Srv2Num(const ZEFTString& name) const {
    return ToNumber(kServices, name);
}

ZEFTString ZEFTObjectMaps::Num2Obj(long number) const {
    return ToName(kObjects, number);
}
ZEFTString ZEFTObjectMaps::Num2Att(long number) const {
    return ToName(kAttributes, number);
}
ZEFTString ZEFTObjectMaps::Num2Par(long number) const {
    return ToName(kParameters, number);
}
ZEFTString ZEFTObjectMaps::Num2Srv(long number) const {
    return ToName(kServices, number);
}

void ZEFTObjectMaps::Clear() {
    std::unique_lock lock(m_mutex);
    for (Map& map : m_tables) {
        map.byName.clear();
        map.byNumber.clear();
    }
}

ZEFTObjectMaps* GetObjectMaps(int contextType) {
    static ZEFTObjectMaps reinforcement(0);
    static ZEFTObjectMaps steel(1);
    static ZEFTObjectMaps common(2);
    static ZEFTObjectMaps formwork(4);
    switch (contextType) {
        case 0:
            return &reinforcement;
        case 1:
            return &steel;
        case 2:
            return &common;
        case 4:
            return &formwork;
        default:
            return nullptr;
    }
}
