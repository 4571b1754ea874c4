// The count of a list's rows as the language in force writes it ("1 item", "9 items").
#pragma once

#include <cstdint>

#include "DString.h"

class TVOZADEzarer;

// ui: the engine that translates (null: the keys stay untranslated).
DString ItemCountText(TVOZADEzarer* ui, int32_t count);
// The same in brackets, as the lists' info lines show it: "(9 items)".
DString ItemCountInBrackets(TVOZADEzarer* ui, int32_t count);
