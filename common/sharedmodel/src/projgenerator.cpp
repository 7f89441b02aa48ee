// The projection generator: items, options, the pipeline and the preparation of the bodies.
#include "sharedmodel/projgenerator.h"

#include <qvhost/qvut.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "gebodyutil.h"
#include "sharedmodel/geeps.h"

namespace ZeftGe {
namespace {

constexpr double kHalfPi = 1.57079632679489661923;

std::int64_t steadyMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool isIdentity(const QvGeMatrix3d& m) {
    return m.isEqualTo(QvGeMatrix3d::kIdentity);
}

// Model to top view: the view direction becomes -Z.
QvGeMatrix3d viewRotation(const ProjectionView& view) {
    QvGeMatrix3d m = QvGeMatrix3d::rotation(-view.GetAngHor() - kHalfPi, QvGeVector3d::kZAxis);
    m.preMultBy(QvGeMatrix3d::rotation(view.GetAngVer() - kHalfPi, QvGeVector3d::kXAxis));
    if (std::fabs(view.GetAngTwist()) > g_eps.Angle())
        m.preMultBy(QvGeMatrix3d::rotation(-view.GetAngTwist(), QvGeVector3d::kZAxis));
    return m;
}

template <class F>
void forEachBody(BodyItems& items, F&& f) {
    for (BodyItem& item : items.Items()) {
        MultiBody* bodies = item.GetBodies();
        if (bodies == nullptr)
            continue;
        for (int i = 0; i < bodies->BodyCount(); ++i) f(bodies->GetBody(i)->OvkModelerBody());
    }
}

}  // namespace

const std::uint32_t Generator::COLOR_MASK_SECTION = 0x40000000u;
const std::uint32_t Generator::COLOR_MASK_FRONT_SECTION = 0x20000000u;
const std::uint32_t Generator::COLOR_MASK_SHORTENED = 0x80000000u;

Generator::Generator() : m_slaves(this), m_clock(steadyMilliseconds) {}

Generator::~Generator() {
    Clean();
}

void Generator::Clean() {
    m_items.Clear(true);
    m_interferenceConnections.clear();
    m_projections.clear();
    m_curves.clear();
    m_faceKeys.clear();
    m_itemIndex.clear();
}

bool Generator::AddBody(IBodyAccessor* accessor) {
    if (accessor == nullptr)
        return false;
    m_items.push_back(BodyItem(accessor));
    return true;
}

long Generator::FaceKey(const OvkModeler::Face* face) {
    const auto it = m_faceKeys.find(face);
    if (it != m_faceKeys.end())
        return it->second;
    const long key = static_cast<long>(m_faceKeys.size()) + 1;
    m_faceKeys.emplace(face, key);
    return key;
}

int Generator::ItemIndexOf(long id) const {
    if (!m_itemIndex.empty()) {
        const auto it = m_itemIndex.find(id);
        return it == m_itemIndex.end() ? -1 : it->second;
    }
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        const IBodyAccessor* a = m_items[i].GetAccessor();
        if (a != nullptr && a->GetId() == id)
            return static_cast<int>(i);
    }
    return -1;
}

bool Generator::MakeProjection(IProjection* request) {
    const std::int64_t started = m_clock();
    bool result = false;
    try {
        if (request != nullptr) {
            if (m_items.size() > kMaxItems) {
                qvutPrintf(L"Projection refused: %d items, at most %d can be projected.\n",
                           static_cast<int>(m_items.size()), static_cast<int>(kMaxItems));
            } else {
                m_pLimiter = request;
                m_pProjection = request;
                m_nPass = 0;
                result = CreateSuperBody() && PrepareSuperBody();
                if (result) {
                    m_projections.clear();
                    const bool transparent = m_items.HasTransparent();
                    if (transparent) {
                        BodyItems opaque = m_items.BorrowedCopy([](const BodyItem& item) {
                            return (item.GetAccessor()->GetProperties() & eBodyTransparent) == 0;
                        });
                        m_nPass = 0;
                        result = Project(&opaque);
                        if (result) {
                            m_nPass = 1;
                            result = Project(&m_items);
                        }
                        m_nPass = 0;
                    } else {
                        result = Project(&m_items);
                    }
                    if (result) {
                        result = CalculateHatches() &&
                                 (!m_bConvertShortenings || PrepareShortenings()) &&
                                 UpdateConnections() && MarkOverlappedLines();
                    }
                    if (result && (transparent || request->GetType() == IProjection::eMasterSlave))
                        result = UpdateSlaveConn();
                    if (result && m_bSortPolylinesIntoContinuous)
                        result = SortPolylinesIntoContinuous();
                    if (result) {
                        request->NotifyStage(10);
                        result = OutputData();
                    }
                }
            }
        }
    } catch (...) {
        // Whatever escaped a step: the projection failed, nothing more is delivered.
        result = false;
    }
    m_nPass = 0;
    m_pLimiter = nullptr;
    m_pProjection = nullptr;
    const double seconds = static_cast<double>(m_clock() - started) / 1000.0;
    if (seconds >= 5.0)
        qvutPrintf(L"%2.1f s\n", seconds);
    return result;
}

bool Generator::CreateSuperBody() {
    std::vector<BodyItem>& items = m_items.Items();
    for (std::size_t i = 0; i < items.size();) {
        bool keep = false;
        std::unique_ptr<MultiBody> bodies;
        try {
            bodies = std::make_unique<MultiBody>();
            bodies->SetBodyCount(0);
            const IBodyAccessor* accessor = items[i].GetAccessor();
            if (accessor->GetBody(*bodies) && !bodies->IsNull() && bodies->IsValid()) {
                if (m_dInputScaling != 1.0)
                    bodies->Scale(m_dInputScaling);
                if (!isIdentity(m_inputTransform))
                    bodies->Transform(m_inputTransform);
                if (m_bAutoConnect) {
                    const QvDbExtents box = [&bodies] {
                        QvDbExtents e;
                        bodies->GetExtents(e);
                        return e;
                    }();
                    for (std::size_t j = 0; j < i; ++j) {
                        MultiBody other;
                        other.SetBodyCount(0);
                        if (!items[j].GetAccessor()->GetBody(other))
                            continue;
                        if (m_dInputScaling != 1.0)
                            other.Scale(m_dInputScaling);
                        if (!isIdentity(m_inputTransform))
                            other.Transform(m_inputTransform);
                        // Bodies whose boxes do not touch cannot interfere.
                        QvDbExtents otherBox;
                        if (other.GetExtents(otherBox) &&
                            (otherBox.maxPoint().x < box.minPoint().x - g_eps.Length() ||
                             otherBox.minPoint().x > box.maxPoint().x + g_eps.Length() ||
                             otherBox.maxPoint().y < box.minPoint().y - g_eps.Length() ||
                             otherBox.minPoint().y > box.maxPoint().y + g_eps.Length() ||
                             otherBox.maxPoint().z < box.minPoint().z - g_eps.Length() ||
                             otherBox.minPoint().z > box.maxPoint().z + g_eps.Length()))
                            continue;
                        // A failed test counts as no interference for the pair.
                        if (bodies->Interfere(other) > eNoInterference) {
                            const long a = accessor->GetId();
                            const long b = items[j].GetAccessor()->GetId();
                            m_interferenceConnections[a].push_back(b);
                            m_interferenceConnections[b].push_back(a);
                        }
                    }
                }
                keep = true;
            }
        } catch (...) {
            keep = false;
        }
        if (keep) {
            items[i].SetBodies(std::move(bodies));
            ++i;
        } else {
            items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    if (m_bShowInvisibleSlaves) {
        std::stable_partition(items.begin(), items.end(), [this](const BodyItem& item) {
            const IBodyAccessor* a = item.GetAccessor();
            return !((a->GetProperties() & eBodyShownSlave) != 0 && !m_slaves.Contains(a->GetId()));
        });
    }
    m_items.ChainBodies();
    std::vector<BodyColorReconstructor> savers;
    m_items.SaveColors(savers);
    if (m_pLimiter != nullptr)
        m_pLimiter->SetLimits(this);
    m_items.RestoreColors(savers);
    RemoveEmptyOrInvalidBodies();
    m_itemIndex.clear();
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        m_itemIndex.emplace(m_items[i].GetAccessor()->GetId(), static_cast<int>(i));
        MultiBody* bodies = m_items[i].GetBodies();
        for (int b = 0; b < bodies->BodyCount(); ++b)
            ColorBody(bodies->GetBody(b)->OvkModelerBody(), static_cast<int>(i));
    }
    return true;
}

void Generator::RemoveEmptyOrInvalidBodies() {
    std::vector<BodyItem>& items = m_items.Items();
    for (std::size_t i = 0; i < items.size();) {
        MultiBody* bodies = items[i].GetBodies();
        if (bodies == nullptr || bodies->IsNull()) {
            items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (m_bAdvancedBodyChecking) {
            for (int b = 0; b < bodies->BodyCount();) {
                OvkModeler::Body& body = bodies->GetBody(b)->OvkModelerBody();
                bool fails = false;
                OvkModeler::Body* next = body.next();
                body.setNext(nullptr);
                try {
                    body.setHiddenLineParams(1, false, false);
                    DummyPolylineCallback ignore;
                    body.hideDisplay(OvkModeler::Transf3d::kTopView, &ignore, true, 0, nullptr);
                } catch (...) {
                    fails = true;
                }
                body.setNext(next);
                if (fails)
                    bodies->EraseBody(b);
                else
                    ++b;
            }
            if (bodies->BodyCount() == 0) {
                items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
        }
        ++i;
    }
    m_items.ChainBodies();
}

void Generator::ColorBody(OvkModeler::Body& body, int index) {
    const std::uint32_t item = static_cast<std::uint32_t>(index) + 1u;
    for (OvkModeler::Face* f = body.faceList(); f != nullptr; f = f->next()) {
        OvkModeler::Edge* e = f->edgeLoop();
        for (int k = 0; k < f->edgeCount(); ++k, e = e->next()) {
            const std::uint32_t old = e->color();
            e->setColor((old & 0xFF000000u) | (((old & 0xFFu) << 16) + item));
        }
    }
}

bool Generator::PrepareSuperBody() {
    if (m_pProjection == nullptr)
        return false;
    const ProjectionView view = m_pProjection->GetProjectionDir();
    const QvGeVector3d dir = view.GetDir();
    forEachBody(m_items, [this, &dir](OvkModeler::Body& body) {
        MarkShortenedEdges(body, OvkModeler::Vector3d(dir.x, dir.y, dir.z));
    });
    const QvGeMatrix3d turn = viewRotation(view);
    for (BodyItem& item : m_items.Items()) item.GetBodies()->Transform(turn);
    return true;
}

bool Generator::Project(BodyItems* items) {
    if (items == nullptr)
        return false;
    try {
        items->ChainBodies();
        forEachBody(*items,
                    [](OvkModeler::Body& body) { body.setHiddenLineParams(1, false, false); });
        OvkModeler::Body* first = items->FirstBody();
        if (first != nullptr)
            first->hideDisplay(OvkModeler::Transf3d::kTopView, this, true, 0, nullptr);
    } catch (...) {
        return false;
    }
    return true;
}

ProjectionImpl* Generator::GetProjection(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= m_items.size())
        return nullptr;
    const IBodyAccessor* accessor = m_items[static_cast<std::size_t>(index)].GetAccessor();
    if (accessor == nullptr)
        return nullptr;
    const long id = accessor->GetId();
    auto it = m_projections.find(id);
    if (it == m_projections.end())
        it = m_projections.emplace(id, ProjectionImpl(this, accessor)).first;
    return &it->second;
}

OvkModeler::Body* Generator::MakeSuperBody(const ILimiter* limiter) {
    if (limiter == nullptr)
        return nullptr;
    m_pLimiter = limiter;
    m_pProjection = nullptr;
    bool ok = false;
    try {
        ok = CreateSuperBody();
    } catch (...) {
        ok = false;
    }
    m_pLimiter = nullptr;
    if (!ok)
        return nullptr;
    OvkModeler::Body* first = m_items.FirstBody();
    for (OvkModeler::Body* b = first; b != nullptr; b = b->next()) {
        MarkShortenedEdges(*b, OvkModeler::Vector3d(0, 0, 0));
        for (OvkModeler::Face* f = b->faceList(); f != nullptr; f = f->next()) {
            f->setColor(f->color() & COLOR_MASK_SHORTENED);
            OvkModeler::Edge* e = f->edgeLoop();
            for (int k = 0; k < f->edgeCount(); ++k, e = e->next()) e->setColor(0);
        }
    }
    return first;
}

std::vector<QvGeMatrix3d> Generator::GetProjectionTransform(const IProjection* request,
                                                            bool withScaling) const {
    std::vector<QvGeMatrix3d> list;
    if (withScaling && m_dInputScaling != 1.0)
        list.push_back(QvGeMatrix3d::scaling(m_dInputScaling));
    if (!isIdentity(m_inputTransform))
        list.push_back(m_inputTransform);
    if (request != nullptr) {
        const ProjectionView view = request->GetProjectionDir();
        list.push_back(QvGeMatrix3d::rotation(-view.GetAngHor() - kHalfPi, QvGeVector3d::kZAxis));
        list.push_back(QvGeMatrix3d::rotation(view.GetAngVer() - kHalfPi, QvGeVector3d::kXAxis));
        if (std::fabs(view.GetAngTwist()) > g_eps.Angle())
            list.push_back(QvGeMatrix3d::rotation(-view.GetAngTwist(), QvGeVector3d::kZAxis));
    }
    if (!isIdentity(m_outputTransform))
        list.push_back(m_outputTransform);
    if (withScaling && m_dOutputScaling != 1.0)
        list.push_back(QvGeMatrix3d::scaling(m_dOutputScaling));
    return list;
}

}  // namespace ZeftGe
