// The stored body: construction, the modeller's default colour and filing.

#include "sharedmodel/zeftbody.h"

#include <utility>

#include <qvhost/dbfiler.h>

#include "sharedmodel/bodydraw.h"
#include "sharedmodel/bodystream.h"
#include "sharedmodel/zeftzlib.h"

QVRX_CONS_DEFINE_MEMBERS(ZeFTBody, ZeFTRxObject, ZeFTClassData::kDwgVersion,
                         ZeFTClassData::kMaintenanceVersion, ZeFTClassData::kProxyFlags,
                         L"ZEFTBODY", ZeFTClassData::kAppName)

// --- CompressedBody ----------------------------------------------------------------------------

ZeFTBody::CompressedBody::~CompressedBody() {
    delete[] data;
    // One node at a time, so that a long chain never recurses.
    CompressedBody* node = next;
    next = nullptr;
    while (node != nullptr) {
        CompressedBody* following = node->next;
        node->next = nullptr;
        delete node;
        node = following;
    }
}

ZeFTBody::CompressedBody& ZeFTBody::CompressedBody::operator=(CompressedBody& other) {
    if (this == &other) {
        return *this;
    }
    // What this node held goes; what the other held moves here.
    CompressedBody released;
    released.data = data;
    released.next = next;
    data = std::exchange(other.data, nullptr);
    rawLength = other.rawLength;
    storedLength = other.storedLength;
    offset = other.offset;
    next = std::exchange(other.next, nullptr);
    return *this;
}

ZeFTBody::CompressedBody& ZeFTBody::CompressedBody::operator=(CompressedBody&& other) noexcept {
    return *this = static_cast<CompressedBody&>(other);
}

std::uint32_t ZeFTBody::CompressedBody::crc() const {
    if (data == nullptr || storedLength == 0) {
        return 0;
    }
    return static_cast<std::uint32_t>(ZEFTcrc32(0, data, storedLength));
}

// --- ZeFTBody ----------------------------------------------------------------------------------

ZeFTBody::ZeFTBody() = default;

ZeFTBody::ZeFTBody(const OvkModeler::Body& body) : m_body(body.copy()) {}

ZeFTBody::ZeFTBody(OvkModeler::Body* body) {
    if (body != nullptr) {
        m_body = *body;
    }
}

ZeFTBody::ZeFTBody(const ZeFTBody& other) : ZeFTRxObject(), m_body(other.m_body) {}

ZeFTBody::~ZeFTBody() = default;

ZeFTBody& ZeFTBody::operator=(const ZeFTBody& other) {
    if (this != &other) {
        m_body = other.m_body.copy();
    }
    return *this;
}

ZeFTBody& ZeFTBody::operator=(const OvkModeler::Body& body) {
    if (&body != &m_body) {
        m_body = body.copy();
    }
    return *this;
}

void ZeFTBody::Init(bool) {
    m_body.init();
}

double ZeFTBody::Volume() const {
    return m_body.volume();
}

void ZeFTBody::SetColor(int color) {
    m_body.setColor(static_cast<OvkModeler::Color>(color));
}

void ZeFTBody::SetDefaultColor(int color) {
    OvkModeler::gDefaultColor = static_cast<OvkModeler::Color>(color);
}

int ZeFTBody::GetDefaultColor() {
    return static_cast<int>(OvkModeler::gDefaultColor);
}

int ZeFTBody::PatchDefaultColorByType(eMachType type) {
    const int patched = static_cast<int>(type) | (GetDefaultColor() & 0xFFF);
    SetDefaultColor(patched);
    return patched;
}

Vstr::ErrorStatus ZeFTBody::dwgOutFields(QvDbDwgFiler* filer, int level) const {
    return ZeFTWriteBody(filer, m_body, level);
}

Vstr::ErrorStatus ZeFTBody::dwgInFields(QvDbDwgFiler* filer, int) {
    return ZeFTReadBody(filer, m_body);
}

Vstr::ErrorStatus ZeFTBody::dwgOutFields(CompressedBody* node, int level) const {
    if (node == nullptr) {
        return Vstr::eGeneralModelingFailure;
    }
    ZeFTMdlrCallbackZipUnzip carrier(nullptr, node, level);
    return carrier.Write(m_body) ? Vstr::eOk : Vstr::eGeneralModelingFailure;
}

Vstr::ErrorStatus ZeFTBody::dwgInFields(CompressedBody* node, int) {
    if (node == nullptr) {
        return Vstr::eGeneralModelingFailure;
    }
    ZeFTMdlrCallbackZipUnzip carrier(nullptr, node, 9);
    bool nullRecord = false;
    if (!carrier.Read(m_body, &nullRecord) || nullRecord) {
        return Vstr::eGeneralModelingFailure;
    }
    return Vstr::eOk;
}

// --- drawing -----------------------------------------------------------------------------------

void ZeFTBody::DrawTriangles(const OvkModeler::Body& body, QvGiWorldDraw* worldDraw,
                             ZeFTMachFilterArray* filter, const QvGeMatrix3d* placement) {
    ZeFTBodyDraw::DrawTriangles(body, worldDraw, filter, placement);
}

void ZeFTBody::DrawEdges(const OvkModeler::Body& body, QvGiWorldDraw* worldDraw,
                         ZeFTMachFilterArray* filter, const QvGeMatrix3d* placement) {
    ZeFTBodyDraw::DrawEdges(body, worldDraw, filter, placement);
}

bool ZeFTBody::HideDisplay(const OvkModeler::Body& body, QvGiViewportDraw* viewportDraw,
                           const OvkModeler::Transf3d& view) {
    return ZeFTBodyDraw::HideDisplay(body, viewportDraw, view);
}

bool ZeFTBody::HideDisplay(const OvkModeler::Transf3d& view,
                           OvkModeler::OutputPolylineCallback* callback, bool flag,
                           int improvement) const {
    return ZeFTBodyDraw::HideDisplay(*this, view, callback, flag, improvement);
}

bool ZeFTBody::ProjectContours(const OvkModeler::Body& body, const OvkModeler::Transf3d& view,
                               QvArray<void*>& curves) {
    return ZeFTBodyDraw::ProjectContours(body, view, curves);
}
