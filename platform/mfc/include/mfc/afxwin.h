#pragma once
// Everything of the headless drawing surface.

#include <mfc/dc.h>
#include <mfc/gdi.h>
#include <mfc/svg.h>
#include <mfc/wnd.h>
