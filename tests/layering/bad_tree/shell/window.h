// A shell header that reaches into cli/.
#pragma once
#include "cli/cli_steps.h"
