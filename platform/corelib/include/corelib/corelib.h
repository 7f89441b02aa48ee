#pragma once
// Everything of the core library at once.

#include <corelib/coreapi.h>
#include <corelib/coretransaction.h>
#include <corelib/doubledbscope.h>
#include <corelib/exception.h>
#include <corelib/moduleload.h>
#include <corelib/moqdxmodule.h>
#include <corelib/objectmaps.h>
#include <corelib/stringlist.h>
#include <corelib/zeftstring.h>
