#pragma once
// Symbols of the catalogue library are hidden unless exported with this macro.
#define SECTIONCATALOG_API __attribute__((visibility("default")))
