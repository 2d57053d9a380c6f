// A table header that reaches up into rom/.
#pragma once
#include "host/desktop.h"
#include "rom/image.h"
