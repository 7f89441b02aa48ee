#pragma once
// KdIAttribute: one attribute value of an object made of numbered attributes. Each value type
// has a typed get and set operation addressed by parameter number P and parameter index i.
// Every default get first sets its out value to the neutral value of its type (null id,
// identity matrix, zero vector, origin, 0, null) and answers false, so a caller that ignores
// the result still reads a defined value; every default set answers false and changes nothing.
// A value class overrides only the pairs of the types it holds and answers only to its own
// parameter numbers. Booleans, enumerations and colour indexes travel as long.
//
// The interface holds no data: copying it copies nothing. Header-only; the same definition is
// compiled into every module with attribute-based classes.

#include <cstdint>

#include <qvhost/dbid.h>
#include <qvhost/gemat2d.h>
#include <qvhost/gemat3d.h>
#include <qvhost/gepnt2d.h>
#include <qvhost/gepnt3d.h>
#include <qvhost/gevec2d.h>
#include <qvhost/gevec3d.h>

class KdIData;

// The second 32-bit integer value type of the attribute interfaces. No class carries it; it is
// a type of its own so that no integer literal ever picks its overloads instead of long's.
enum class KdIWord : std::uint32_t {};

class KdIAttribute {
  public:
    KdIAttribute() = default;
    KdIAttribute(const KdIAttribute&) = default;
    KdIAttribute& operator=(const KdIAttribute&) = default;
    virtual ~KdIAttribute() = default;

    virtual int GetParamCount() { return 0; }
    virtual long GetParamId(int /*k*/) { return -1; }
    virtual bool GetParamNum(long /*P*/, int& n) {
        n = -1;
        return false;
    }
    virtual bool SetParamNum(long /*P*/, int /*n*/) { return false; }

    virtual bool GetValue(long /*P*/, QvDbObjectId& v, int /*i*/) {
        v = QvDbObjectId();
        return false;
    }
    virtual bool GetValue(long /*P*/, QvGeMatrix3d& v, int /*i*/) {
        v = QvGeMatrix3d::kIdentity;
        return false;
    }
    virtual bool GetValue(long /*P*/, QvGeMatrix2d& v, int /*i*/) {
        v = QvGeMatrix2d::kIdentity;
        return false;
    }
    virtual bool GetValue(long /*P*/, QvGeVector3d& v, int /*i*/) {
        v = QvGeVector3d(0.0, 0.0, 0.0);
        return false;
    }
    virtual bool GetValue(long /*P*/, QvGeVector2d& v, int /*i*/) {
        v = QvGeVector2d(0.0, 0.0);
        return false;
    }
    virtual bool GetValue(long /*P*/, QvGePoint3d& v, int /*i*/) {
        v = QvGePoint3d::kOrigin;
        return false;
    }
    virtual bool GetValue(long /*P*/, QvGePoint2d& v, int /*i*/) {
        v = QvGePoint2d::kOrigin;
        return false;
    }
    // The text of parameter P; null when the attribute has none. The attribute owns the text.
    virtual const wchar_t* GetValue(long /*P*/, int /*i*/) { return nullptr; }
    virtual bool GetValue(long /*P*/, KdIData*& v, int /*i*/) {
        v = nullptr;
        return false;
    }
    virtual bool GetValue(long /*P*/, double& v, int /*i*/) {
        v = 0.0;
        return false;
    }
    virtual bool GetValue(long /*P*/, long& v, int /*i*/) {
        v = 0;
        return false;
    }
    virtual bool GetValue(long /*P*/, KdIWord& v, int /*i*/) {
        v = KdIWord{};
        return false;
    }

    virtual bool SetValue(long /*P*/, const QvDbObjectId& /*v*/, int /*i*/) { return false; }
    virtual bool SetValue(long /*P*/, const QvGeMatrix3d& /*v*/, int /*i*/) { return false; }
    virtual bool SetValue(long /*P*/, const QvGeMatrix2d& /*v*/, int /*i*/) { return false; }
    virtual bool SetValue(long /*P*/, const QvGeVector3d& /*v*/, int /*i*/) { return false; }
    virtual bool SetValue(long /*P*/, const QvGeVector2d& /*v*/, int /*i*/) { return false; }
    virtual bool SetValue(long /*P*/, const QvGePoint3d& /*v*/, int /*i*/) { return false; }
    virtual bool SetValue(long /*P*/, const QvGePoint2d& /*v*/, int /*i*/) { return false; }
    virtual bool SetValue(long /*P*/, KdIData* /*v*/, int /*i*/) { return false; }
    virtual bool SetValue(long /*P*/, const wchar_t* /*v*/, int /*i*/) { return false; }
    virtual bool SetValue(long /*P*/, double /*v*/, int /*i*/) { return false; }
    virtual bool SetValue(long /*P*/, long /*v*/, int /*i*/) { return false; }
    virtual bool SetValue(long /*P*/, KdIWord /*v*/, int /*i*/) { return false; }
};
