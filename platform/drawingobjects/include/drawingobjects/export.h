#pragma once
// Symbols of the drawing-document library that other modules link against.
#define DRAWINGOBJECTS_API __attribute__((visibility("default")))
