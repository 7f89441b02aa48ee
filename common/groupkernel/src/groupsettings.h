#pragma once
// The steel job settings that the groups read, taken only from a drawing that holds them:
// readers of a drawing never create settings in it.

#include <qvhost/dbid.h>

#include <string>

class QvDbDatabase;
class QvRxClass;

namespace ZeFTGroupSettings {

struct AssemblyNaming {
    bool present = false;
    int nomenclature = 0;
    std::wstring text;
};

struct Marker {
    bool present = false;
    bool on = false;
    double size = 5.0;
    int mode = 0;
    Qv::UInt16 colour = 6;
};

// Null database: the working one.
AssemblyNaming AssemblyNamingOf(QvDbDatabase* db);
// The row of the entity's exact class.
Marker MarkerOf(QvDbDatabase* db, const QvRxClass* entityClass);

}  // namespace ZeFTGroupSettings
