/*
 * Settles an engine request with a single end call: Take marks the request answered before the
 * call is made, and CancelIfOwed goes through Take too, so cancelling after an answer does
 * nothing.
 */
#include "pages/EngineAnswer.h"

void TEngineAnswer::Arm(TVelmoraEngineInterface* engine, TVelmoraEngineInterface::EPeticion kind,
                        TElementoGPS* element) {
  engine_ = engine;
  kind_ = kind;
  element_ = element;
  // Arming again reopens the object for a new request.
  answered_ = false;
}

bool TEngineAnswer::Take() {
  if (!engine_ || answered_) return false;
  answered_ = true;
  return true;
}

void TEngineAnswer::CancelIfOwed() {
  if (!Take()) return;
  using E = TVelmoraEngineInterface::EPeticion;
  switch (kind_) {
    case E::MessageBox:
      engine_->EndMessageBox(2);
      break;
    case E::InputText:
      engine_->EndInputText(false, "");
      break;
    case E::AskRadio:
      engine_->EndAskRadio(false, -1);
      break;
    case E::FileOpen:
      engine_->EndFileOpen(false, "", 0);
      break;
    case E::Lists: {
      bool out = false;
      engine_->EndLists(element_, 0, nullptr, &out);  // choice 0: none taken
      break;
    }
    case E::AskGeoCode:
      engine_->EndAskGeoCode(false, nullptr);
      break;
    case E::Properties:
      engine_->EndProperties(element_, 0);
      break;
    // Other kinds get no end call, although Take has already counted them as answered.
    default:
      break;
  }
}
