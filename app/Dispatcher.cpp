// The command dispatcher: TOndrelApp::ExecuteCommandNumber and TOndrelApp::ExecuteCommand.
// About a hundred numbers open their page or act here; every other number goes to the engine.
#include "Dispatcher.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "EngineCalls.h"
#include "Services.h"
#include "EngineRequests.h"
#include "OndrelApp.h"
#include "pages/ResourcePack.h"
#include "DibIG.h"
#include "engine/Journal.h"
#include "engine/MyOndrelClient.h"
#include "engine/Propiedades.h"
#include "engine/viewer/Visor.h"
#include "pages/map/PageMain.h"
#include "pages/map/PageMap.h"
#include "map/PolivalentLayout.h"
#include "pages/device/PageChooseLanguage.h"
#include "pages/device/PageKeysSelector.h"
#include "pages/device/PageLoading.h"
#include "pages/map/PageShowInMap.h"
#include "pages/map/PageWhereIAm.h"
#include "pages/account/PageAdviceFriends.h"
#include "pages/dialogs/PageAlert.h"
#include "pages/files/PageArbolDeDatos.h"
#include "pages/device/PageBlocker.h"
#include "pages/datafields/PageControl3.h"
#include "pages/account/PageCredentials.h"
#include "pages/datafields/PageDestination3.h"
#include "pages/device/PageDevice.h"
#include "pages/dialogs/PageHelpAbout.h"
#include "pages/dialogs/PageInputSaveFiles.h"
#include "pages/menus/PageListas.h"
#include "pages/account/PageLoginPasswordInputBox.h"
#include "pages/dialogs/PageMessageBox.h"
#include "pages/properties/PageProperties3.h"
#include "pages/device/PageSatellites.h"
#include "pages/device/PageStatus.h"
#include "pages/device/PageTrackGraph.h"
#include "pages/device/PageUIEngineStatus.h"
#include "pages/viewers/PageWeather.h"
#include "pages/menus/PageMenu.h"
#include "pages/search/PageMenuAddress.h"
#include "pages/places/PageMenuChooseWithMap.h"
#include "pages/places/PageMenuGotoByCourseAndDistance.h"
#include "pages/places/PageMenuHistoric.h"
#include "pages/places/PageMenuItinerary.h"
#include "pages/places/PageMenuMyDestinations.h"
#include "pages/places/PageMenuMyDestinationsManager.h"
#include "pages/places/PageMenuMyDestinationsManagerNew.h"
#include "pages/search/PageMenuPOIS.h"
#include "pages/search/PageMenuPOISBdQuorv.h"
#include "pages/search/PageMenuPOISByName.h"
#include "pages/device/PageMenuSkinManager.h"
#include "pages/datafields/PagePolivalentData.h"
#include "pages/datafields/PagePolivalentDataSelector.h"
#include "pages/datafields/PagePolivalentDataSelectorField.h"
#include "pages/places/PageRouteSimulator.h"
#include "pages/datafields/PageStatus3.h"
#include "pages/menus/PageToolbarButtonsSelector.h"
#include "pages/datafields/PageTriplog3.h"
#include "core/RebuildHold.h"
#include "elements/ElementListBox.h"
#include "window/VOZADEzarerWinCE.h"

std::string RemoveFieldFromLayout(const std::string& layout, int32_t field) {
  return RemoveLayoutField(layout, field);
}

std::string SettingsGroupOfCommand(int32_t number, const std::string& parameter) {
  switch (number) {
    case 187: return "brightness";
    case 562: return "audio";
    case 596: return "autonomy";
    case 1013: return parameter.empty() ? "gps" : parameter;
    case 501:
    case 561: return parameter;
    default: return std::string();
  }
}

namespace {

bool SkinIsDarkness(TVOZADEzarer* ui) { return std::string(ui->configuration.skinName.c_str()).find("darkness") != std::string::npos; }

// The caller's result event, with its handled byte, to its sender, when the sender (known by
// the unique id it had when the command began) is still in the page stack: a close may have
// removed it, or a rebuild detached it, while the command ran.
void ToSender(TVOZADEzarer* ui, TVOZADEzarerCommand* event, int32_t senderId, bool handled) {
  if (!event || !event->sender) return;
  event->handled = handled;
  TVOZADEzarerElement* sender = ui->FindLiveElement(event->sender, senderId);
  if (!sender || !sender->engine) return;
  TVOZADEzarerCommand copy(*event);
  copy.handled = handled;
  sender->OnCommand(copy);
}

// The main menu key on a page whose focus is on a row of a list: the page's commands for that
// row (its context menu), opened where the row is, as a tap in its middle opens them. False
// when the focus is on no row, or the page has no commands for its rows.
bool RowCommandsAtRow(TVOZADEzarerElementPage* page) {
  auto* list = dynamic_cast<TVOZADEzarerElementListBox*>(page->focusedElement);
  if (!list || !list->items.IsValid(list->selectedIndex)) return false;
  const int32_t index = list->selectedIndex;
  const double offset = list->scrollBar.scrollOffset;
  list->EnsureItemVisible(index);
  TRectIG listRect, pageRect;
  list->GetScreenRect(listRect);
  page->GetScreenRect(pageRect);
  const int32_t* cell = list->items.At(index)->cellRect;
  int32_t x = (listRect.left + listRect.right) / 2, y = 0;
  if (list->scrollBar.scrollOffset == offset && cell[2] > cell[0] && cell[3] > cell[1]) {
    // Where the row was painted last (the list has not scrolled since).
    x = (cell[0] + cell[2]) / 2;
    y = (cell[1] + cell[3]) / 2;
  } else {
    // Scrolled to it now: by its place among the shown rows.
    const int32_t row = std::max(0, list->GetVisibleItemIndex(index));
    const int32_t height = std::max(1, list->GetItemHeight());
    y = listRect.top + static_cast<int32_t>(row * height - list->scrollBar.scrollOffset) + height / 2;
    y = std::min(std::max(y, listRect.top), listRect.bottom - 1);
  }
  bool handled = false;
  page->OnContextMenu(x - pageRect.left, y - pageRect.top, handled);
  return handled;
}

int32_t ParseInt(const DString& text, int32_t empty) {
  if (text.IsEmpty()) return empty;
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  return end == text.c_str() ? empty : static_cast<int32_t>(value);
}

}  // namespace

bool TOndrelApp::ExecuteCommandNumber(int32_t command, TVOZADEzarerCommand* resultEvent, int32_t value,
                                      const char* parameter, const TExtraArg& first, const TExtraArg& second,
                                      TVOZADEzarerElementBox* frame, const TExtraArg& third) {
  TCommandVelmoraadv record(command, parameter ? parameter : "", nullptr, 0, 0);
  record.valor = value;
  return ExecuteCommand(record, resultEvent, first, second, frame, third);
}

bool TOndrelApp::ExecuteCommand(TCommandVelmoraadv& command, TVOZADEzarerCommand* resultEvent, const TExtraArg& first,
                                const TExtraArg& second, TVOZADEzarerElementBox* frame, const TExtraArg& third) {
  const int32_t number = command.comanda;
  TEngineJournal::Global().Addf("app ExecuteCommand %d", static_cast<int>(number));
  const bool viewer = EngineCalls::HasViewer(engine);
  // Without a viewer (before the engine start-up) nothing is asked of it.
  if (viewer && !EngineCalls::PreCommandLog(engine, command)) return false;
  TVOZADEzarerWinCE* ui = uiEngine;
  if (!ui) return false;
  // The pages on the stack now are not rebuilt under the command (a theme, skin, language or
  // window-size change marks them instead), and its answer goes only to a sender still there.
  TVOZADEzarerCommandScope running(ui);
  const int32_t senderId = resultEvent && resultEvent->sender ? resultEvent->sender->uniqueId : 0;
  TConfig& config = engine.Config();
  const DString& parameter = command.parametro;
  const bool force = parameter == "force";

  // ---- helpers of the rows ----
  const auto withEvent = [resultEvent](TVOZADEzarerElementPage* page) {
    if (resultEvent) page->resultEvent = *resultEvent;
    return page;
  };
  const auto shown = [&](TVOZADEzarerElementPage* page) { ui->ShowPage(withEvent(page)); };
  const auto inFrame = [&](TVOZADEzarerElementPage* page) { ui->ShowPage(withEvent(page), frame); };
  // A message box of the dispatcher (never an answer to the engine), shown.
  const auto box = [&](int32_t style, const DString& text, const DString& title, int32_t yesNumber) {
    auto* page = new TPageMessageBox(this, 0);
    page->style = style;
    page->text = text;
    page->title = title;
    page->commandNumber = yesNumber;
    shown(page);
    return page;
  };
  const auto mapWarning = [&] { box(1, engine.Get_Idioma_Movingmap(105), "", -1); };
  const auto confirmation = [&](const DString& text) {
    DString yes("ZarnEngCommand:");
    yes << number;
    ShowMessageBox(text.c_str(), engine.Get_Idioma_GPS(1).c_str(), 0x1001, 0, nullptr, "", yes.c_str(), "force");
  };
  const auto wakeAndSound = [&] {
    engine.WakeUpClick();
    DString sound = ui->soundsPath;
    sound << "/soundMessageBox.wav";
    ui->PlaySound(sound, 1);
  };
  // The engine runs the command (the default's steps 2 and 3).
  const auto engineRuns = [&]() -> bool {
    if (!viewer) return false;
    if (!command.elemento) command.elemento = EngineCalls::SelectedElement(engine);
    return EngineCalls::RunCommand(engine, command) != 0;
  };
  const auto routeResult = [&](bool result) {
    if (!resultEvent) return;
    TVOZADEzarerElementPage* top = ui->GetTopPage();
    int32_t at = -1;
    for (int32_t i = 0; i < ui->pages.Count(); i++)
      if (ui->pages.At(i) == resultEvent->sender) at = i;
    TVOZADEzarerElementPage* target = top;
    if (at >= 0 && ui->pages.At(at) != top) {
      TVOZADEzarerElementPage* above = ui->pages.At(at + 1);
      if (above->resultEvent.name.IsEmpty()) {
        // The answer waits until the page above closes, and then reaches the sender.
        above->resultEvent = *resultEvent;
        above->resultEvent.sender = above;
        return;
      }
      target = ui->pages.At(at);
    }
    resultEvent->handled = result;
    if (target) {
      TVOZADEzarerCommand copy(*resultEvent);
      target->OnCommand(copy);
    }
  };
  const auto darkness = SkinIsDarkness(ui);
  TVOZADEzarerElementPage* top = ui->GetTopPage();
  TVOZADEzarerElementPage* bottom = ui->pages.Count() ? ui->pages.At(0) : nullptr;

  switch (number) {
    case 11:
      if (top) {
        TVOZADEzarerCommand cancel(nullptr, "cancel");
        top->OnCommand(cancel);
      }
      return true;
    case 12:
    case 3007:
      if (auto* notice = dynamic_cast<TPageBlocker*>(top); notice && !ui->inputLocked && ui->pages.Count() == 2) {
        // The notice that the input is unlocked again only tells: the menu key goes past it
        // rather than being lost on it for the second it shows.
        notice->StopTimer();
        if (!notice->closed) notice->ClosePage(true);
        ui->ClosePage(notice, !notice->openerOwned);
        top = ui->GetTopPage();
      }
      if (ui->pages.Count() == 1 && dynamic_cast<TPageMain*>(top)) {
        const int32_t start = number == 12 ? -1 : number;
        if (darkness) {
          auto* menu = new TPageMenu3(this, start);
          menu->resultEvent.name = "refresh";
          ui->ShowPage(menu);
        } else {
          shown(new TPageMenu(this, start));
        }
      } else if (ui->pages.Count() >= 2 && top) {
        if (dynamic_cast<TPageShowInMap*>(top)) {
          TVOZADEzarerCommand ok(nullptr, "ok");
          top->OnCommand(ok);
        } else if (!RowCommandsAtRow(top)) {
          // Every other page: the main menu, over the page (which stays as it is below it).
          // A box that waits for its answer, a lock notice and a slow process keep the key.
          if (auto* menu = dynamic_cast<TPageMenu*>(top)) {
            menu->ShowMainMenu();
          } else if (!dynamic_cast<TPageMessageBox*>(top) && !dynamic_cast<TPageBlocker*>(top) &&
                     !dynamic_cast<TPageLoading*>(top) && !top->closed) {
            if (darkness) {
              auto* menu3 = new TPageMenu3(this, -1);
              menu3->resultEvent.name = "refresh";
              ui->ShowPage(menu3);
            } else {
              ui->ShowPage(new TPageMenu(this, -1));
            }
          }
        }
      }
      return true;
    case 115:
      if (mainPage && mainPage->mapPage) {
        TVOZADEzarerCommand change(nullptr, "changeView");
        mainPage->mapPage->OnCommand(change);
      }
      return false;
    case 123:
    case 157: {
      auto* page = new TPageShowInMap(this, EngineCalls::SelectedElement(engine));
      ui->ShowModal(page, true);
      const bool result = page->result;
      delete page;
      // The end goes back as a command's end: done when the user left the map with OK, not
      // when with Escape or Back, which lead back to where it was asked (a list, a menu).
      if (resultEvent) {
        TVOZADEzarerCommand end(*resultEvent);
        end.result = result;
        ToSender(ui, &end, senderId, result);
      }
      return result;
    }
    case 126: {
      auto* page = new TPageArbolDeDatos(this, EngineCalls::RootElement(engine), 0, nullptr, false, "", true);
      page->keepScroll = true;  // a refresh keeps the rows where the user scrolled them
      NomComanda(number, page->title);  // titled with what it shows: the data
      inFrame(page);
      return false;
    }
    case 128: {
      // As F11: full screen, or back to the window it left; the next start opens so.
      ui->ToggleFullScreen();
      if (ui->windowMode >= 1 && ui->windowMode <= 3) config.modoVentana.SetValor(ui->windowMode);
      ToSender(ui, resultEvent, senderId, true);
      return false;
    }
    case 129:
    case 276: {
      // The wait notice belongs to this command: closed and deleted here once it has run.
      auto* notice = new TPageMessageBox(this, 0);
      notice->style = 6;
      notice->title = ui->Translate("{E1}");
      notice->text = ui->Translate("{E283}");
      notice->openerOwned = true;
      ui->ShowPage(notice);
      ui->Invalidate(1);
      EngineCalls::ClearRasterCache(engine);
      const bool result = engineRuns();
      if (number == 276 && mainPage && mainPage->mapPage) {
        // Each mode has a tool bar of its own: the map shows the new mode's buttons at once,
        // whichever page switched it.
        TVOZADEzarerCommand buttons(nullptr, "loadToolbarButtons");
        mainPage->mapPage->OnCommand(buttons);
      }
      int32_t rotation = config.rotacionPantalla.GetValor();
      int32_t saved = 0;
      ui->PlatformQuery50(&rotation, &saved);
      notice->answer = 6;
      if (ui->GetTopPage() == notice && ui->ClosePage(notice, false)) {
        delete notice;
      } else {
        // Something opened above it meanwhile: it closes with the stack and the UI engine
        // deletes it then.
        notice->openerOwned = false;
        notice->ClosePage(true);
      }
      ToSender(ui, resultEvent, senderId, result);
      return result;
    }
    case 136:
      if (dynamic_cast<TPageMain*>(bottom)) {
        TVOZADEzarerCommand full(nullptr, "showFullScreenSoft");
        bottom->OnCommand(full);
      }
      ToSender(ui, resultEvent, senderId, false);
      return false;
    case 147:
      inFrame(new TPageMenuSkinManager(this));
      return false;
    case 151:
    case 354:
    case 451:
    case 751:
    case 851:
      if (TElementoGPS* selected = EngineCalls::SelectedElement(engine)) shown(new TPageProperties3(this, selected, 0));
      return false;
    case 169:
      ApplyUITheme();
      return false;
    case 174:
      inFrame(new TPageWeather(this));
      return false;
    case 183:
      if (!force) {
        confirmation(ui->Translate("{H296}"));
      } else {
        bool answer = false;
        if (ui->CanCalibrateTouchScreen()) {
          const bool saved = config.calibracionTactil.GetValor();
          config.calibracionTactil.SetValor(false);
          answer = ui->CalibrateTouchScreen();
          engine.WakeUpClick();
          config.calibracionTactil.SetValor(saved);
        }
        ToSender(ui, resultEvent, senderId, answer);
      }
      return false;
    case 184: {
      int32_t rotation = ParseInt(parameter, -1);
      int32_t saved = 0;
      if (ui->PlatformQuery50(&rotation, &saved)) config.rotacionPantalla.SetValor(rotation);
      return false;
    }
    case 185:
      if (const TGeoCode* home = engine.GetHomeGeocode()) {
        auto* page = new TPageShowInMap(this, home);
        NomComanda(number, page->title);
        inFrame(page);
      } else {
        box(3, engine.Get_Idioma_Movingmap(202), "", 367);
      }
      return false;
    case 187:
    case 562:
    case 596: {
      const std::string name = SettingsGroupOfCommand(number, "");
      DString error;
      if (TElementoGPS* settings = engine.CreaConfigManager(number, name.c_str(), error))
        ShowProperties(settings, 2, resultEvent, "");
      else
        ui->ShowErrorMessage(error.c_str(), ui->errorBoxTitle.c_str());
      return false;
    }
    case 188:
      inFrame(new TPageWhereIAm(this));
      return false;
    case 193:
      if (auto* data = dynamic_cast<TPagePolivalentData*>(top))
        data->ChangeView();
      else
        inFrame(new TPagePolivalentData(this, first.Present(), second.Present()));
      return true;
    case 194:
      ui->SetZoom(config.zoom.GetValor());
      return false;
    case 197:
      // The UI engine keeps no use of its own for the first integer setting yet.
      TEngineJournal::Global().Addf("app setting ui.engineValue1 copied: %d", static_cast<int>(config.uiEntero1.GetValor()));
      return false;
    case 198: {
      // The roadbook alarm text of the language from the resource pack, else the English one.
      DString name("roadbookAlarm_");
      name << engine.NomCurtIdioma2() << ".txt";
      DString text = ReadResourceText(this, ui->resourceManager, name.c_str());
      if (text.IsEmpty()) text = ReadResourceText(this, ui->resourceManager, "roadbookAlarm_en.txt");
      text << "\n" << ui->Translate("{H180}") << ":" << "\n";
      TValCampo position;
      if (engine.Retorna_Val_Campo_Global(19, position, true, true)) text << position.texto;
      box(0, text, ui->Translate("{E1}"), -1);
      return false;
    }
    case 199:
      ui->ShowPage(new TPageChooseLanguage(this));
      return false;
    case 205: {
      // The engine answers with an object whose text is put into the translated notice.
      engineRuns();
      const DString text = FormatTranslated(ui->Translate("{R212}").c_str(), {TExtraArg(command.parametro)});
      ShowMessageBox(text.c_str(), "", 0x1000, 1, nullptr);
      return false;
    }
    case 230:
      inFrame(new TPagePolivalentDataSelector(this, ParseInt(parameter, 0)));
      return false;
    case 232:
      inFrame(new TPageSatellites(this));
      return false;
    case 240: {
      TstringConfigRtng& layout = engine.LayoutCampos();
      const std::string changed = RemoveFieldFromLayout(layout.GetValor().c_str(), static_cast<int32_t>(second.Integer()));
      layout.SetValorTexto(changed.c_str());
      NotifyDataModified(nullptr, 0);
      ToSender(ui, resultEvent, senderId, true);
      return true;
    }
    case 247:
      ui->ShowPage(new TPageListas(this, engine.GetListaComanda(), 4, 0), frame);
      return false;
    case 271:
      if (engine.GetHomeGeocode()) {
        const bool result = engineRuns();
        ToSender(ui, resultEvent, senderId, result);
        return result;
      }
      box(3, engine.Get_Idioma_Movingmap(202), "", 367);
      return false;
    case 272:
    case 278:
      if (!EngineCalls::Carga_Mapa_Vectorial_Routing(engine, 3)) {
        mapWarning();
      } else if (number == 272) {
        inFrame(new TPageMenuAddress(this, "", 0));
      } else {
        shown(new TPageMenuAddress(this, "", 1));
      }
      return false;
    case 273:
      inFrame(new TPageMenuHistoric(this, TPageMenuHistoric::kModeGo));
      return false;
    case 274:
      inFrame(new TPageMenuMyDestinations(this, TPageMenuMyDestinations::kModeGo));
      return false;
    case 275:
    case 279: {
      DString name;
      NomComanda(number, name);
      inFrame(new TPageMenuChooseWithMap(this, name.c_str(), number == 275 ? 0 : 1));
      return false;
    }
    case 312:
      if (EngineCalls::Carga_Mapa_Vectorial_Routing(engine, 0)) return engineRuns();
      box(0, engine.Get_Idioma_Movingmap(105), "", -1);
      return false;
    case 367:
    case 2519:
      inFrame(new TPageMenuMyDestinationsManager(this, number == 367 ? 1 : 0));
      return false;
    case 401:
    {
      const TCampos* fields = nullptr;
      TstringConfig* setting = nullptr;
      engine.GetSeleccionCampos(401, -1, &fields, &setting);
      const TDataFieldsTarget target = setting ? TDataFieldsTarget(setting) : TDataFieldsTarget::MapBar(&engine);
      ui->ShowPage(new TPagePolivalentDataSelector(this, fields, target), frame);
      return false;
    }
    case 405:
    case 578:
    case 702:
    case 802:
    case 2438: {
      // The engine's tree of the command, titled with the command's name (the tree's name).
      auto* page = new TPageArbolDeDatos(this, engine.GetArbolComanda(number), 0, nullptr, false, "", false);
      NomComanda(number, page->title);
      inFrame(page);
      return false;
    }
    case 501:
    case 561:
    case 1013: {
      TRelojTierra busy(true);
      DString error;
      if (TElementoGPS* settings = engine.CreaConfigManager(number, parameter.c_str(), error)) {
        inFrame(new TPageProperties3(this, settings, 0));
        return false;
      }
      return ShowMessageBox(error.c_str(), ui->errorBoxTitle.c_str(), 0x1000, 0, nullptr) != 0;
    }
    case 502:
      // One save page at a time; none once the program is leaving.
      if (ui->exiting || dynamic_cast<TPageInputSaveFiles*>(top)) return false;
      inFrame(new TPageInputSaveFiles(this, parameter == "saveAndQuit" ? 2 : parameter == "saveAndClose" ? 1 : 0));
      return false;
    case 503:
      inFrame(new TPageInputSaveFiles(this, 1));
      return false;
    case 506: {
      auto* open = dynamic_cast<TPageMessageBox*>(top);
      if ((open && open->style == 5) || ui->inputLocked || ui->screenOff) return false;
      auto* question = new TPageMessageBox(this, 0);
      question->style = 5;
      question->text = engine.Get_Idioma_GPS(2);
      ui->ShowPage(question);
      return false;
    }
    case 508:
      inFrame(new TPageToolbarButtonsSelector(this));
      return false;
    case 545: {
      // The menu's "Sign in" carries no parameter text: it signs in to the program's own
      // account, with the texts its account client asks with.
      const bool blank = std::string(parameter.c_str()).find_first_not_of(' ') == std::string::npos;
      const DString ask = blank ? MyOndrelClient::TextoPeticion("") : parameter;
      auto* page = new TPageLoginPasswordInputBox(this, ask.c_str());
      // Closed from outside, the sign-in box leaves the program through the save page.
      page->resultEvent.name = "ZarnEngCommand:502,saveAndQuit";
      ui->ShowPage(page, frame);
      return false;
    }
    case 546:
      inFrame(new TPageKeysSelector(this));
      return false;
    case 547:
      if (ui->screenOff) {
        ExecuteCommandNumber(549);
        engine.WakeUpClick();
      } else if (ui->inputLocked) {
        ExecuteCommandNumber(551);
        engine.WakeUpClick();
      }
      return false;
    case 548:
    case 549:
    case 551: {
      // The lock's notice page switches the lock; the command picks its mode.
      int32_t mode = -1;
      if (number == 551 && !ui->screenOff) {
        mode = ui->inputLocked ? 3 : 0;
        ui->lockText = ui->inputLocked ? DString() : DString(first.Text().c_str());
      } else if (number == 549 && !(ui->inputLocked && !ui->screenOff)) {
        mode = ui->inputLocked ? 4 : 1;
      } else if (number == 548 && ui->inputLocked && !dynamic_cast<TPageBlocker*>(top)) {
        mode = 2;
      }
      if (mode < 0) return false;
      if (mode == 2)
        inFrame(new TPageBlocker(this, 2, parameter.c_str(), ui->lockText.c_str(), "", ""));
      else
        inFrame(new TPageBlocker(this, mode, parameter.c_str(), first.Text().c_str(), second.Text().c_str(),
                                 third.Text().c_str()));
      // The notice goes after a second; the sign stays while the lock does.
      UpdateLockSign();
      return false;
    }
    case 550: {
      const std::vector<TStringNomFitx> folders = config.Carpetas();
      const std::string folder = folders.empty() ? std::string() : std::string(folders[0].c_str());
      std::string path;
      for (int32_t n = 1;; n++) {
        path = folder + "/screenshot-" + std::to_string(n) + ".png";
        if (!TFitxUtils::Verifica_Existencia_Archivo(TStringNomFitx(path.c_str()))) break;
      }
      if (config.comandoCaptura.GetValor()) {
        TCommandVelmoraadv share(205, path.c_str());
        if (viewer) EngineCalls::RunCommand(engine, share);
      }
      if (!ui->SaveScreenshot(path.c_str())) {
        engine.Log(("Screenshot not saved: " + path).c_str(), true);
        return false;
      }
      ShowMessageBox(ui->Translate("{R209}").c_str(), "", 0x1000, 1, nullptr);
      return false;
    }
    case 564:
      ui->SetWindowMode(4, false);
      ToSender(ui, resultEvent, senderId, true);
      return false;
    case 577:
      inFrame(new TPageUIEngineStatus(this));
      return false;
    case 595:
    case 612:
      if (!force) {
        confirmation(engine.Get_Idioma_GPS(243));
        return false;
      }
      if (number == 595) engineRuns();
      engine.ResetMenus();
      ui->ClosePagesUntilFirst(0);
      if (mainPage) {
        TVOZADEzarerCommand modified(nullptr, "zarnEngine_datosModificados");
        mainPage->OnCommand(modified);
      }
      ShowMessageBox(engine.Get_Idioma_GPS(317).c_str(), engine.Get_Idioma_GPS(1).c_str(), 0x1000, 0, nullptr);
      return false;
    case 600:
      if (darkness)
        inFrame(new TPageStatus3(this));
      else
        inFrame(new TPageStatus(this));
      return false;
    case 615:
      if (darkness)
        inFrame(new TPageControl3(this));
      else
        inFrame(new TPageStatus(this));
      return false;
    case 616:
      inFrame(new TPageTriplog3(this));
      return false;
    case 617:
      inFrame(new TPageDestination3(this));
      return false;
    case 671:
      engine.WakeUpClick();
      if (engine.GetBrightness() > 50) engine.SetBrightness(50);
      {
        DString sound = ui->soundsPath;
        sound << "/soundMessageBox.wav";
        ui->PlaySound(sound, 1);
      }
      inFrame(new TPageBatteryLow(this));
      return false;
    case 672:
      if (config.avisoPerdidaCorriente.GetValor() && config.sinBateria.GetValor() == 0) {
        wakeAndSound();
        ShowMessageBox(engine.Get_Idioma_GPS(260).c_str(), engine.Get_Idioma_GPS(1).c_str(), 0x5000, 1800, nullptr, "",
                       "", "", "ZarnEngCommand:675", "");
      }
      return false;
    case 673:
      wakeAndSound();
      ShowMessageBox(engine.Get_Idioma_GPS(268).c_str(), engine.Get_Idioma_GPS(1).c_str(), 0x1000, 10, nullptr,
                     "ZarnEngCommand:675");
      return false;
    case 674:
      if (config.sinBateria.GetValor() == 0) {
        wakeAndSound();
        ShowMessageBox(engine.Get_Idioma_GPS(270).c_str(), engine.Get_Idioma_GPS(1).c_str(), 0x5000, 10, nullptr,
                       "ZarnEngCommand:675");
      }
      return false;
    case 675:
      ui->ClosePagesUntilFirst(0);
      if (EngineCalls::ExitRequest(engine, true)) ui->Exit();
      return false;
    case 680:
      wakeAndSound();
      ShowMessageBox(parameter.c_str(), engine.Get_Idioma_GPS(1).c_str(), 0x1000, 0, nullptr);
      return false;
    case 755:
    case 865: {
      TElementoGPS* selected = EngineCalls::SelectedElement(engine);
      if (dynamic_cast<TTrackRutaBase*>(selected)) inFrame(new TPageTrackGraph(this, selected));
      return false;
    }
    case 807:
      if (config.modoOnRoad.GetValor() == 1 && !EngineCalls::Carga_Mapa_Vectorial_Routing(engine, 1))
        mapWarning();
      else
        inFrame(new TPageRouteSimulator(this));
      return true;
    case 870:
      inFrame(new TPageListas(this, EngineCalls::SelectedElement(engine), 2, 0));
      return false;
    case 1101: {
      TGeoCode place;
      TPuntoCoord cursor;
      // A chosen waypoint or point of interest (a list's row, the element under the map's
      // pointer) is the place, by its own name; otherwise the map's cursor, by the address there.
      TElementoGPS* chosen = EngineCalls::SelectedElement(engine);
      const bool atElement = chosen && TElementoGPS::EsValido(chosen) && chosen->TienePunto() &&
                             (chosen->GetTipo() == TElementoGPS::kTipoBaliza || chosen->GetTipo() == TElementoGPS::kTipoPOI);
      if (atElement) {
        place.punto = chosen->GetPunto();
        engine.Coords_a_Geocode(place.punto, 0, place, 16, 0, 0, -1.0);
        place.punto = chosen->GetPunto();
        place.nombre = chosen->GetNombre();
      } else if (EngineCalls::CursorPosition(engine, cursor)) {
        place.punto = cursor;
        engine.Coords_a_Geocode(cursor, 0, place, 16, 0, 0, -1.0);
      }
      shown(new TPageMenuMyDestinationsManagerNew(this, place, 1));
      return false;
    }
    case 1504:
      inFrame(new TPageHelpAbout(this));
      return false;
    case 2302: {
      // The engine's photo set is the tree's root, titled with the command's name.
      if (TVisor_VelmoraTarvo* photos = engine.Visor()) photos->OpenPhotoFolder();
      auto* page = new TPageArbolDeDatos(this, engine.GetArbolComanda(number), 0, nullptr, false, "", false);
      NomComanda(number, page->title);
      inFrame(page);
      return false;
    }
    case 2434:
    case 2435: {
      auto* volume = dynamic_cast<TPageVolume*>(top);
      if (!volume) {
        volume = new TPageVolume(this, true);
        inFrame(volume);
      }
      if (number == 2434)
        volume->VolumeUp();
      else
        volume->VolumeDown();
      return false;
    }
    case 2437:
      for (int32_t i = ui->pages.Count() - 1; i >= 0; i--)
        if (dynamic_cast<TPageArbolDeDatos*>(ui->pages.At(i))) {
          TVOZADEzarerCommand filter(nullptr, "filterSelect", resultEvent ? resultEvent->object : nullptr);
          ui->pages.At(i)->OnCommand(filter);
          break;
        }
      return true;
    case 2439:
      if (ui->inputLocked || ui->screenOff) {
        ui->ClosePageByName("pageShutdown", 0);
        ExecuteCommandNumber(547);
      } else {
        ui->ShowPage(new TPageShutdown(this), nullptr, true);
      }
      return false;
    case 2443: {
      // The alarms are the navigated route's: without one there is nothing to set, and the
      // box says so.
      TValCampo value;
      const DString title = engine.Get_Idioma_Menu(1011);
      TAlarmaCampo* alarm = engine.Retorna_Val_Campo_Global(356, value) && value.objeto
                                ? AlarmaDeRuta(*value.objeto)
                                : nullptr;
      if (alarm)
        ShowProperties(alarm, 7, resultEvent, title.c_str());
      else
        ShowMessageBox(ui->Translate("{H2403}").c_str(), title.c_str(), 0x1000, 0, nullptr);
      return false;
    }
    case 2445:
    case 2447:
      if (top) {
        TVOZADEzarerCommand ask(nullptr, number == 2445 ? "showToolsMenu" : "centerOrShowDataPage");
        top->OnCommand(ask);
      }
      return false;
    case 2463:
      shown(new TPageMenuPOIS(this, "", 4, "", parameter.c_str()));
      return false;
    case 2464:
      inFrame(new TPagePolivalentDataSelectorField(this, first.Integer(), second.Integer()));
      return false;
    case 2465:
      EngineCalls::PrepareItinerary(engine);
      if (EngineCalls::Carga_Mapa_Vectorial_Routing(engine, 3)) {
        auto* page = new TPageMenuItinerary(this);
        page->listKind = 1;  // the itinerary
        inFrame(page);
      } else {
        mapWarning();
      }
      return false;
    case 2470:
      inFrame(new TPageMenuGotoByCourseAndDistance(this, TPageMenuGotoByCourseAndDistance::kModeGoto));
      return false;
    case 2486:
      EngineCalls::ViewerMode(engine, 4, false);
      return false;
    case 2508:
      if (!EngineCalls::Carga_Mapa_Vectorial_Routing(engine, 2, parameter.c_str())) {
        box(0, engine.Get_Idioma_Movingmap(105), "", -1);
        return false;
      }
      {
        DString title = ui->Translate("{E223}");
        title << " / " << ui->Translate("{Y9}");
        shown(new TPageMenuPOIS(this, title.c_str(), 0, parameter.c_str(), ""));
      }
      return false;
    case 2528:
      if (!EngineCalls::Carga_Mapa_Vectorial_Routing(engine, 4, parameter.c_str())) {
        box(0, engine.Get_Idioma_Movingmap(105), "", -1);
      } else if (parameter == "Noms de lieux IGN.vmap") {
        shown(new TPageMenuPOISBdQuorv(this, "", 0, parameter.c_str()));
      } else {
        DString title = ui->Translate("{E223}");
        title << " / " << ui->Translate("{Y10}");
        shown(new TPageMenuPOISByName(this, title.c_str(), 0, parameter.c_str()));
      }
      return false;
    case 2611:
      // 0x8004: the device-removal-complete event code.
      EngineCalls::SD_Changed(engine, first.Integer() == 0x8004);
      NotifyDataModified(nullptr, 0);
      return false;
    case 2634: {
      int32_t kind = ParseInt(parameter, -1);
      if (parameter.IsEmpty()) {
        TElementoGPS* selected = EngineCalls::SelectedElement(engine);
        kind = selected ? selected->GetTipo() : 0;
      }
      const TCampos* fields = nullptr;
      TstringConfig* setting = nullptr;
      engine.GetSeleccionCampos(2634, kind, &fields, &setting);
      ui->ShowPage(new TPagePolivalentDataSelector(this, fields, setting), frame);
      return false;
    }
    case 3001:
      if (dynamic_cast<TPageMain*>(bottom)) {
        if (darkness) {
          auto* menu = new TPageMenu3(this, 3001);
          menu->resultEvent.name = "refresh";
          ui->ShowPage(menu);
        } else {
          shown(new TPageMenu(this, 3001));
        }
      }
      return false;
    case 3068:
      if (mainPage) {
        TVOZADEzarerCommand change(nullptr, "switchMapView");
        mainPage->OnCommand(change);
      }
      return false;
    case 3204: {
      TVisor_VelmoraTarvo* friends = engine.Visor();
      if (!config.avisoAmigosAceptado.GetValor() && !(friends && friends->Friends_ClienteActivo())) {
        // https unless the web-server setting names its own scheme; no server: no address.
        DString address = engine.DireccionWeb();
        if (!address.IsEmpty()) address << "/shop/friends.php?webview=0&lang=" << config.idioma.GetValor();
        auto* advice = new TPageAdviceFriends(this, address.c_str());
        ui->ShowModal(advice);
        const bool accepted = advice->result;
        delete advice;
        if (!accepted) return false;
      }
      if (friends) friends->Friends_Operacion(parameter.c_str()[0] == '0' ? 1 : 2);
      return false;
    }
    case 3304:
    {
      if (ui->pages.Count() > 1) top->ClosePage(true);
      ui->Invalidate(1);
      TDibIG picture;
      if (ui->backBuffer.SavePaintDBuffer(&picture, false, ui->IsOpenGlRequired() ? 2 : 1) && engine.Visor())
        engine.Visor()->Click_Command_Facebook_ScreenshotWall(&picture);
      return false;
    }
    case 4500:
      ui->ShowPage(new TPageCredentials(this));
      return false;
    case 4700: {
      auto* page = new TPageAlertDownload(this, "un nombre", "un tamanyo");
      ui->ShowModal(page);
      const bool result = page->result;
      delete page;
      return result;
    }
    case 2522:
    case 2540:
    case 2541:
    case 4523:
    case 4524:
    case 4525:
    case 4526:
      return false;
    default: {
      const bool result = engineRuns();
      if (number == 235 && mainPage && mainPage->mapPage) {
        // Stopped, the map shows its plain bar at once rather than an empty manoeuvre banner
        // until its next refresh.
        mainPage->mapPage->Refresh();
        mainPage->mapPage->Invalidate();
      }
      if (viewer) routeResult(result);
      return result;
    }
  }
}
