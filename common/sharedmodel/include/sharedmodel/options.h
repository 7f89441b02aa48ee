#pragma once
// ZeFTOptions: the drawing's own settings (snap modes of the steel objects, section display
// switches, axis locks, the clipping settings of the model view, the default families of three
// kinds of sub-parts, the quick-filter button states of the browser) and the file version of the
// drawing's data, by which modules decide whether a drawing must be converted.
//
// One per drawing: the entry "Options" of the drawing's alternative storage, made on first use.
// The dictionary part holds no entries of its own.
//
// Filing: the host dictionary's data, then the options record (version 6). A record of a newer
// options version, or whose clipping record has any version other than 1, is refused as a whole
// with 301, so the host keeps the object unchanged as a proxy. The file version written is the
// one the object holds: a drawing read at an older file version keeps claiming it until
// setFileVersion records its conversion.

#include <qvhost/dbdict.h>
#include <qvhost/dbid.h>
#include <qvhost/gemat3d.h>
#include <qvhost/gepnt3d.h>
#include <qvhost/gevec3d.h>

#include <corelib/zeftstring.h>

#include <map>

#include "sharedmodel/bitflags.h"
#include "sharedmodel/export.h"

class QvDbDatabase;

class SHAREDMODEL_API ZeFTOptions : public QvDbDictionary {
  public:
    QVRX_DECLARE_MEMBERS(ZeFTOptions);

    static constexpr Qv::UInt16 s_uVersion = 6;
    static constexpr Qv::UInt16 s_uFileVersion = 5;
    static constexpr Qv::UInt16 kClippingVersion = 1;
    static constexpr const wchar_t* kKey = L"Options";

    enum eSubPartType { kSubPart0 = 0, kSubPart1 = 1, kSubPart2 = 2 };

    // The clipping settings of the model view, copied as a whole.
    class SHAREDMODEL_API CClipping {
      public:
        CClipping();
        bool on = false;
        QvGeVector3d normal;  // the clipping axis
        QvGePoint3d origin;   // origin of the clipping system
        double frontDistance = 0.0;
        double backDistance = 0.0;  // the view clips at its negated value
        QvGeMatrix3d toClipSpace;   // into the clipping system
        bool operator==(const CClipping& other) const;
    };

    ZeFTOptions();
    ~ZeFTOptions() override;
    // Copies the option values (quick filters as a whole); the dictionary part is not copied.
    ZeFTOptions& operator=(const ZeFTOptions& other);

    void* operator new[](std::size_t) noexcept { return nullptr; }
    void operator delete[](void*) noexcept {}
    void* operator new(std::size_t size) { return ::operator new(size); }
    void operator delete(void* p) noexcept { ::operator delete(p); }

    // The drawing's options opened in mode (the caller closes them), made when missing; null
    // without a drawing or when the alternative storage cannot be opened. Null database: the
    // working drawing.
    static ZeFTOptions* getInstance(QvDb::OpenMode mode, QvDbDatabase* database);
    // The options' id, made when missing; the null id when that fails.
    static QvDbObjectId getInstance(QvDbDatabase* database);
    // The drawing's file version (the options are made when missing); the internal version when
    // they cannot be opened.
    static Qv::UInt16 GetFileVersion(QvDbDatabase* database);
    // The same for readers of drawing data: never makes an object, and answers the internal
    // version when the drawing has no readable options (yet).
    static Qv::UInt16 PeekFileVersion(QvDbDatabase* database);
    static Qv::UInt16 GetInternalVersion() { return s_uFileVersion; }

    // Switches of the flags word, one bit each.
    bool GetSnapOuterCorners() const { return flag(0); }
    void SetSnapOuterCorners(bool on) { setFlagBit(0, on); }
    bool GetSnapInnerCorners() const { return flag(1); }
    void SetSnapInnerCorners(bool on) { setFlagBit(1, on); }
    bool GetSnapOuterMidpoint() const { return flag(2); }
    void SetSnapOuterMidpoint(bool on) { setFlagBit(2, on); }
    bool GetSnapInnerMidpoint() const { return flag(3); }
    void SetSnapInnerMidpoint(bool on) { setFlagBit(3, on); }
    bool GetCompositeSection() const { return flag(4); }
    void SetCompositeSection(bool on) { setFlagBit(4, on); }
    bool GetCenterLineSnap() const { return flag(5); }
    void SetCenterLineSnap(bool on) { setFlagBit(5, on); }
    bool GetAutoSnap() const { return flag(6); }
    void SetAutoSnap(bool on) { setFlagBit(6, on); }
    bool GetCutByObjIntFilled() const { return flag(7); }
    void SetCutByObjIntFilled(bool on) { setFlagBit(7, on); }
    bool GetProfileLockXMode() const { return flag(8); }
    void SetProfileLockXMode(bool on) { setFlagBit(8, on); }
    bool GetTransformLockX() const { return flag(9); }
    void SetTransformLockX(bool on) { setFlagBit(9, on); }
    bool GetTransformLockY() const { return flag(10); }
    void SetTransformLockY(bool on) { setFlagBit(10, on); }
    bool GetTransformLockZ() const { return flag(11); }
    void SetTransformLockZ(bool on) { setFlagBit(11, on); }
    bool GetTransformReset() const { return flag(12); }
    void SetTransformReset(bool on) { setFlagBit(12, on); }
    // The whole flags word.
    Qv::UInt32 GetFlags() const;

    void SetClippingSettings(const CClipping& clipping);
    void GetClippingSettings(CClipping& clipping) const;

    // Kinds 0 to 2; other kinds do nothing and read as the null id.
    void SetDefaultSubpartFamily(int kind, QvDbObjectId familyId);
    QvDbObjectId GetDefaultSubpartFamily(int kind) const;

    // In memory only, never filed.
    int GetCommandEntries() const { return m_commandEntries; }
    void SetCommandsEntries(int count);

    Qv::UInt16 getFileVersion() const;
    void setFileVersion(Qv::UInt16 version);
    // The options version last read (1 for a new object).
    Qv::UInt16 getReadVersion() const;

    // False when name has no entry (flags untouched).
    bool GetQuickFilters(const ZEFTString& name, CBitFlags& flags) const;
    void SetQuickFilters(const ZEFTString& name, const CBitFlags& flags);
    const std::map<ZEFTString, CBitFlags>& quickFilters() const;

    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer) override;
    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const override;

  protected:
    Vstr::ErrorStatus SaveQuickFilters(QvDbDwgFiler* filer) const;
    Vstr::ErrorStatus LoadQuickFilters(QvDbDwgFiler* filer);

  private:
    bool flag(unsigned bit) const;
    void setFlagBit(unsigned bit, bool on);
    Vstr::ErrorStatus saveClipping(QvDbDwgFiler* filer) const;
    Vstr::ErrorStatus loadClipping(QvDbDwgFiler* filer);

    Qv::UInt16 m_readVersion = 1;
    CBitFlags m_flags;
    CClipping m_clipping;
    QvDbObjectId m_subPartFamily[3];
    Qv::UInt16 m_fileVersion = s_uFileVersion;
    int m_commandEntries = 0;
    std::map<ZEFTString, CBitFlags> m_quickFilters;
};
