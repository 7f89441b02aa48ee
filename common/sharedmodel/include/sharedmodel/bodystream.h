#pragma once
// The two carriers of a modeller body inside an owner's DWG data.
//
// Compressed record (drawing files and the body cache nodes), in stream order:
//   raw length (uint32)  stored length (uint32)  stored bytes (stored length bytes)
// The stored bytes are one zlib stream of the modeller's save, or the save itself when the two
// lengths are equal (compression would not have made it smaller). A record of two zero lengths
// stands for "no body": a writer that has nothing to store still writes it, so the reader never
// takes the owner's following fields for a record.
//
// Plain carrier (undo, copy, paging, cloning): the modeller's save bytes, no framing.

#include <cstddef>
#include <cstdint>
#include <memory>

#include <modeler/ovkmodeler.h>
#include <qvhost/status.h>

#include "sharedmodel/export.h"
#include "sharedmodel/zeftbody.h"

class QvDbDwgFiler;

// Largest raw length a record may claim. Beyond zlib's best ratio a claim is refused anyway;
// this bounds what one record can make the reader allocate.
inline constexpr std::uint32_t kZeFTBodyMaxRawLength = 1u << 30;
// zlib cannot deflate better than about 1032 : 1.
inline constexpr std::uint64_t kZeFTBodyMaxInflateRatio = 1032;

// The compressed carrier: collects the modeller's save in one growing buffer and writes it as
// one record, or reads one record whole and hands its bytes to the modeller's restore.
class SHAREDMODEL_API ZeFTMdlrCallbackZipUnzip : public OvkModeler::SaveRestoreCallback {
  public:
    enum Mode : int { kIdle = 0, kReading = 1, kWriting = 2 };
    static constexpr int kStep = 65536;

    // Exactly one of filer and node is used; with both or neither every request is refused.
    ZeFTMdlrCallbackZipUnzip(QvDbDwgFiler* filer, ZeFTBody::CompressedBody* node, int level);
    ~ZeFTMdlrCallbackZipUnzip() override;
    ZeFTMdlrCallbackZipUnzip(const ZeFTMdlrCallbackZipUnzip&) = delete;
    ZeFTMdlrCallbackZipUnzip& operator=(const ZeFTMdlrCallbackZipUnzip&) = delete;

    int level() const { return m_level; }

    // Saves the body as one record. A record is always written to a filer (two zero lengths
    // when nothing could be collected); answers false when the body's bytes were not stored.
    [[nodiscard]] bool Write(const OvkModeler::Body& body);
    // Reads one record into `body`. On failure the body is unchanged and the answer is false;
    // a filer then stands after the record whenever the record's lengths fit the stream.
    // `nullRecord` tells a record of two zero lengths (a stored "no body", body emptied).
    [[nodiscard]] bool Read(OvkModeler::Body& body, bool* nullRecord = nullptr);

    void saveBytes(const void* data, std::size_t count) override;
    [[nodiscard]] bool restoreBytes(void* data, std::size_t count) override;

  private:
    bool Targeted() const { return (m_filer != nullptr) != (m_node != nullptr); }
    bool BeginWrite();
    bool EndWrite();
    bool BeginRead(bool* nullRecord);

    int m_level;
    int m_mode = kIdle;
    QvDbDwgFiler* m_filer;
    ZeFTBody::CompressedBody* m_node;
    std::unique_ptr<unsigned char[]> m_buffer;
    std::int64_t m_used = 0;
    std::int64_t m_capacity = 0;
};

// The plain carrier: the modeller's bytes straight to and from the filer.
class SHAREDMODEL_API ZeFTMdlrCallbackSaveRestore : public OvkModeler::SaveRestoreCallback {
  public:
    explicit ZeFTMdlrCallbackSaveRestore(QvDbDwgFiler* filer) : m_filer(filer) {}
    void saveBytes(const void* data, std::size_t count) override;
    [[nodiscard]] bool restoreBytes(void* data, std::size_t count) override;

  private:
    QvDbDwgFiler* m_filer;
};

// Files a modeller body as ZeFTBody does (compressed for file filers, plain otherwise), for the
// other value types that hold one. Status: the filer's, or 153 when the body could not be
// written or read; a failed read leaves the body as it was. The reading level is not used.
[[nodiscard]] SHAREDMODEL_API Vstr::ErrorStatus ZeFTWriteBody(QvDbDwgFiler* filer,
                                                              const OvkModeler::Body& body,
                                                              int level = -1);
[[nodiscard]] SHAREDMODEL_API Vstr::ErrorStatus ZeFTReadBody(QvDbDwgFiler* filer,
                                                             OvkModeler::Body& body);
