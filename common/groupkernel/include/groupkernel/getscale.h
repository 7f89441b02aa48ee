#pragma once
// The scale at which an entity is shown: that of the drawing view its layer belongs to, else
// that of the active drawing view, else 0.1. Never fails.

#include "groupkernel/export.h"

class QvDbEntity;

GROUPKERNEL_API double GetScale(const QvDbEntity* entity);
