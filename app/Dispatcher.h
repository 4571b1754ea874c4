// Helpers of the command dispatcher (TOndrelApp::ExecuteCommand, Dispatcher.cpp) that other
// parts of the program and the tests use.
#pragma once

#include <cstdint>
#include <string>

// The data-field layout text without the field number wherever it stands as a whole id of an
// id list (RemoveLayoutField, map/PolivalentLayout.h); a list left empty becomes "86".
std::string RemoveFieldFromLayout(const std::string& layout, int32_t field);
