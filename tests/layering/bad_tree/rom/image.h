// A rom header that reaches up into app/.
#pragma once
#include "table/view.h"
#include "app/page.h"
