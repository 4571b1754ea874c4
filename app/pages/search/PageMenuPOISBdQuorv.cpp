/*
 * Only switches the by-name search page to its place-name mode; everything else is inherited.
 */
#include "pages/search/PageMenuPOISBdQuorv.h"

TPageMenuPOISBdQuorv::TPageMenuPOISBdQuorv(TOndrelApp* app_, const char* title_, int32_t searchMode_,
                                           const char* source_)
    : TPageMenuPOISByName(app_, title_, searchMode_, source_, true) {}
