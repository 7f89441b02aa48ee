#pragma once
// Conversions between the modeller's and the host's geometry values, and face-loop walking,
// shared by the body wrappers, processors and analysers.

#include <modeler/ovkmodeler.h>
#include <qvhost/gepnt3d.h>
#include <qvhost/gevec3d.h>

namespace ZeftGe::bodyutil {

inline QvGePoint3d ToQv(const OvkModeler::Point3d& p) {
    return QvGePoint3d(p.x, p.y, p.z);
}
inline QvGeVector3d ToQv(const OvkModeler::Vector3d& v) {
    return QvGeVector3d(v.x, v.y, v.z);
}
inline OvkModeler::Point3d ToOvk(const QvGePoint3d& p) {
    return OvkModeler::Point3d(p.x, p.y, p.z);
}
inline OvkModeler::Vector3d ToOvk(const QvGeVector3d& v) {
    return OvkModeler::Vector3d(v.x, v.y, v.z);
}

// Calls fn(edge) for each edge of the face's loop, once round.
template <typename Fn>
void ForEachLoopEdge(const OvkModeler::Face* face, Fn&& fn) {
    OvkModeler::Edge* first = face->edgeLoop();
    if (first == nullptr) {
        return;
    }
    OvkModeler::Edge* edge = first;
    const int count = face->edgeCount();
    for (int i = 0; i < count && edge != nullptr; ++i, edge = edge->next()) {
        fn(edge);
    }
}

// Calls fn(edge) for every face-loop edge of the body.
template <typename Fn>
void ForEachEdge(const OvkModeler::Body& body, Fn&& fn) {
    for (OvkModeler::Face* f = body.faceList(); f != nullptr; f = f->next()) {
        ForEachLoopEdge(f, fn);
    }
}

}  // namespace ZeftGe::bodyutil

#include <string>

namespace ZeftGe::bodyutil {

// Path of a debug dump in the temporary folder.
std::string TempDumpPath(const std::string& name);
// The modeller's save of the body into the file; false when it cannot be written.
bool SaveBodyToFile(const OvkModeler::Body& body, const std::string& path);

}  // namespace ZeftGe::bodyutil
