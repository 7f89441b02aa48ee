#include "sharedmodel/gebody.h"

#include <qvhost/dbfiler.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "gebodyutil.h"
#include "sharedmodel/bodyanalyzer.h"
#include "sharedmodel/zeftzlib.h"

namespace ZeftGe {

using bodyutil::ToOvk;

namespace {

// Largest raw body record accepted from a stream; a length beyond it is a corrupt record.
constexpr std::uint32_t kMaxRawLength = 1u << 30;
constexpr int kBodyCompressionLevel = 9;

bool IsCompressedFiler(QvDb::FilerType type) {
    return type == QvDb::kFileFiler || type == QvDb::kCopyFiler || type == QvDb::kDeepCloneFiler ||
           type == QvDb::kWblockCloneFiler;
}

bool IsPlainFiler(QvDb::FilerType type) {
    return type == QvDb::kUndoFiler || type == QvDb::kPageFiler;
}

// The modeller's bytes passed straight through the filer.
class ZefxDwgFilerCallBack : public OvkModeler::SaveRestoreCallback {
  public:
    explicit ZefxDwgFilerCallBack(QvDbDwgFiler* filer) : m_filer(filer) {}
    void saveBytes(const void* data, std::size_t count) override {
        m_filer->writeBytes(data, count);
    }
    bool restoreBytes(void* data, std::size_t count) override {
        return m_filer->readBytes(data, count) == Vstr::eOk && m_filer->filerStatus() == Vstr::eOk;
    }

  private:
    QvDbDwgFiler* m_filer;
};

class BufferSink : public OvkModeler::SaveRestoreCallback {
  public:
    void saveBytes(const void* data, std::size_t count) override {
        const auto* p = static_cast<const unsigned char*>(data);
        bytes.insert(bytes.end(), p, p + count);
    }
    bool restoreBytes(void*, std::size_t) override { return false; }
    std::vector<unsigned char> bytes;
};

class BufferSource : public OvkModeler::SaveRestoreCallback {
  public:
    explicit BufferSource(const std::vector<unsigned char>& bytes) : m_bytes(bytes) {}
    void saveBytes(const void*, std::size_t) override {}
    bool restoreBytes(void* data, std::size_t count) override {
        if (count > m_bytes.size() - m_pos) {
            return false;
        }
        std::memcpy(data, m_bytes.data() + m_pos, count);
        m_pos += count;
        return true;
    }

  private:
    const std::vector<unsigned char>& m_bytes;
    std::size_t m_pos = 0;
};

// Compressed record: raw length, stored length, then the stored bytes (one zlib stream, or the
// raw bytes themselves when stored == raw). A null body or a failed save writes (0, 0), so the
// reader never eats the owner's next fields.
void WriteCompressed(QvDbDwgFiler* filer, const OvkModeler::Body& body, int level) {
    level = std::clamp(level, -1, 9);
    BufferSink sink;
    try {
        if (!body.isNull()) {
            body.save(&sink);
        }
    } catch (...) {
        sink.bytes.clear();
    }
    if (sink.bytes.empty() || sink.bytes.size() > kMaxRawLength) {
        filer->writeUInt32(0);
        filer->writeUInt32(0);
        return;
    }
    const auto raw = static_cast<unsigned long>(sink.bytes.size());
    std::vector<unsigned char> packed(ZEFTcompressBound(raw));
    unsigned long packedLength = packed.size();
    if (ZEFTcompress2(packed.data(), &packedLength, sink.bytes.data(), raw, level) != ZEFT_Z_OK ||
        packedLength >= raw) {
        // Stored as it is: the reader takes stored == raw as uncompressed.
        filer->writeUInt32(static_cast<Qv::UInt32>(raw));
        filer->writeUInt32(static_cast<Qv::UInt32>(raw));
        filer->writeBytes(sink.bytes.data(), raw);
        return;
    }
    filer->writeUInt32(static_cast<Qv::UInt32>(raw));
    filer->writeUInt32(static_cast<Qv::UInt32>(packedLength));
    filer->writeBytes(packed.data(), packedLength);
}

// eOk with `body` restored (null for a (0, 0) record), or 153 with `body` untouched. Lengths the
// stream cannot hold are refused before anything is allocated.
Vstr::ErrorStatus ReadCompressed(QvDbDwgFiler* filer, OvkModeler::Body& body) {
    Qv::UInt32 raw = 0;
    Qv::UInt32 stored = 0;
    if (filer->readUInt32(&raw) != Vstr::eOk || filer->readUInt32(&stored) != Vstr::eOk ||
        filer->filerStatus() != Vstr::eOk) {
        return Vstr::eGeneralModelingFailure;
    }
    if (raw == 0 && stored == 0) {
        body.init();
        return Vstr::eOk;
    }
    const Qv::Int64 left = filer->bytesLeft();
    if (raw == 0 || stored == 0 || raw > kMaxRawLength || stored > raw + raw / 8 + 64 ||
        (left > 0 && static_cast<Qv::Int64>(stored) > left)) {
        return Vstr::eGeneralModelingFailure;
    }
    std::vector<unsigned char> packed(stored);
    if (filer->readBytes(packed.data(), stored) != Vstr::eOk || filer->filerStatus() != Vstr::eOk) {
        return Vstr::eGeneralModelingFailure;
    }
    std::vector<unsigned char> bytes;
    if (stored == raw) {
        bytes = std::move(packed);
    } else {
        bytes.resize(raw);
        unsigned long destLength = raw;
        if (ZEFTuncompress(bytes.data(), &destLength, packed.data(), stored) != ZEFT_Z_OK ||
            destLength != raw) {
            return Vstr::eGeneralModelingFailure;
        }
    }
    try {
        OvkModeler::Body restored;
        BufferSource source(bytes);
        restored.restore(&source);
        body = std::move(restored);
    } catch (...) {
        return Vstr::eGeneralModelingFailure;
    }
    return Vstr::eOk;
}

OvkModeler::Transf3d ToTransf(const QvGeMatrix3d& m) {
    OvkModeler::Transf3d t;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            t(r, c) = m(static_cast<unsigned>(r), static_cast<unsigned>(c));
        }
    }
    return t;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

const Qv::Int32 Body::m_nVersion = 3;

Body::Body() = default;

Body::Body(const OvkModeler::Body& body) : m_body(body), m_upToDate(false) {}

Body::Body(const Body& other)
    : ZeftBaseAttribute(other),
      m_body(other.m_body),
      m_refSegment(other.m_refSegment),
      m_upToDate(other.m_upToDate),
      m_geomInfo(other.m_geomInfo) {}

Body& Body::operator=(const Body& other) {
    if (this != &other) {
        m_body = other.m_body;
        m_upToDate = other.m_upToDate;
        m_refSegment = other.m_refSegment;
        m_geomInfo = other.m_geomInfo;
    }
    return *this;
}

Body::~Body() = default;

OvkModeler::Body& Body::OvkModelerBody() {
    m_geomInfo.valid = false;
    return m_body;
}

OvkModeler::Body* Body::OvkModelerBodyPtr() {
    m_geomInfo.valid = false;
    return &m_body;
}

bool Body::IsValid() const {
    return IsBodyValid(m_body);
}

bool Body::Transform(const QvGeMatrix3d& matrix) {
    m_geomInfo.valid = false;
    try {
        m_body.transform(ToTransf(matrix));
    } catch (...) {
        return false;
    }
    m_refSegment.transformBy(matrix);
    return true;
}

void Body::Scale(double factor) {
    m_geomInfo.valid = false;
    try {
        m_body.scale(factor);
    } catch (...) {
        // The body stays as it was; the segment follows only a scaled body.
        return;
    }
    m_refSegment.Scale(factor);
}

Vstr::ErrorStatus Body::transformBy(const QvGeMatrix3d& matrix) {
    return Transform(matrix) ? Vstr::eOk : Vstr::eGeneralModelingFailure;
}

std::unique_ptr<QvDb3dSolid> Body::MakeOvk() const {
    if (m_body.isNull()) {
        return nullptr;
    }
    try {
        auto solid = std::make_unique<QvDb3dSolid>();
        if (solid->createFromBody(m_body) != Vstr::eOk) {
            return nullptr;
        }
        return solid;
    } catch (...) {
        return nullptr;
    }
}

Vstr::ErrorStatus Body::dwgOutFields(QvDbDwgFiler* filer) const {
    if (filer == nullptr) {
        return Vstr::eNoInputFiler;
    }
    filer->writeInt32(m_nVersion);
    const QvDb::FilerType type = filer->filerType();
    if (IsCompressedFiler(type)) {
        WriteCompressed(filer, m_body, kBodyCompressionLevel);
    } else if (IsPlainFiler(type)) {
        ZefxDwgFilerCallBack callback(filer);
        try {
            m_body.save(&callback);
        } catch (...) {
            filer->setFilerStatus(Vstr::eGeneralModelingFailure);
        }
    }
    m_refSegment.dwgOutFields(filer);
    return filer->filerStatus();
}

Vstr::ErrorStatus Body::dwgInFields(QvDbDwgFiler* filer) {
    if (filer == nullptr) {
        return Vstr::eNoInputFiler;
    }
    Qv::Int32 version = 0;
    if (filer->readInt32(&version) != Vstr::eOk) {
        return filer->filerStatus();
    }
    if (version > m_nVersion) {
        return Vstr::eMakeMeProxy;
    }
    const QvDb::FilerType type = filer->filerType();
    const bool plain = IsPlainFiler(type) || (IsCompressedFiler(type) && version <= 1);
    if (plain) {
        OvkModeler::Body restored;
        ZefxDwgFilerCallBack callback(filer);
        try {
            restored.restore(&callback);
        } catch (...) {
            if (filer->filerStatus() == Vstr::eOk) {
                filer->setFilerStatus(Vstr::eGeneralModelingFailure);
            }
            return filer->filerStatus();
        }
        m_body = std::move(restored);
        m_geomInfo.valid = false;
        m_upToDate = true;
    } else if (IsCompressedFiler(type)) {
        const Vstr::ErrorStatus status = ReadCompressed(filer, m_body);
        if (status != Vstr::eOk) {
            // The record's bytes are consumed or the stream is broken: either way the owner's
            // data must not be taken as read.
            if (filer->filerStatus() == Vstr::eOk) {
                filer->setFilerStatus(status);
            }
            return status;
        }
        m_geomInfo.valid = false;
        m_upToDate = true;
    }
    if (version >= 3) {
        m_refSegment.dwgInFields(filer);
    }
    return filer->filerStatus();
}

Vstr::ErrorStatus Body::dxfInFields(QvDbDxfFiler*) {
    return Vstr::eNotImplementedYet;
}

Vstr::ErrorStatus Body::dxfOutFields(QvDbDxfFiler*) const {
    return Vstr::eNotImplementedYet;
}

// ---------------------------------------------------------------------------------------------

const Qv::Int16 MultiBody::m_nVersion = 1;

MultiBody::MultiBody() {
    m_bodies.push_back(new Body());
}

MultiBody::MultiBody(const MultiBody& other) : ZeftBaseAttribute(other) {
    *this = other;
}

MultiBody& MultiBody::operator=(const MultiBody& other) {
    if (this != &other) {
        Clear();
        m_bodies.reserve(other.m_bodies.size());
        for (const Body* b : other.m_bodies) {
            m_bodies.push_back(new Body(*b));
        }
        m_refSegment = other.m_refSegment;
    }
    return *this;
}

MultiBody::~MultiBody() {
    Clear();
}

void MultiBody::Clear() {
    for (Body* b : m_bodies) {
        delete b;
    }
    m_bodies.clear();
}

void MultiBody::SetBodyCount(int count) {
    if (count <= 0) {
        Clear();
        return;
    }
    while (static_cast<int>(m_bodies.size()) > count) {
        delete m_bodies.back();
        m_bodies.pop_back();
    }
    while (static_cast<int>(m_bodies.size()) < count) {
        m_bodies.push_back(new Body());
    }
}

void MultiBody::AppendBody(Body* body) {
    if (body != nullptr) {
        m_bodies.push_back(body);
    }
}

Body& MultiBody::SingleBody() {
    if (m_bodies.size() != 1) {
        SetBodyCount(1);
    }
    return *m_bodies.front();
}

void MultiBody::EraseBody(int index) {
    if (index < 0 || index >= BodyCount()) {
        return;
    }
    delete m_bodies[static_cast<std::size_t>(index)];
    m_bodies.erase(m_bodies.begin() + index);
}

Body* MultiBody::GetBody(int index) {
    return index >= 0 && index < BodyCount() ? m_bodies[static_cast<std::size_t>(index)] : nullptr;
}

const Body* MultiBody::GetBody(int index) const {
    return index >= 0 && index < BodyCount() ? m_bodies[static_cast<std::size_t>(index)] : nullptr;
}

void MultiBody::SetUpToDate(bool upToDate) {
    for (Body* b : m_bodies) {
        b->SetUpToDate(upToDate);
    }
}

bool MultiBody::IsUpToDate() const {
    return std::all_of(m_bodies.begin(), m_bodies.end(),
                       [](const Body* b) { return b->IsUpToDate(); });
}

bool MultiBody::IsNull() const {
    return std::all_of(m_bodies.begin(), m_bodies.end(), [](const Body* b) { return b->IsNull(); });
}

bool MultiBody::IsValid() const {
    return std::all_of(m_bodies.begin(), m_bodies.end(),
                       [](const Body* b) { return b->IsValid(); });
}

bool MultiBody::Transform(const QvGeMatrix3d& matrix) {
    bool all = true;
    for (Body* b : m_bodies) {
        all = b->Transform(matrix) && all;
    }
    m_refSegment.transformBy(matrix);
    return all;
}

void MultiBody::Scale(double factor) {
    for (Body* b : m_bodies) {
        b->Scale(factor);
    }
}

void MultiBody::Rotate(const QvGeLine3d& axis, double angle) {
    const OvkModeler::Line3d line(ToOvk(axis.pointOnLine()), ToOvk(axis.direction()));
    for (Body* b : m_bodies) {
        try {
            b->OvkModelerBody().transform(OvkModeler::Transf3d::rotation(line, angle));
        } catch (...) {
            // That body stays where it was.
        }
    }
}

Vstr::ErrorStatus MultiBody::transformBy(const QvGeMatrix3d& matrix) {
    return Transform(matrix) ? Vstr::eOk : Vstr::eGeneralModelingFailure;
}

std::unique_ptr<QvDb3dSolid> MultiBody::MakeOvk() const {
    std::unique_ptr<QvDb3dSolid> result;
    for (const Body* b : m_bodies) {
        if (b->IsNull()) {
            continue;
        }
        std::unique_ptr<QvDb3dSolid> solid = b->MakeOvk();
        if (solid == nullptr) {
            return nullptr;
        }
        if (result == nullptr) {
            result = std::move(solid);
        } else if (result->booleanOper(QvDb::kBoolUnite, solid.get()) != Vstr::eOk) {
            return nullptr;
        }
    }
    return result;
}

EBodyInterferenceType MultiBody::Interfere(const MultiBody& other) const {
    EBodyInterferenceType result = eNoInterference;
    try {
        for (const Body* a : m_bodies) {
            for (const Body* b : other.m_bodies) {
                if (a->IsNull() || b->IsNull()) {
                    continue;
                }
                const OvkModeler::BodyInterferenceType t =
                    a->OvkModelerBody().interfere(b->OvkModelerBody());
                if (t == OvkModeler::kInterfere) {
                    return eInterfere;
                }
                if (t == OvkModeler::kTouch) {
                    result = eTouch;
                }
            }
        }
    } catch (...) {
        // A partial answer would read as "no interference": report the failure instead.
        return eInterferenceFailed;
    }
    return result;
}

Vstr::ErrorStatus MultiBody::dwgOutFields(QvDbDwgFiler* filer) const {
    if (filer == nullptr) {
        return Vstr::eNoInputFiler;
    }
    filer->writeInt16(m_nVersion);
    const QvDb::FilerType type = filer->filerType();
    if (IsCompressedFiler(type) || IsPlainFiler(type)) {
        filer->writeInt32(BodyCount());
        for (const Body* b : m_bodies) {
            b->dwgOutFields(filer);
        }
        m_refSegment.dwgOutFields(filer);
    }
    return filer->filerStatus();
}

Vstr::ErrorStatus MultiBody::dwgInFields(QvDbDwgFiler* filer) {
    if (filer == nullptr) {
        return Vstr::eNoInputFiler;
    }
    Qv::Int16 version = 0;
    if (filer->readInt16(&version) != Vstr::eOk) {
        return filer->filerStatus();
    }
    if (version > m_nVersion) {
        return Vstr::eMakeMeProxy;
    }
    const QvDb::FilerType type = filer->filerType();
    if (!IsCompressedFiler(type) && !IsPlainFiler(type)) {
        return filer->filerStatus();
    }
    Qv::Int32 count = 0;
    if (filer->readInt32(&count) != Vstr::eOk) {
        return filer->filerStatus();
    }
    // Each body takes at least its version and two lengths (12 bytes).
    const Qv::Int64 left = filer->bytesLeft();
    if (count < 0 || (left > 0 && static_cast<Qv::Int64>(count) * 12 > left) ||
        (left <= 0 && count > 0 && count > 1000000)) {
        filer->setFilerStatus(Vstr::eInvalidInput);
        return Vstr::eInvalidInput;
    }
    std::vector<Body*> bodies;
    bodies.reserve(static_cast<std::size_t>(count));
    for (Qv::Int32 i = 0; i < count; ++i) {
        auto body = std::make_unique<Body>();
        const Vstr::ErrorStatus status = body->dwgInFields(filer);
        if (status != Vstr::eOk) {
            for (Body* b : bodies) {
                delete b;
            }
            return status;
        }
        bodies.push_back(body.release());
    }
    SingleSegment3d segment;
    segment.dwgInFields(filer);
    if (filer->filerStatus() != Vstr::eOk) {
        for (Body* b : bodies) {
            delete b;
        }
        return filer->filerStatus();
    }
    Clear();
    m_bodies = std::move(bodies);
    m_refSegment = segment;
    return Vstr::eOk;
}

Vstr::ErrorStatus MultiBody::dxfInFields(QvDbDxfFiler*) {
    return Vstr::eNotImplementedYet;
}

Vstr::ErrorStatus MultiBody::dxfOutFields(QvDbDxfFiler*) const {
    return Vstr::eNotImplementedYet;
}

}  // namespace ZeftGe
