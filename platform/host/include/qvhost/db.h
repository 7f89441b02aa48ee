#pragma once
// Every header of the drawing database.

#include <qvhost/dbaudit.h>
#include <qvhost/dbcolor.h>
#include <qvhost/dbdatabase.h>
#include <qvhost/dbdefs.h>
#include <qvhost/dbdict.h>
#include <qvhost/dbentity.h>
#include <qvhost/dbextents.h>
#include <qvhost/dbfiler.h>
#include <qvhost/dbid.h>
#include <qvhost/dbidmap.h>
#include <qvhost/dbobject.h>
#include <qvhost/dbobjptr.h>
#include <qvhost/dbproxy.h>
#include <qvhost/dbreactor.h>
#include <qvhost/dbsymtb.h>
#include <qvhost/dbtrans.h>
#include <qvhost/dbundo.h>
#include <qvhost/dbunits.h>
