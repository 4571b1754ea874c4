// Sizing a box to a picture's proportions inside a page's bounds (the splash and about pages).
#pragma once

#include <cstdint>
#include <cstdlib>

#include "DibIG.h"
#include "elements/Element.h"

// Fixes box's size to the largest that keeps picture's proportions within width x height: the
// height fills first on a landscape page, the width on a portrait one. Nothing without a
// picture or a page height.
inline void FitBoxToPicture(TVOZADEzarerElement* box, const TDibIG* picture, int32_t width, int32_t height) {
  if (!box || !picture || height <= 0 || picture->GetWidth() <= 0 || picture->GetHeight() == 0) return;
  const double aspect = static_cast<double>(picture->GetWidth()) / std::abs(picture->GetHeight());
  int32_t w, h;
  if (width > height) {
    h = height;
    w = static_cast<int32_t>(h * aspect);
    if (w > width) {
      w = width;
      h = static_cast<int32_t>(w / aspect);
    }
  } else {
    w = width;
    h = static_cast<int32_t>(w / aspect);
    if (h > height) {
      h = height;
      w = static_cast<int32_t>(h * aspect);
    }
  }
  box->minimumWidth = box->maximumWidth = w;
  box->minimumHeight = box->maximumHeight = h;
  box->ClearSizeCache();
}
