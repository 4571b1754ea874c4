#include "ViewerFixture.h"
