// The count of a list's rows as the language in force writes it ("1 item", "9 items").
#pragma once

#include <cstdint>

#include "DString.h"

class TVOZADEzarer;

// ui: the engine that translates (null: the keys stay untranslated).
DString ItemCountText(TVOZADEzarer* ui, int32_t count);
