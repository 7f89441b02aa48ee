#pragma once
// Symbols of the section shape library are hidden unless exported with this macro.
#define SECTIONSHAPES_API __attribute__((visibility("default")))
