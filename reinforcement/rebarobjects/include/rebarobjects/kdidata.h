#pragma once
// KdIData: an object made of numbered attributes, addressed by attribute number A and
// attribute index a, with list management and get/set operations that reach straight through
// to a parameter of an attribute. Everything but GetName has a default; GetName is supplied by
// every concrete class.
//
// The forwarding get and set operations ask the object's own GetAttribute(A, a); without an
// attribute they answer false and leave the out value untouched (unlike the attribute's own
// defaults, which overwrite it). The text getter stores the attribute's text and answers whether
// it is not null.
//
// The interface holds no data: copying it copies nothing. Header-only.

#include <rebarobjects/kdiattribute.h>

class KdIData {
  public:
    KdIData() = default;
    KdIData(const KdIData&) = default;
    KdIData& operator=(const KdIData&) = default;
    virtual ~KdIData() = default;

    virtual int GetNumOfAttr() { return 0; }
    virtual long GetAttrId(int /*k*/) { return -1; }
    virtual const wchar_t* GetName() const = 0;
    // The a-th instance of attribute A, owned by the object; valid until the next GetAttribute
    // on the same object or its next change.
    virtual KdIAttribute* GetAttribute(long /*A*/, int /*a*/) { return nullptr; }
    virtual bool GetAttrNum(long /*A*/, int& n) {
        n = -1;
        return false;
    }
    virtual bool SetAttrNum(long /*A*/, int /*n*/) { return false; }
    virtual bool InsertAttr(long /*A*/, int /*a*/, int /*n*/) { return false; }
    virtual bool DeleteAttr(long /*A*/, int /*a*/, int /*n*/) { return false; }
    // A new copy owned by the caller; null when the object cannot be copied.
    virtual KdIData* Clone() { return nullptr; }
    virtual void CopyFrom(KdIData* /*source*/) {}

    virtual bool GetValue(long A, long P, QvDbObjectId& v, int a, int i) {
        return Get(A, P, v, a, i);
    }
    virtual bool GetValue(long A, long P, QvGeMatrix3d& v, int a, int i) {
        return Get(A, P, v, a, i);
    }
    virtual bool GetValue(long A, long P, QvGeMatrix2d& v, int a, int i) {
        return Get(A, P, v, a, i);
    }
    virtual bool GetValue(long A, long P, QvGeVector3d& v, int a, int i) {
        return Get(A, P, v, a, i);
    }
    virtual bool GetValue(long A, long P, QvGeVector2d& v, int a, int i) {
        return Get(A, P, v, a, i);
    }
    virtual bool GetValue(long A, long P, QvGePoint3d& v, int a, int i) {
        return Get(A, P, v, a, i);
    }
    virtual bool GetValue(long A, long P, QvGePoint2d& v, int a, int i) {
        return Get(A, P, v, a, i);
    }
    virtual bool GetValue(long A, long P, const wchar_t*& v, int a, int i) {
        KdIAttribute* attribute = GetAttribute(A, a);
        if (attribute == nullptr) {
            return false;
        }
        v = attribute->GetValue(P, i);
        return v != nullptr;
    }
    virtual bool GetValue(long A, long P, KdIData*& v, int a, int i) { return Get(A, P, v, a, i); }
    virtual bool GetValue(long A, long P, double& v, int a, int i) { return Get(A, P, v, a, i); }
    virtual bool GetValue(long A, long P, long& v, int a, int i) { return Get(A, P, v, a, i); }

    virtual bool SetValue(long A, long P, QvDbObjectId v, int a, int i) {
        return Set(A, P, v, a, i);
    }
    virtual bool SetValue(long A, long P, QvGeMatrix3d v, int a, int i) {
        return Set(A, P, v, a, i);
    }
    virtual bool SetValue(long A, long P, QvGeMatrix2d v, int a, int i) {
        return Set(A, P, v, a, i);
    }
    virtual bool SetValue(long A, long P, QvGeVector3d v, int a, int i) {
        return Set(A, P, v, a, i);
    }
    virtual bool SetValue(long A, long P, QvGeVector2d v, int a, int i) {
        return Set(A, P, v, a, i);
    }
    virtual bool SetValue(long A, long P, QvGePoint3d v, int a, int i) {
        return Set(A, P, v, a, i);
    }
    virtual bool SetValue(long A, long P, QvGePoint2d v, int a, int i) {
        return Set(A, P, v, a, i);
    }
    virtual bool SetValue(long A, long P, const wchar_t* v, int a, int i) {
        return Set(A, P, v, a, i);
    }
    virtual bool SetValue(long A, long P, KdIData* v, int a, int i) { return Set(A, P, v, a, i); }
    virtual bool SetValue(long A, long P, double v, int a, int i) { return Set(A, P, v, a, i); }
    virtual bool SetValue(long A, long P, long v, int a, int i) { return Set(A, P, v, a, i); }

  private:
    template <class T>
    bool Get(long A, long P, T& v, int a, int i) {
        KdIAttribute* attribute = GetAttribute(A, a);
        return attribute != nullptr && attribute->GetValue(P, v, i);
    }
    template <class T>
    bool Set(long A, long P, const T& v, int a, int i) {
        KdIAttribute* attribute = GetAttribute(A, a);
        return attribute != nullptr && attribute->SetValue(P, v, i);
    }
};

// An unnamed data object.
class KdINonameData : public KdIData {
  public:
    const wchar_t* GetName() const override { return nullptr; }
};

// Marks abstract geometry.
class KdIAbstractGeometry : public KdINonameData {};
