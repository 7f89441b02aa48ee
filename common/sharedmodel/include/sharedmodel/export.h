#pragma once
// Symbols of the root object module are hidden unless exported with this macro.
#define SHAREDMODEL_API __attribute__((visibility("default")))
