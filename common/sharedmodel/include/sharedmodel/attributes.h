#pragma once
// Typed attribute values: one value each, shown through KdIAttribute under the parameter
// numbers the module registers in the common object maps, and filed by their owners inside the
// owner's own DWG and DXF record through ZeftISerialization.
//
// DWG: signed 32-bit class version, then the fields; a newer version answers 301 before any
// field is read. DXF: 100 with the DXF name, 90 with the class version, then the value groups.
// The DXF readers answer eOk when the value was read, and otherwise the failure (50 wrong group,
// 48 missing group, 51 read failure, 301 newer version) with the filer's message; owners pass a
// failure on (ZeftDxfInMember) instead of reporting success.

#include <qvhost/dbfiler.h>
#include <qvhost/dbid.h>
#include <qvhost/gemat3d.h>
#include <qvhost/gepnt3d.h>

#include <rebarobjects/kdiattribute.h>

#include "sharedmodel/export.h"

class KdIData;
class QvDbLine;
class QvGeLineSeg3d;

// Parameter numbers answered by the values (registered under these names by the module).
inline constexpr long ZEFT_PAR_POINT_POINT = 2002;
inline constexpr long ZEFT_PAR_DOUBLE_DOUBLE = 2003;
inline constexpr long ZEFT_PAR_LONG_LONG = 2004;
inline constexpr long ZEFT_PAR_POINTER_LONG = 2005;
inline constexpr long ZEFT_PAR_ANGLE = 2007;
inline constexpr long ZEFT_PAR_SCALE = 2010;
inline constexpr long ZEFT_PAR_ISFIXED_SCALE = 2011;
inline constexpr long ZEFT_PAR_OBJECTDATA = 2017;

// Filing of a value inside its owner's record.
class SHAREDMODEL_API ZeftISerialization {
  public:
    virtual ~ZeftISerialization() = default;
    virtual Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer) = 0;
    virtual Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const = 0;
    virtual Vstr::ErrorStatus dxfInFields(QvDbDxfFiler* filer) = 0;
    virtual Vstr::ErrorStatus dxfOutFields(QvDbDxfFiler* filer) const = 0;
    // The value's DXF class name, also its subclass marker.
    virtual const wchar_t* GetDxfName() const = 0;

  protected:
    ZeftISerialization() = default;
    ZeftISerialization(const ZeftISerialization&) = default;
    ZeftISerialization& operator=(const ZeftISerialization&) = default;
};

// Reads a member value in an owner's DXF reader: eOk when the member read, else its failure (also
// the older end-of-object answer 41 counts as read), so that the owner stops instead of
// reporting success over a value it did not get.
SHAREDMODEL_API Vstr::ErrorStatus ZeftDxfInMember(QvDbDxfFiler* filer, ZeftISerialization& member);

// Base of the serialisable values; holds nothing.
class SHAREDMODEL_API ZeftBaseAttribute : public KdIAttribute, public ZeftISerialization {
  public:
    ZeftBaseAttribute() = default;
    ZeftBaseAttribute(const ZeftBaseAttribute&) {}
    ZeftBaseAttribute& operator=(const ZeftBaseAttribute&) { return *this; }
    ~ZeftBaseAttribute() override = default;

    // Moves the value's geometry; values without geometry answer eOk and change nothing.
    virtual Vstr::ErrorStatus transformBy(const QvGeMatrix3d& matrix);
};

class SHAREDMODEL_API ZeftAPoint3d : public ZeftBaseAttribute {
  public:
    static const Qv::Int32 _version;
    ZeftAPoint3d() = default;
    explicit ZeftAPoint3d(const QvGePoint3d& point) : m_point(point) {}
    ZeftAPoint3d(const ZeftAPoint3d& other) : ZeftBaseAttribute(), m_point(other.m_point) {}
    ZeftAPoint3d& operator=(const ZeftAPoint3d& other) {
        m_point = other.m_point;
        return *this;
    }

    const QvGePoint3d& point() const { return m_point; }

    using KdIAttribute::GetValue;
    using KdIAttribute::SetValue;
    bool GetValue(long P, QvGePoint3d& v, int i) override;
    bool SetValue(long P, const QvGePoint3d& v, int i) override;

    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer) override;
    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const override;
    Vstr::ErrorStatus dxfInFields(QvDbDxfFiler* filer) override;
    Vstr::ErrorStatus dxfOutFields(QvDbDxfFiler* filer) const override;
    const wchar_t* GetDxfName() const override { return L"ZEFT_POINT3D"; }

  private:
    QvGePoint3d m_point;
};

class SHAREDMODEL_API ZeftADouble : public ZeftBaseAttribute {
  public:
    static const Qv::Int32 _version;
    ZeftADouble() = default;
    explicit ZeftADouble(double value) : m_value(value) {}
    ZeftADouble(const ZeftADouble& other) : ZeftBaseAttribute(), m_value(other.m_value) {}
    ZeftADouble& operator=(const ZeftADouble& other) {
        m_value = other.m_value;
        return *this;
    }

    double value() const { return m_value; }

    using KdIAttribute::GetValue;
    using KdIAttribute::SetValue;
    bool GetValue(long P, double& v, int i) override;
    bool SetValue(long P, double v, int i) override;

    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer) override;
    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const override;
    Vstr::ErrorStatus dxfInFields(QvDbDxfFiler* filer) override;
    Vstr::ErrorStatus dxfOutFields(QvDbDxfFiler* filer) const override;
    const wchar_t* GetDxfName() const override { return L"ZEFT_DOUBLE"; }

  private:
    double m_value = 0.0;
};

class SHAREDMODEL_API ZeftALong : public ZeftBaseAttribute {
  public:
    static const Qv::Int32 _version;
    ZeftALong() = default;
    explicit ZeftALong(Qv::Int32 value) : m_value(value) {}
    ZeftALong(const ZeftALong& other) : ZeftBaseAttribute(), m_value(other.m_value) {}
    ZeftALong& operator=(const ZeftALong& other) {
        m_value = other.m_value;
        return *this;
    }

    Qv::Int32 value() const { return m_value; }

    using KdIAttribute::GetValue;
    using KdIAttribute::SetValue;
    bool GetValue(long P, long& v, int i) override;
    bool SetValue(long P, long v, int i) override;

    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer) override;
    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const override;
    Vstr::ErrorStatus dxfInFields(QvDbDxfFiler* filer) override;
    Vstr::ErrorStatus dxfOutFields(QvDbDxfFiler* filer) const override;
    const wchar_t* GetDxfName() const override { return L"ZEFT_LONG"; }

  private:
    Qv::Int32 m_value = 0;
};

// An object id filed as a hard pointer (340 in DXF).
class SHAREDMODEL_API ZeftAHardPointer : public ZeftBaseAttribute {
  public:
    static const Qv::Int32 _version;
    ZeftAHardPointer() = default;
    explicit ZeftAHardPointer(const QvDbObjectId& id) : m_id(id) {}
    ZeftAHardPointer(const ZeftAHardPointer& other) : ZeftBaseAttribute(), m_id(other.m_id) {}
    ZeftAHardPointer& operator=(const ZeftAHardPointer& other) {
        m_id = other.m_id;
        return *this;
    }

    const QvDbObjectId& id() const { return m_id; }

    using KdIAttribute::GetValue;
    using KdIAttribute::SetValue;
    bool GetValue(long P, QvDbObjectId& v, int i) override;
    bool SetValue(long P, const QvDbObjectId& v, int i) override;

    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer) override;
    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const override;
    Vstr::ErrorStatus dxfInFields(QvDbDxfFiler* filer) override;
    Vstr::ErrorStatus dxfOutFields(QvDbDxfFiler* filer) const override;
    const wchar_t* GetDxfName() const override { return L"ZEFT_HARDPOINTER"; }

  private:
    QvDbObjectId m_id;
};

// An object id filed as a soft pointer (330 in DXF).
class SHAREDMODEL_API ZeftASoftPointer : public ZeftBaseAttribute {
  public:
    static const Qv::Int32 _version;
    ZeftASoftPointer() = default;
    explicit ZeftASoftPointer(const QvDbObjectId& id) : m_id(id) {}
    ZeftASoftPointer(const ZeftASoftPointer& other) : ZeftBaseAttribute(), m_id(other.m_id) {}
    ZeftASoftPointer& operator=(const ZeftASoftPointer& other) {
        m_id = other.m_id;
        return *this;
    }

    const QvDbObjectId& id() const { return m_id; }

    using KdIAttribute::GetValue;
    using KdIAttribute::SetValue;
    bool GetValue(long P, QvDbObjectId& v, int i) override;
    bool SetValue(long P, const QvDbObjectId& v, int i) override;

    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer) override;
    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const override;
    Vstr::ErrorStatus dxfInFields(QvDbDxfFiler* filer) override;
    Vstr::ErrorStatus dxfOutFields(QvDbDxfFiler* filer) const override;
    const wchar_t* GetDxfName() const override { return L"ZEFT_SOFTPOINTER"; }

  private:
    QvDbObjectId m_id;
};

// A point with a direction angle (radians) in the drawing's plane.
class SHAREDMODEL_API ZeftADescPoint : public ZeftBaseAttribute {
  public:
    static const Qv::Int32 _version;
    ZeftADescPoint() = default;
    ZeftADescPoint(const QvGePoint3d& point, double angle) : m_point(point), m_angle(angle) {}
    ZeftADescPoint(const ZeftADescPoint& other)
        : ZeftBaseAttribute(), m_point(other.m_point), m_angle(other.m_angle) {}
    ZeftADescPoint& operator=(const ZeftADescPoint& other) {
        m_point = other.m_point;
        m_angle = other.m_angle;
        return *this;
    }

    const QvGePoint3d& point() const { return m_point; }
    double angle() const { return m_angle; }

    using KdIAttribute::GetValue;
    using KdIAttribute::SetValue;
    bool GetValue(long P, QvGePoint3d& v, int i) override;
    bool SetValue(long P, const QvGePoint3d& v, int i) override;
    bool GetValue(long P, double& v, int i) override;
    bool SetValue(long P, double v, int i) override;
    bool GetValue(long P, long& v, int i) override;
    bool SetValue(long P, long v, int i) override;

    // Transforms the point and keeps its direction angle in the drawing's plane (a direction
    // turned clockwise seen from +Z gives a negative angle). Always eOk.
    virtual Vstr::ErrorStatus TransformDataBy(const QvGeMatrix3d& matrix);
    Vstr::ErrorStatus transformBy(const QvGeMatrix3d& matrix) override {
        return TransformDataBy(matrix);
    }

    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer) override;
    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const override;
    Vstr::ErrorStatus dxfInFields(QvDbDxfFiler* filer) override;
    Vstr::ErrorStatus dxfOutFields(QvDbDxfFiler* filer) const override;
    const wchar_t* GetDxfName() const override { return L"ZEFT_DESCPOINT"; }

  protected:
    QvGePoint3d m_point;
    double m_angle = 0.0;
};

// A scale and whether it is fixed; assigning a double changes only a scale that is not fixed.
class SHAREDMODEL_API ZeftAScale : public ZeftBaseAttribute {
  public:
    static const Qv::Int32 _version;
    ZeftAScale() = default;
    ZeftAScale(const ZeftAScale& other)
        : ZeftBaseAttribute(), m_scale(other.m_scale), m_isFixed(other.m_isFixed) {}
    ZeftAScale& operator=(const ZeftAScale& other) {
        m_scale = other.m_scale;
        m_isFixed = other.m_isFixed;
        return *this;
    }
    ZeftAScale& operator=(double scale) {
        if (m_isFixed == 0)
            m_scale = scale;
        return *this;
    }
    operator double() const { return m_scale; }

    Qv::Int16 isFixed() const { return m_isFixed; }

    using KdIAttribute::GetValue;
    using KdIAttribute::SetValue;
    bool GetValue(long P, double& v, int i) override;
    bool SetValue(long P, double v, int i) override;
    bool GetValue(long P, long& v, int i) override;
    bool SetValue(long P, long v, int i) override;

    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer) override;
    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const override;
    Vstr::ErrorStatus dxfInFields(QvDbDxfFiler* filer) override;
    Vstr::ErrorStatus dxfOutFields(QvDbDxfFiler* filer) const override;
    const wchar_t* GetDxfName() const override { return L"ZEFT_SCALE"; }

  private:
    double m_scale = 1.0;
    Qv::Int16 m_isFixed = 1;
};

// Points at another attribute-based object (not owned); never filed.
class SHAREDMODEL_API ZeftAObjectPointer : public KdIAttribute {
  public:
    explicit ZeftAObjectPointer(KdIData* data = nullptr) : m_data(data) {}
    ZeftAObjectPointer(const ZeftAObjectPointer& other) : KdIAttribute(), m_data(other.m_data) {}
    ZeftAObjectPointer& operator=(const ZeftAObjectPointer& other) {
        m_data = other.m_data;
        return *this;
    }
    ZeftAObjectPointer& operator()(KdIData* data) {
        m_data = data;
        return *this;
    }

    KdIData* data() const { return m_data; }

    using KdIAttribute::GetValue;
    bool GetValue(long P, KdIData*& v, int i) override;

  private:
    KdIData* m_data;
};

struct SHAREDMODEL_API ZeftQvDbToQvGeConvertionUtil {
    // The segment from the line's start to its end point; false for a null line.
    static bool QvDbLineToQvGeLineSeg(const QvDbLine* line, QvGeLineSeg3d& segment);
};
