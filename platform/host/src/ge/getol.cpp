#include "qvhost/getol.h"

QvGeTol QvGeContext::gTol{};
