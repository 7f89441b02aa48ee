#pragma once
// The host's DXF filer: groups kept in memory. Objects write their DXF filing into it (the DXF
// export then writes the groups as text) and read it back from it (after parsing text, or right
// after writing, in tests).
//
// Doubles and points are kept at the filer's precision (digits after the decimal point, 16 by
// default: exact). Writing checks each group against its code: a value of the wrong type for the
// code (text for a point code, a double for a flag code, a handle for a text code) sets
// eInvalidDxfCode and a message, because it would make a file that no reader takes. Reading stops
// at the end of the groups, or at a group 0 (the next object), with eEndOfObject (41); ids (codes
// 330-369 and 390-399) are converted from handles through the filer's database.

#include <qvhost/dbfiler.h>
#include <qvhost/dxfgroup.h>

#include <cstddef>
#include <string>
#include <vector>

class QvDbDxfMemoryFiler : public QvDbDxfFiler {
  public:
    QVRX_DECLARE_MEMBERS(QvDbDxfMemoryFiler);
    explicit QvDbDxfMemoryFiler(QvDbDatabase* database = nullptr,
                                QvDb::FilerType type = QvDb::kFileFiler);
    ~QvDbDxfMemoryFiler() override;

    // The groups written, or given for reading.
    const std::vector<QvDxfGroup>& groups() const { return m_groups; }
    // Replaces the groups; reading starts at the first. Status and message are reset.
    void setGroups(std::vector<QvDxfGroup> groups);
    // Back to the first group for reading what was written; status and message are reset.
    void rewind();
    // Empties the filer (groups, position, status, message).
    void reset();
    // Index of the next group to read.
    std::size_t position() const { return m_pos; }

    Vstr::ErrorStatus filerStatus() const override { return m_status; }
    QvDb::FilerType filerType() const override { return m_type; }
    void resetFilerStatus() override;
    QvDbDatabase* database() const override { return m_database; }
    int precision() const override { return m_precision; }
    void setPrecision(int digits) override;

    Vstr::ErrorStatus setError(Vstr::ErrorStatus status, const wchar_t* format, ...) override;
    const std::wstring& errorMessage() const override { return m_message; }

    Vstr::ErrorStatus writeItem(int code, const wchar_t* value) override;
    Vstr::ErrorStatus writeItem(int code, const QvGePoint3d& value) override;
    Vstr::ErrorStatus writeItem(int code, const QvGePoint2d& value) override;
    Vstr::ErrorStatus writeItem(int code, const QvGeVector3d& value) override;
    Vstr::ErrorStatus writeItem(int code, double value) override;
    Vstr::ErrorStatus writeItem(int code, Qv::Int8 value) override;
    Vstr::ErrorStatus writeItem(int code, Qv::Int16 value) override;
    Vstr::ErrorStatus writeItem(int code, Qv::UInt16 value) override;
    Vstr::ErrorStatus writeItem(int code, Qv::Int32 value) override;
    Vstr::ErrorStatus writeItem(int code, Qv::UInt32 value) override;
    Vstr::ErrorStatus writeItem(int code, bool value) override;
    Vstr::ErrorStatus writeItem(int code, const QvDbHandle& value) override;
    Vstr::ErrorStatus writeItem(int code, const QvDbObjectId& value) override;
    Vstr::ErrorStatus writeItem(const resbuf& item) override;
    using QvDbDxfFiler::writeItem;
    // Any group, checked like the typed writers.
    Vstr::ErrorStatus writeGroup(const QvDxfGroup& group);

    Vstr::ErrorStatus readItem(resbuf* item) override;
    // The next group as it is stored (handles stay text; see idOf).
    Vstr::ErrorStatus readGroup(QvDxfGroup& group);
    // The id of a handle group through the filer's database: the null id for handle 0, 13
    // (eUnknownHandle) for a handle the database does not hold, 53 without a database.
    Vstr::ErrorStatus idOf(const QvDxfGroup& group, QvDbObjectId& id) const;
    Vstr::ErrorStatus pushBackItem() override;
    bool atSubclassData(const wchar_t* subclassName) override;
    bool atEOF() override;
    bool atEndOfObject() override;
    bool atExtendedData() override;

  private:
    Vstr::ErrorStatus append(QvDxfGroup group);
    double rounded(double v) const;
    Vstr::ErrorStatus wrongType(int code, const wchar_t* what);

    std::vector<QvDxfGroup> m_groups;
    std::size_t m_pos = 0;
    bool m_canPushBack = false;
    Vstr::ErrorStatus m_status = Vstr::eOk;
    std::wstring m_message;
    QvDbDatabase* m_database;
    QvDb::FilerType m_type;
    int m_precision = 16;
};
