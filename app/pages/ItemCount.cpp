#include "pages/ItemCount.h"

#include "CommandArgs.h"
#include "core/VOZADEzarer.h"

DString ItemCountText(TVOZADEzarer* ui, int32_t count) {
  // One row has a text of its own: no language says "1 items".
  const DString key = count == 1 ? "{E976}" : "{E224}";
  const DString format = ui ? ui->Translate(key) : key;
  return FormatTranslated(format.c_str(), {TExtraArg(count)});
}

DString ItemCountInBrackets(TVOZADEzarer* ui, int32_t count) {
  DString text = "(";
  text << ItemCountText(ui, count) << ")";
  return text;
}
