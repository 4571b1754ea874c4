// TPageMenuPOISBdQuorv ("pageMenuPOISBdQuorv"): the name search of TPageMenuPOISByName for
// the place-name database: no category (none is ever chosen) and no country; the name gets
// the focus at once and every found place carries the query's layer.
#pragma once

#include <cstdint>

#include "pages/search/PageMenuPOISByName.h"

class TPageMenuPOISBdQuorv : public TPageMenuPOISByName {
 public:
  TPageMenuPOISBdQuorv(TOndrelApp* app, const char* title, int32_t searchMode, const char* source);
};
