// Recording PLACEHOLDERS of the pages that the engine requests, the dispatcher and the beat
// open before those pages are built. Each keeps its real class name and constructor
// arguments (TPagePlaceholder), carries the real page's name as its id (so that closing by
// name and the name rules find it), has the members and operations the application reads or
// calls, and, when it answers an engine request, makes one "cancelled" end call when it goes
// (through TEngineAnswer, as the real pages do). Each class gives way to the real page; the
// real dialog pages built so far are included here, so the openers find every page in one
// header.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "DString.h"
#include "Vectors.h"
#include "engine/EngineTypes.h"
#include "engine/Facade.h"
#include "map/PageShowInMap.h"
#include "map/PageWhereIAm.h"
#include "pages/dialogs/EngineAnswer.h"
#include "pages/dialogs/PageAdvice.h"
#include "pages/dialogs/PageAdviceFriends.h"
#include "pages/dialogs/PageChat.h"
#include "pages/dialogs/PageCredentials.h"
#include "pages/dialogs/PageLoginPasswordInputBox.h"
#include "pages/dialogs/PageAlert.h"
#include "pages/dialogs/PageBlocker.h"
#include "pages/dialogs/PageFileOpen.h"
#include "pages/dialogs/PageFolderOpen.h"
#include "pages/dialogs/PageAttachmentViewer.h"
#include "pages/dialogs/PageHelpAbout.h"
#include "pages/dialogs/PageImageViewer.h"
#include "pages/dialogs/PageInitialSteps.h"
#include "pages/dialogs/PageInputBox.h"
#include "pages/dialogs/PageInputComboBox.h"
#include "pages/dialogs/PageInputOptionsBox.h"
#include "pages/dialogs/PageContextMenu.h"
#include "pages/dialogs/PageDevice.h"
#include "pages/dialogs/PageInputSaveFiles.h"
#include "pages/dialogs/PageListas.h"
#include "pages/dialogs/PageLoading.h"
#include "pages/dialogs/PageMessageBox.h"
#include "pages/dialogs/PageTextViewer.h"
#include "pages/dialogs/PageProperties3.h"
#include "pages/dialogs/PageTimeInputBox.h"
#include "pages/dialogs/PageUIEngineStatus.h"
#include "pages/dialogs/PageWeather.h"
#include "pages/dialogs/PagePlaceholder.h"
#include "pages/navigation/PageChooseCountry.h"
#include "pages/navigation/PageChooseLocation.h"
#include "pages/navigation/PageCoordinatesInputBox.h"
#include "pages/dialogs/PageSatellites.h"
#include "pages/dialogs/PageTrackGraph.h"
#include "pages/dialogs/PageControl3.h"
#include "pages/dialogs/PageDestination3.h"
#include "pages/dialogs/PageStatus.h"
#include "pages/navigation/PageMenu.h"
#include "pages/navigation/PageMenuAddress.h"
#include "pages/navigation/PageMenuChooseWithMap.h"
#include "pages/navigation/PageMenuGotoByCourseAndDistance.h"
#include "pages/navigation/PageMenuPOIS.h"
#include "pages/navigation/PageMenuPOISBdQuorv.h"
#include "pages/navigation/PageMenuPOISByName.h"
#include "pages/navigation/PageMenuHistoric.h"
#include "pages/navigation/PageMenuItinerary.h"
#include "pages/navigation/PageMenuMyDestinations.h"
#include "pages/navigation/PageMenuMyDestinationsManager.h"
#include "pages/navigation/PageMenuMyDestinationsManagerNew.h"
#include "pages/navigation/PageRouteSimulator.h"
#include "pages/navigation/PageMenuSkinManager.h"
#include "pages/navigation/PagePolivalentDataSelector.h"
#include "pages/navigation/PagePolivalentDataSelectorField.h"
#include "pages/navigation/PagePolivalentDataSelectorTemplate.h"
#include "pages/navigation/PagePolivalentData.h"
#include "pages/navigation/PageRadars.h"
#include "pages/navigation/PageStatus3.h"
#include "pages/navigation/PageToolbarButtonsSelector.h"
#include "pages/navigation/PageToolsMenu.h"
#include "pages/navigation/PageTriplog3.h"

class TVOZADEzarerElementComboBox;
class TMonitorProc;

// The base of the placeholders below: the real page's name and the engine request it answers.
class TPageStandIn : public TPagePlaceholder {
 public:
  TPageStandIn(TOndrelApp* app, const char* className, const char* pageName, std::vector<std::string> arguments);
  ~TPageStandIn() override;

  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;

  // The page answers this engine request with a "cancelled" end call when it goes.
  void AnswersEngine(TVelmoraEngineInterface::EPeticion kind, TElementoGPS* element = nullptr);
  // Journals "app placeholder <class>::<operation>".
  void Note(const char* operation) const;

  std::string pageName;
  TEngineAnswer engineAnswer;
};

// Text helpers of the placeholders' argument lists.
std::string PlaceholderText(const char* text);
std::string PlaceholderPointer(const void* pointer);

// ---- Dialogs ----
// ---- Properties and files ----

// ---- Places ----

// ---- Data pages ----

// ---- Destinations and routes ----

// ---- Skins, status and viewers ----

// ---- Start-up, keys, lock and device pages ----

// ---- Online account and chat ----
