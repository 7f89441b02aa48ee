// Display attributes of generated lines.

#include "sharedmodel/lineinfo.h"

CLineInfo::~CLineInfo() = default;
