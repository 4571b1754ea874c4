// The names a folder holds, for tests that check what a step left in a folder.
#pragma once

#include <dirent.h>

#include <cstring>
#include <set>
#include <string>

// The names of the entries of folder ("." and ".." left out), sorted; none for a folder that
// is missing or cannot be read.
inline std::set<std::string> FolderNames(const std::string& folder) {
  std::set<std::string> names;
  if (DIR* d = ::opendir(folder.c_str())) {
    while (dirent* e = ::readdir(d))
      if (std::strcmp(e->d_name, ".") && std::strcmp(e->d_name, "..")) names.insert(e->d_name);
    ::closedir(d);
  }
  return names;
}
