// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The key box geometry lives below the widgets, where the printable sheet shares it.
#include "model/u_key_box_layout.h"
