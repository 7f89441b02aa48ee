#pragma once
// Filers: the streams every stored object reads and writes its fields through.
//
// QvDbDwgFiler is a public interface. The host has its own filers (file, undo, copy, deep clone,
// wblock clone, id translation, ...) and modules may derive their own, for instance to watch the
// references an object writes. An object files its base class first, then its own class version,
// then its fields; it tests the filer's status before and returns it after each group.

#include <string>
#include <vector>

#include <qvhost/dbid.h>
#include <qvhost/gepnt2d.h>
#include <qvhost/gepnt3d.h>
#include <qvhost/gescl3d.h>
#include <qvhost/gevec2d.h>
#include <qvhost/gevec3d.h>
#include <qvhost/rxobject.h>
#include <qvhost/status.h>

class QvGeMatrix2d;
class QvGeMatrix3d;
struct resbuf;

class QvDbDwgFiler : public QvRxObject {
  public:
    QVRX_DECLARE_MEMBERS(QvDbDwgFiler);
    ~QvDbDwgFiler() override;

    // State. Once the status is not eOk, reads and writes do nothing and return it.
    virtual Vstr::ErrorStatus filerStatus() const = 0;
    virtual QvDb::FilerType filerType() const = 0;
    virtual void setFilerStatus(Vstr::ErrorStatus status) = 0;
    virtual void resetFilerStatus() = 0;
    // The database whose ids this filer reads and writes; may be null.
    virtual QvDbDatabase* database() const;
    // Whether writing an id makes it referenced (file, wblock and id filers).
    virtual bool usesReferences() const;

    // References.
    virtual Vstr::ErrorStatus readHardOwnershipId(QvDbHardOwnershipId* id) = 0;
    virtual Vstr::ErrorStatus writeHardOwnershipId(const QvDbHardOwnershipId& id) = 0;
    virtual Vstr::ErrorStatus readSoftOwnershipId(QvDbSoftOwnershipId* id) = 0;
    virtual Vstr::ErrorStatus writeSoftOwnershipId(const QvDbSoftOwnershipId& id) = 0;
    virtual Vstr::ErrorStatus readHardPointerId(QvDbHardPointerId* id) = 0;
    virtual Vstr::ErrorStatus writeHardPointerId(const QvDbHardPointerId& id) = 0;
    virtual Vstr::ErrorStatus readSoftPointerId(QvDbSoftPointerId* id) = 0;
    virtual Vstr::ErrorStatus writeSoftPointerId(const QvDbSoftPointerId& id) = 0;

    // Plain values.
    virtual Vstr::ErrorStatus readInt8(Qv::Int8* value) = 0;
    virtual Vstr::ErrorStatus writeInt8(Qv::Int8 value) = 0;
    virtual Vstr::ErrorStatus readUInt8(Qv::UInt8* value) = 0;
    virtual Vstr::ErrorStatus writeUInt8(Qv::UInt8 value) = 0;
    virtual Vstr::ErrorStatus readInt16(Qv::Int16* value) = 0;
    virtual Vstr::ErrorStatus writeInt16(Qv::Int16 value) = 0;
    virtual Vstr::ErrorStatus readUInt16(Qv::UInt16* value) = 0;
    virtual Vstr::ErrorStatus writeUInt16(Qv::UInt16 value) = 0;
    virtual Vstr::ErrorStatus readInt32(Qv::Int32* value) = 0;
    virtual Vstr::ErrorStatus writeInt32(Qv::Int32 value) = 0;
    virtual Vstr::ErrorStatus readUInt32(Qv::UInt32* value) = 0;
    virtual Vstr::ErrorStatus writeUInt32(Qv::UInt32 value) = 0;
    virtual Vstr::ErrorStatus readInt64(Qv::Int64* value) = 0;
    virtual Vstr::ErrorStatus writeInt64(Qv::Int64 value) = 0;
    virtual Vstr::ErrorStatus readUInt64(Qv::UInt64* value) = 0;
    virtual Vstr::ErrorStatus writeUInt64(Qv::UInt64 value) = 0;
    virtual Vstr::ErrorStatus readBool(bool* value) = 0;
    virtual Vstr::ErrorStatus writeBool(bool value) = 0;
    virtual Vstr::ErrorStatus readBoolean(Qv::Boolean* value) = 0;
    virtual Vstr::ErrorStatus writeBoolean(Qv::Boolean value) = 0;
    virtual Vstr::ErrorStatus readDouble(double* value) = 0;
    virtual Vstr::ErrorStatus writeDouble(double value) = 0;
    virtual Vstr::ErrorStatus readPoint2d(QvGePoint2d* value) = 0;
    virtual Vstr::ErrorStatus writePoint2d(const QvGePoint2d& value) = 0;
    virtual Vstr::ErrorStatus readPoint3d(QvGePoint3d* value) = 0;
    virtual Vstr::ErrorStatus writePoint3d(const QvGePoint3d& value) = 0;
    virtual Vstr::ErrorStatus readVector2d(QvGeVector2d* value) = 0;
    virtual Vstr::ErrorStatus writeVector2d(const QvGeVector2d& value) = 0;
    virtual Vstr::ErrorStatus readVector3d(QvGeVector3d* value) = 0;
    virtual Vstr::ErrorStatus writeVector3d(const QvGeVector3d& value) = 0;
    virtual Vstr::ErrorStatus readScale3d(QvGeScale3d* value) = 0;
    virtual Vstr::ErrorStatus writeScale3d(const QvGeScale3d& value) = 0;

    // Wide strings. The pointer form hands over a new[] buffer (free it with delete[]).
    virtual Vstr::ErrorStatus readString(wchar_t** value) = 0;
    virtual Vstr::ErrorStatus readString(std::wstring& value) = 0;
    virtual Vstr::ErrorStatus writeString(const wchar_t* value) = 0;
    virtual Vstr::ErrorStatus writeString(const std::wstring& value) = 0;

    // Raw bytes, no length filed: the reader must know how many.
    virtual Vstr::ErrorStatus readBytes(void* buffer, Qv::UIntPtr length) = 0;
    virtual Vstr::ErrorStatus writeBytes(const void* buffer, Qv::UIntPtr length) = 0;
    // A binary chunk of at most 65535 bytes, filed with its 16-bit length.
    virtual Vstr::ErrorStatus readBChunk(std::vector<unsigned char>& chunk) = 0;
    virtual Vstr::ErrorStatus writeBChunk(const void* data, Qv::UInt16 length) = 0;
    // A memory address; meaningful only in the filers that stay inside the process.
    virtual Vstr::ErrorStatus readAddress(const void** value) = 0;
    virtual Vstr::ErrorStatus writeAddress(const void* value) = 0;
    virtual Vstr::ErrorStatus readDbHandle(QvDbHandle* value) = 0;
    virtual Vstr::ErrorStatus writeDbHandle(const QvDbHandle& value) = 0;

    // Position in bytes; seek by QvDb::FilerSeekType (0 from start, 1 from here, 2 from end).
    virtual Qv::Int64 tell() const = 0;
    virtual Vstr::ErrorStatus seek(Qv::Int64 offset, int method) = 0;

    // Overloaded forms, for generic code.
    Vstr::ErrorStatus readItem(Qv::Int8* v) { return readInt8(v); }
    Vstr::ErrorStatus writeItem(Qv::Int8 v) { return writeInt8(v); }
    Vstr::ErrorStatus readItem(Qv::UInt8* v) { return readUInt8(v); }
    Vstr::ErrorStatus writeItem(Qv::UInt8 v) { return writeUInt8(v); }
    Vstr::ErrorStatus readItem(Qv::Int16* v) { return readInt16(v); }
    Vstr::ErrorStatus writeItem(Qv::Int16 v) { return writeInt16(v); }
    Vstr::ErrorStatus readItem(Qv::UInt16* v) { return readUInt16(v); }
    Vstr::ErrorStatus writeItem(Qv::UInt16 v) { return writeUInt16(v); }
    Vstr::ErrorStatus readItem(Qv::Int32* v) { return readInt32(v); }
    Vstr::ErrorStatus writeItem(Qv::Int32 v) { return writeInt32(v); }
    Vstr::ErrorStatus readItem(Qv::UInt32* v) { return readUInt32(v); }
    Vstr::ErrorStatus writeItem(Qv::UInt32 v) { return writeUInt32(v); }
    Vstr::ErrorStatus readItem(Qv::Int64* v) { return readInt64(v); }
    Vstr::ErrorStatus writeItem(Qv::Int64 v) { return writeInt64(v); }
    Vstr::ErrorStatus readItem(Qv::UInt64* v) { return readUInt64(v); }
    Vstr::ErrorStatus writeItem(Qv::UInt64 v) { return writeUInt64(v); }
    Vstr::ErrorStatus readItem(bool* v) { return readBool(v); }
    Vstr::ErrorStatus writeItem(bool v) { return writeBool(v); }
    Vstr::ErrorStatus readItem(double* v) { return readDouble(v); }
    Vstr::ErrorStatus writeItem(double v) { return writeDouble(v); }
    Vstr::ErrorStatus readItem(QvGePoint2d* v) { return readPoint2d(v); }
    Vstr::ErrorStatus writeItem(const QvGePoint2d& v) { return writePoint2d(v); }
    Vstr::ErrorStatus readItem(QvGePoint3d* v) { return readPoint3d(v); }
    Vstr::ErrorStatus writeItem(const QvGePoint3d& v) { return writePoint3d(v); }
    Vstr::ErrorStatus readItem(QvGeVector2d* v) { return readVector2d(v); }
    Vstr::ErrorStatus writeItem(const QvGeVector2d& v) { return writeVector2d(v); }
    Vstr::ErrorStatus readItem(QvGeVector3d* v) { return readVector3d(v); }
    Vstr::ErrorStatus writeItem(const QvGeVector3d& v) { return writeVector3d(v); }
    Vstr::ErrorStatus readItem(QvGeScale3d* v) { return readScale3d(v); }
    Vstr::ErrorStatus writeItem(const QvGeScale3d& v) { return writeScale3d(v); }
    Vstr::ErrorStatus readItem(wchar_t** v) { return readString(v); }
    Vstr::ErrorStatus readItem(std::wstring& v) { return readString(v); }
    Vstr::ErrorStatus writeItem(const wchar_t* v) { return writeString(v); }
    Vstr::ErrorStatus writeItem(const std::wstring& v) { return writeString(v); }
    Vstr::ErrorStatus readItem(QvDbHandle* v) { return readDbHandle(v); }
    Vstr::ErrorStatus writeItem(const QvDbHandle& v) { return writeDbHandle(v); }
    Vstr::ErrorStatus readItem(QvDbHardOwnershipId* v) { return readHardOwnershipId(v); }
    Vstr::ErrorStatus writeItem(const QvDbHardOwnershipId& v) { return writeHardOwnershipId(v); }
    Vstr::ErrorStatus readItem(QvDbSoftOwnershipId* v) { return readSoftOwnershipId(v); }
    Vstr::ErrorStatus writeItem(const QvDbSoftOwnershipId& v) { return writeSoftOwnershipId(v); }
    Vstr::ErrorStatus readItem(QvDbHardPointerId* v) { return readHardPointerId(v); }
    Vstr::ErrorStatus writeItem(const QvDbHardPointerId& v) { return writeHardPointerId(v); }
    Vstr::ErrorStatus readItem(QvDbSoftPointerId* v) { return readSoftPointerId(v); }
    Vstr::ErrorStatus writeItem(const QvDbSoftPointerId& v) { return writeSoftPointerId(v); }
    Vstr::ErrorStatus readItem(void* buffer, Qv::UIntPtr length) {
        return readBytes(buffer, length);
    }
    Vstr::ErrorStatus writeItem(const void* buffer, Qv::UIntPtr length) {
        return writeBytes(buffer, length);
    }

    // Bytes between the current position and the end (0 when the filer cannot tell). Readers of
    // counts from outside bound them by this before allocating.
    Qv::Int64 bytesLeft();
};

// A filer over a byte buffer in memory: write, rewind, read. The host uses it for undo, copies
// and clones, and the drawing-file layer for one object's bytes. Values are little-endian;
// strings are a 32-bit byte count and UTF-8; ids are written as handles for the file type
// (read back through the database, creating ids for handles not met yet) and as in-process
// references for every other type. Every read is bounded by the bytes present: reading past the
// end sets eFileCorrupt.
class QvDbMemoryFiler : public QvDbDwgFiler {
  public:
    QVRX_DECLARE_MEMBERS(QvDbMemoryFiler);
    explicit QvDbMemoryFiler(QvDb::FilerType type = QvDb::kCopyFiler,
                             QvDbDatabase* database = nullptr);
    ~QvDbMemoryFiler() override;

    void setFilerType(QvDb::FilerType type) { m_type = type; }
    void setDatabase(QvDbDatabase* database) { m_database = database; }
    // Back to the start for reading what was written; the status is reset.
    void rewind();
    // Empties the buffer and resets position and status.
    void reset();
    // Replaces the content (for reading bytes that come from elsewhere); position 0.
    void setBuffer(std::vector<unsigned char> bytes);
    const std::vector<unsigned char>& buffer() const { return m_bytes; }
    std::size_t size() const { return m_bytes.size(); }

    Vstr::ErrorStatus filerStatus() const override { return m_status; }
    QvDb::FilerType filerType() const override { return m_type; }
    void setFilerStatus(Vstr::ErrorStatus status) override { m_status = status; }
    void resetFilerStatus() override { m_status = Vstr::eOk; }
    QvDbDatabase* database() const override { return m_database; }
    bool usesReferences() const override;

    Vstr::ErrorStatus readHardOwnershipId(QvDbHardOwnershipId* id) override;
    Vstr::ErrorStatus writeHardOwnershipId(const QvDbHardOwnershipId& id) override;
    Vstr::ErrorStatus readSoftOwnershipId(QvDbSoftOwnershipId* id) override;
    Vstr::ErrorStatus writeSoftOwnershipId(const QvDbSoftOwnershipId& id) override;
    Vstr::ErrorStatus readHardPointerId(QvDbHardPointerId* id) override;
    Vstr::ErrorStatus writeHardPointerId(const QvDbHardPointerId& id) override;
    Vstr::ErrorStatus readSoftPointerId(QvDbSoftPointerId* id) override;
    Vstr::ErrorStatus writeSoftPointerId(const QvDbSoftPointerId& id) override;

    Vstr::ErrorStatus readInt8(Qv::Int8* value) override;
    Vstr::ErrorStatus writeInt8(Qv::Int8 value) override;
    Vstr::ErrorStatus readUInt8(Qv::UInt8* value) override;
    Vstr::ErrorStatus writeUInt8(Qv::UInt8 value) override;
    Vstr::ErrorStatus readInt16(Qv::Int16* value) override;
    Vstr::ErrorStatus writeInt16(Qv::Int16 value) override;
    Vstr::ErrorStatus readUInt16(Qv::UInt16* value) override;
    Vstr::ErrorStatus writeUInt16(Qv::UInt16 value) override;
    Vstr::ErrorStatus readInt32(Qv::Int32* value) override;
    Vstr::ErrorStatus writeInt32(Qv::Int32 value) override;
    Vstr::ErrorStatus readUInt32(Qv::UInt32* value) override;
    Vstr::ErrorStatus writeUInt32(Qv::UInt32 value) override;
    Vstr::ErrorStatus readInt64(Qv::Int64* value) override;
    Vstr::ErrorStatus writeInt64(Qv::Int64 value) override;
    Vstr::ErrorStatus readUInt64(Qv::UInt64* value) override;
    Vstr::ErrorStatus writeUInt64(Qv::UInt64 value) override;
    Vstr::ErrorStatus readBool(bool* value) override;
    Vstr::ErrorStatus writeBool(bool value) override;
    Vstr::ErrorStatus readBoolean(Qv::Boolean* value) override;
    Vstr::ErrorStatus writeBoolean(Qv::Boolean value) override;
    Vstr::ErrorStatus readDouble(double* value) override;
    Vstr::ErrorStatus writeDouble(double value) override;
    Vstr::ErrorStatus readPoint2d(QvGePoint2d* value) override;
    Vstr::ErrorStatus writePoint2d(const QvGePoint2d& value) override;
    Vstr::ErrorStatus readPoint3d(QvGePoint3d* value) override;
    Vstr::ErrorStatus writePoint3d(const QvGePoint3d& value) override;
    Vstr::ErrorStatus readVector2d(QvGeVector2d* value) override;
    Vstr::ErrorStatus writeVector2d(const QvGeVector2d& value) override;
    Vstr::ErrorStatus readVector3d(QvGeVector3d* value) override;
    Vstr::ErrorStatus writeVector3d(const QvGeVector3d& value) override;
    Vstr::ErrorStatus readScale3d(QvGeScale3d* value) override;
    Vstr::ErrorStatus writeScale3d(const QvGeScale3d& value) override;
    Vstr::ErrorStatus readString(wchar_t** value) override;
    Vstr::ErrorStatus readString(std::wstring& value) override;
    Vstr::ErrorStatus writeString(const wchar_t* value) override;
    Vstr::ErrorStatus writeString(const std::wstring& value) override;
    Vstr::ErrorStatus readBytes(void* buffer, Qv::UIntPtr length) override;
    Vstr::ErrorStatus writeBytes(const void* buffer, Qv::UIntPtr length) override;
    Vstr::ErrorStatus readBChunk(std::vector<unsigned char>& chunk) override;
    Vstr::ErrorStatus writeBChunk(const void* data, Qv::UInt16 length) override;
    Vstr::ErrorStatus readAddress(const void** value) override;
    Vstr::ErrorStatus writeAddress(const void* value) override;
    Vstr::ErrorStatus readDbHandle(QvDbHandle* value) override;
    Vstr::ErrorStatus writeDbHandle(const QvDbHandle& value) override;

    Qv::Int64 tell() const override { return static_cast<Qv::Int64>(m_pos); }
    Vstr::ErrorStatus seek(Qv::Int64 offset, int method) override;

  protected:
    // Shared by the four reference kinds; derived filers may override these instead.
    virtual Vstr::ErrorStatus readId(QvDbObjectId* id);
    virtual Vstr::ErrorStatus writeId(const QvDbObjectId& id);
    Vstr::ErrorStatus get(void* out, std::size_t n);
    Vstr::ErrorStatus put(const void* in, std::size_t n);

  private:
    std::vector<unsigned char> m_bytes;
    std::size_t m_pos = 0;
    Vstr::ErrorStatus m_status = Vstr::eOk;
    QvDb::FilerType m_type;
    QvDbDatabase* m_database;
};

// Filing of geometry values through a DWG filer.
class QvGeDwgIO {
  public:
    static Vstr::ErrorStatus outFields(QvDbDwgFiler* filer, const QvGePoint2d& value);
    static Vstr::ErrorStatus outFields(QvDbDwgFiler* filer, const QvGePoint3d& value);
    static Vstr::ErrorStatus outFields(QvDbDwgFiler* filer, const QvGeVector2d& value);
    static Vstr::ErrorStatus outFields(QvDbDwgFiler* filer, const QvGeVector3d& value);
    static Vstr::ErrorStatus outFields(QvDbDwgFiler* filer, const QvGeScale3d& value);
    // Matrices: their entries row by row (9 and 16 doubles).
    static Vstr::ErrorStatus outFields(QvDbDwgFiler* filer, const QvGeMatrix2d& value);
    static Vstr::ErrorStatus outFields(QvDbDwgFiler* filer, const QvGeMatrix3d& value);
    static Vstr::ErrorStatus inFields(QvDbDwgFiler* filer, QvGePoint2d& value);
    static Vstr::ErrorStatus inFields(QvDbDwgFiler* filer, QvGePoint3d& value);
    static Vstr::ErrorStatus inFields(QvDbDwgFiler* filer, QvGeVector2d& value);
    static Vstr::ErrorStatus inFields(QvDbDwgFiler* filer, QvGeVector3d& value);
    static Vstr::ErrorStatus inFields(QvDbDwgFiler* filer, QvGeScale3d& value);
    static Vstr::ErrorStatus inFields(QvDbDwgFiler* filer, QvGeMatrix2d& value);
    static Vstr::ErrorStatus inFields(QvDbDwgFiler* filer, QvGeMatrix3d& value);
};

// The text name of a filer type ("File", "Copy", "Undo", ...; "" out of range).
const wchar_t* qvdbFilerTypeName(QvDb::FilerType type);

// DXF filing by group codes. The host defines only the interface; the DXF reader and writer
// implement it. Doubles and points are written at the filer's precision. The conventions objects
// follow: 100 subclass marker (the class's DXF name), 90 class version and 32-bit values, 70...
// 16-bit values, 1 strings, 10 points, 40 doubles, 290 booleans, 330 soft and 340 hard pointers
// (written as handles, read back through the filer's handle-to-id conversion).
class QvDbDxfFiler : public QvRxObject {
  public:
    QVRX_DECLARE_MEMBERS(QvDbDxfFiler);
    ~QvDbDxfFiler() override;

    virtual Vstr::ErrorStatus filerStatus() const = 0;
    virtual QvDb::FilerType filerType() const = 0;
    virtual void resetFilerStatus() = 0;
    virtual QvDbDatabase* database() const = 0;
    // Digits after the decimal point of written doubles.
    virtual int precision() const = 0;
    virtual void setPrecision(int digits) = 0;

    // Sets the status and a message made from format and its arguments (printf style, wide);
    // the reader reports the message with the failure.
    virtual Vstr::ErrorStatus setError(Vstr::ErrorStatus status, const wchar_t* format, ...) = 0;
    virtual const std::wstring& errorMessage() const = 0;

    // Writing one group.
    virtual Vstr::ErrorStatus writeItem(int code, const wchar_t* value) = 0;
    virtual Vstr::ErrorStatus writeItem(int code, const QvGePoint3d& value) = 0;
    virtual Vstr::ErrorStatus writeItem(int code, const QvGePoint2d& value) = 0;
    virtual Vstr::ErrorStatus writeItem(int code, const QvGeVector3d& value) = 0;
    virtual Vstr::ErrorStatus writeItem(int code, double value) = 0;
    virtual Vstr::ErrorStatus writeItem(int code, Qv::Int8 value) = 0;
    virtual Vstr::ErrorStatus writeItem(int code, Qv::Int16 value) = 0;
    virtual Vstr::ErrorStatus writeItem(int code, Qv::UInt16 value) = 0;
    virtual Vstr::ErrorStatus writeItem(int code, Qv::Int32 value) = 0;
    virtual Vstr::ErrorStatus writeItem(int code, Qv::UInt32 value) = 0;
    virtual Vstr::ErrorStatus writeItem(int code, bool value) = 0;
    virtual Vstr::ErrorStatus writeItem(int code, const QvDbHandle& value) = 0;
    virtual Vstr::ErrorStatus writeItem(int code, const QvDbObjectId& value) = 0;
    // A result-buffer item (as read by readItem).
    virtual Vstr::ErrorStatus writeItem(const resbuf& item) = 0;
    Vstr::ErrorStatus writeItem(int code, const std::wstring& value) {
        return writeItem(code, value.c_str());
    }

    // Reading one group into a result buffer (its string is owned by the buffer; free the chain
    // with the host's result-buffer release). Ids of codes 330-369 and 390-399 are converted from
    // handles. End of the object's groups gives status 41 (eEndOfObject).
    virtual Vstr::ErrorStatus readItem(resbuf* item) = 0;
    // The next readItem gives the last group again.
    virtual Vstr::ErrorStatus pushBackItem() = 0;
    // True when the next group is the subclass marker (100) with this name; the marker is then
    // consumed. Otherwise nothing is consumed.
    virtual bool atSubclassData(const wchar_t* subclassName) = 0;
    virtual bool atEOF() = 0;
    virtual bool atEndOfObject() = 0;
    virtual bool atExtendedData() = 0;
};
