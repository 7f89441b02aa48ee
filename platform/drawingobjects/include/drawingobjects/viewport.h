#pragma once
// Drawing views of the drawing manager and what ties a layer to one: ZeftDViewport (a drawing
// view with its scale), ZeftScale (the scale as a factor), ZeftExtObjInfo (extension information
// attached to an object, naming the drawing object it is linked to) and the active drawing
// view. Stored classes "ZEFTDVIEWPORT" and "ZEFTEXTOBJINFO", class version 1.
//
// Filing after the object base: ZeftDViewport UInt16 version, Double scale; ZeftExtObjInfo
// UInt16 version, soft pointer to the linked object.

#include <corelib/zeftstring.h>
#include <drawingobjects/export.h>
#include <qvhost/dbobject.h>

class DRAWINGOBJECTS_API ZeftScale {
  public:
    explicit ZeftScale(double scale = 1.0) : m_scale(scale) {}
    double GetScale() const { return m_scale; }
    void SetScale(double scale) { m_scale = scale; }

  private:
    double m_scale;
};

class DRAWINGOBJECTS_API ZeftDViewport : public QvDbObject {
  public:
    QVRX_DECLARE_MEMBERS(ZeftDViewport);
    static constexpr Qv::UInt16 kCurrentVersion = 1;

    ZeftDViewport();
    ~ZeftDViewport() override;

    // The view's scale object (owned by the view).
    const ZeftScale* GetScale() const;
    void SetScale(double scale);

    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer) override;
    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const override;

  private:
    ZeftScale m_scale;
};

class DRAWINGOBJECTS_API ZeftExtObjInfo : public QvDbObject {
  public:
    QVRX_DECLARE_MEMBERS(ZeftExtObjInfo);
    static constexpr Qv::UInt16 kCurrentVersion = 1;

    ZeftExtObjInfo();
    ~ZeftExtObjInfo() override;

    QvDbSoftPointerId GetLinkedObjectId() const;
    void SetLinkedObjectId(const QvDbObjectId& id);

    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer) override;
    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const override;

  private:
    QvDbSoftPointerId m_linked;
};

namespace ZEFTUtil {
// The extension information filed under key in the object's extension dictionary; the null id
// when there is none.
DRAWINGOBJECTS_API QvDbObjectId getZeftExtInfoId(QvDbObject* object, ZEFTString& key);
// Files info under key in the object's extension dictionary (made when missing); the object
// must be open for write. info is then owned by the drawing and left open for the caller.
DRAWINGOBJECTS_API Vstr::ErrorStatus setZeftExtInfo(QvDbObject* object, const ZEFTString& key,
                                                    ZeftExtObjInfo* info);
}  // namespace ZEFTUtil

// The active drawing view of the working drawing; the null id when there is none.
DRAWINGOBJECTS_API QvDbObjectId ZEFTGetDrawingObjActiveViewportId();
// Makes id the active drawing view (the drawing manager does this when a view is activated).
DRAWINGOBJECTS_API void ZEFTSetDrawingObjActiveViewportId(const QvDbObjectId& id);
