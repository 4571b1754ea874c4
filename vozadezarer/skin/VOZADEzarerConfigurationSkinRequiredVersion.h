// The skin version this program needs. The skin compiler's version bump rewrites the six
// digits of this definition in place (same line, same form), so keep it on one line:
// a double quote, "SKINREQUIREDVERSION", six digits, a double quote.
#pragma once

#define VOZADEZARER_CONFIGURATION_SKINREQUIREDVERSION "SKINREQUIREDVERSION000440"
