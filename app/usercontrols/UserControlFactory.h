// CreateUserControl: the application's user-control factory, the UI engine's create-element
// hook for "usercontrol/<name>" tags. It compares the whole tag, case-sensitive, with the 22
// names of the application's user controls and makes that control; any other tag gives null.
#pragma once

#include <cstdint>

#include "DString.h"

class TOndrelApp;
class TVOZADEzarerElement;

// The user control for tag (owned by the caller), or null for a tag that is not one of the
// 22 names. app may be null (the skin compiler).
TVOZADEzarerElement* CreateUserControl(TOndrelApp* app, const DString& tag);

// The number of names the factory knows, and the name at index i (0 .. count - 1) in the
// order it compares them.
int32_t UserControlNameCount();
const char* UserControlName(int32_t i);
