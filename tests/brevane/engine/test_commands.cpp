// Command lists, their stored form, retired entries, the command catalogue's answers, tools
// and context menus, the state table, and running commands (answers, refusals, demo requests).
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/JsonReader.h"
#include "engine/viewer/Visor.h"

namespace {

// Covers commands from their description to their effect: the lists that menus and toolbars show,
// the catalogue of names and icons, the state table, and the running of commands by number and
// parameter. A list is filled by Lee, from a stored XML copy if there is a usable one and
// otherwise from the demo data; its entries may hold lists of their own, which several tests walk
// recursively. SetUp starts the engine fully, since lists, demo town and map viewer are all
// reached through it. Results are read from return values, from the journal and from callbacks
// that store what they were given.
class CommandsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Arranca();
  }
  // Gives one level only: sub-lists are not entered, and separators appear as 10. The comparisons
  // therefore check the order and the separators too.
  static std::vector<int> Numbers(const TVectorComandas& l) {
    std::vector<int> v;
    for (int i = 0; i < l.Count(); i++) v.push_back(l.At(i)->comanda);
    return v;
  }
};

TEST_F(CommandsTest, TheMenuListsHoldSubListsSeparatorsHiddenAndInvertedEntries) {
  TVectorComandas& menu = engine_->comandasMenuOffRoad;
  ASSERT_TRUE(menu.Lee());
  EXPECT_STREQ(menu.texto.c_str(), "{H163}");
  // The entries up to index 3 are used below, so a shorter list has to stop the test here.
  ASSERT_GE(menu.Count(), 5);
  const TItemComanda* nav = menu.At(0);
  EXPECT_EQ(nav->comanda, 3006);
  ASSERT_TRUE(nav->TieneSubLista());
  EXPECT_EQ(Numbers(*nav->subLista), (std::vector<int>{272, 273, 274, 275, 2470, 10, 185, 279, 188, 271, 235, 10, 2465, 807, 2528, 2463}));
  EXPECT_STREQ(nav->Nombre().c_str(), "Navigation");
  EXPECT_STREQ(nav->subLista->At(6)->Nombre().c_str(), "Show home");  // a language key as the name
  EXPECT_STREQ(nav->subLista->At(7)->Nombre().c_str(), "Set home on the map");  // beside it

  const TItemComanda* options = menu.At(3);
  ASSERT_EQ(options->comanda, 3015);
  const TVectorComandas& sub = *options->subLista;
  // Inversion gives the entry a name and an identifier of its own, "headingUpInverted", beside its
  // unchanged number 105.
  const TItemComanda* inverted = sub.At(4);
  EXPECT_EQ(inverted->comanda, 105);
  EXPECT_TRUE(inverted->invertido);
  EXPECT_STREQ(inverted->Nombre().c_str(), "Heading up");
  EXPECT_STREQ(inverted->GetId2().c_str(), "headingUpInverted");
  // A hidden entry stays in the list and keeps its index; the settings group is still found at 7.
  EXPECT_STREQ(sub.At(5)->visibilidad.c_str(), "hidden");
  const TItemComanda* settings = sub.At(7);
  ASSERT_TRUE(settings->TieneSubLista());
  // The entries of this group share the number 501 and differ in their parameter, which therefore
  // goes into the identifier: 501 with "general" gives "cmd501_general".
  EXPECT_STREQ(settings->subLista->At(0)->parametro.c_str(), "general");
  EXPECT_STREQ(settings->subLista->At(0)->GetId2().c_str(), "cmd501_general");
  EXPECT_STREQ(settings->subLista->At(0)->Nombre().c_str(), "General settings");
  // The units group beside the map settings.
  EXPECT_EQ(settings->subLista->At(2)->comanda, 501);
  EXPECT_STREQ(settings->subLista->At(2)->parametro.c_str(), "units");
  EXPECT_STREQ(settings->subLista->At(2)->GetId2().c_str(), "cmd501_units");
  EXPECT_STREQ(settings->subLista->At(2)->Nombre().c_str(), "Units");
  EXPECT_FALSE(menu.At(1)->TieneSubLista());

  // The remaining lists are only required to load; a failure names the list.
  for (TVectorComandas* l : {&engine_->comandasMenuOnRoad, &engine_->comandasMenuRouting3, &engine_->comandasToolbarOnRoad,
                             &engine_->comandasToolbarOffRoad, &engine_->comandasToolbarRouting3,
                             &engine_->comandasContextMapa, &engine_->comandasContextCampos})
    EXPECT_TRUE(l->Lee()) << l->nombreLista.c_str();
  EXPECT_EQ(Numbers(engine_->comandasToolbarOffRoad), (std::vector<int>{101, 102, 2512, 269, 129, 193, 202, 12}));
}

// The paged menu shows at most four pages of six tiles, the first three giving one tile to
// "next": 21 entries. Every level of the demo menus stays within that, or its last entries
// could never be reached.
TEST_F(CommandsTest, EveryDemoMenuLevelFitsTheFourPagesOfThePagedMenu) {
  // A std::function and not auto, because the lambda has to call itself by name for the sub-lists.
  std::function<void(const TVectorComandas&, const std::string&)> check = [&](const TVectorComandas& l,
                                                                                 const std::string& path) {
    int shown = 0;
    for (int i = 0; i < l.Count(); i++) {
      const TItemComanda* entry = l.At(i);
      // Separators take no tile, but hidden entries are counted. The navigation group has 16
      // entries, two of them separators, so it counts as 14.
      if (entry->comanda != 10) shown++;
      // Each sub-list starts a count of its own. The path grows by the group's number, so a
      // failure shows which level is too long.
      if (entry->TieneSubLista()) check(*entry->subLista, path + "/" + std::to_string(entry->comanda));
    }
    // Three pages with five entries each and a last page with six: 3 * 5 + 6 = 21.
    EXPECT_LE(shown, 21) << path;
  };
  for (TVectorComandas* l : {&engine_->comandasMenuOffRoad, &engine_->comandasMenuOnRoad, &engine_->comandasMenuRouting3}) {
    ASSERT_TRUE(l->Lee());
    check(*l, l->nombreLista.c_str());
  }
}

// Every list of the catalogue, the tools included: a group (an entry with a sub-list) is a
// command of its own, never also run as a command anywhere, and it is called by its own name
// (no name borrowed from another command), which no other group or entry shows; the settings
// pages the engine offers are reachable from the menus.
TEST_F(CommandsTest, EveryGroupIsACommandOfItsOwnWithANameOfItsOwn) {
  // Reads commands.json directly and not through the engine, so that lists and tools alike can be
  // walked as they are written in the file.
  TJsonReader r;
  TStringNomFitx path;
  path.Set_Path_y_Fitx(ONDREL_ENGINE_DATA, "commands.json");
  ASSERT_TRUE(r.Load(path)) << r.Error().c_str();
  const TJson& root = r.Root();
  std::map<int, std::string> catalogue;
  for (const TJson& c : root["commands"]) catalogue[c["n"].get<int>()] = c["name"].get<std::string>();
  struct Use {
    std::string where;
    std::string name;
  };
  // Keyed by command number, with every place of use kept, because one command may stand in
  // several lists.
  std::map<int, std::vector<Use>> groups, entries;
  std::set<std::pair<int, std::string>> reached;  // (number, parameter) of every entry
  std::function<void(const TJson&, const std::string&)> walk = [&](const TJson& list, const std::string& where) {
    for (const TJson& e : list) {
      const int n = e["n"].get<int>();
      if (n == 10) continue;
      // An entry's own name goes before the catalogue's, as it is the one shown.
      const std::string own = e.contains("name") ? e["name"].get<std::string>() : catalogue[n];
      const std::string at = where + "/" + std::to_string(n);
      // The presence of "sub" alone makes a group, so an empty one is seen as a group too and
      // reported as such.
      if (e.contains("sub")) {
        EXPECT_FALSE(e.contains("name")) << at << ": a group takes its name from its own command";
        EXPECT_FALSE(e["sub"].empty()) << at << ": an empty group";
        groups[n].push_back({at, own});
        walk(e["sub"], at);
      } else {
        entries[n].push_back({at, own});
        // Only plain entries count as reached. A command without a parameter is stored with "",
        // which is how 2443 is looked for at the end.
        reached.insert({n, e.contains("param") ? e["param"].get<std::string>() : ""});
      }
    }
  };
  // A list keeps its entries under "entries", whereas a set of tools is itself the array; hence
  // the two loops.
  for (auto it = root["lists"].begin(); it != root["lists"].end(); ++it) walk(it.value()["entries"], it.key());
  for (auto it = root["tools"].begin(); it != root["tools"].end(); ++it) walk(it.value(), "tools " + it.key());
  // Guards against an empty pass: had the walk found no groups, the loops below would check
  // nothing.
  ASSERT_GE(groups.size(), 5u);
  std::map<std::string, int> groupNames;
  for (const auto& [n, uses] : groups) {
    EXPECT_TRUE(catalogue.count(n)) << uses[0].where << ": a group the catalogue does not name";
    auto both = entries.find(n);
    if (both != entries.end())
      ADD_FAILURE() << "command " << n << " is a group at " << uses[0].where << " and an entry at " << both->second[0].where;
    // emplace leaves an existing name alone and returns its place, so at->second is the number of
    // the group that had the name first. The first use stands for all, since a group takes its
    // name from its command.
    auto [at, fresh] = groupNames.emplace(uses[0].name, n);
    if (!fresh && at->second != n)
      ADD_FAILURE() << "groups " << at->second << " and " << n << " are both called " << uses[0].name;
  }
  // Runs after the loop over the groups, when all their names are known; an entry may stand in the
  // file before the group whose name it shows.
  for (const auto& [n, uses] : entries)
    for (const Use& u : uses)
      if (groupNames.count(u.name)) ADD_FAILURE() << u.where << " shows the name of group " << groupNames[u.name];
  for (const std::pair<int, std::string>& wanted :
       std::vector<std::pair<int, std::string>>{{501, "general"}, {501, "units"}, {501, "speed"}, {561, "map"}, {2443, ""}})
    EXPECT_TRUE(reached.count(wanted)) << "no menu reaches command " << wanted.first << " \"" << wanted.second << "\"";
}

TEST_F(CommandsTest, AStoredListIsReadBackInsteadOfTheDemoList) {
  TVectorComandas& bar = engine_->comandasToolbarOffRoad;
  ASSERT_TRUE(bar.Lee());
  // Emptied first, so that the stored list can be told apart from the demo list by its numbers.
  bar.Vacia();
  // Ampersand, quotes and angle brackets all have a meaning in XML, so they come back only if they
  // are escaped on writing and resolved on reading.
  bar.texto = "Mine & \"yours\" <3>";
  bar.Anyade_Comanda(3001, false, "", "", "", -1, false);
  bar.Anyade_Comanda(2480, true, "hidden", "/start", "miniMenuCommand2480", -1, false);
  // Position 0 puts the entry in front of the two added with -1, which appends, and the answer is
  // the index it got. The last argument gives it a sub-list. The parameter holds a line break,
  // which XML turns into a space in an attribute unless it is written as a character reference.
  const int32_t withSub = bar.Anyade_Comanda(3015, false, "", "a\nb", "", 0, true);
  EXPECT_EQ(withSub, 0);
  EXPECT_EQ(bar.Anyade_Comanda(12, false, "", "", "", 40, false), 3);  // beyond the entries: appended
  // Takes the entry with 12 out again, so 3015, 3001 and 2480 remain.
  bar.RemoveAndDelete(3);
  // Entry 0 is now 3015, the only one created with a sub-list.
  bar.At(0)->subLista->Anyade_Comanda(101, false, "", "", "", -1, false);
  DString error;
  ASSERT_TRUE(bar.GuardaXML(&error)) << error.c_str();
  EXPECT_TRUE(std::filesystem::exists(AppData() + "/toolbarOffRoad.xml"));

  // Another object with the same list name, so whatever it holds must have come through the file.
  TVectorComandas read("toolbarOffRoad");
  ASSERT_TRUE(read.Lee());
  EXPECT_STREQ(read.texto.c_str(), "Mine & \"yours\" <3>");
  EXPECT_EQ(Numbers(read), (std::vector<int>{3015, 3001, 2480}));
  EXPECT_STREQ(read.At(0)->parametro.c_str(), "a\nb");
  ASSERT_TRUE(read.At(0)->TieneSubLista());
  EXPECT_EQ(read.At(0)->subLista->At(0)->comanda, 101);
  EXPECT_TRUE(read.At(2)->invertido);
  EXPECT_STREQ(read.At(2)->visibilidad.c_str(), "hidden");
  EXPECT_STREQ(read.At(2)->parametro.c_str(), "/start");
  EXPECT_STREQ(read.At(2)->GetId2().c_str(), "miniMenuCommand2480");

  // ResetMenus forgets the stored copy.
  engine_->ResetMenus();
  EXPECT_FALSE(std::filesystem::exists(AppData() + "/toolbarOffRoad.xml"));
  // Lee is not called here: ResetMenus itself has put the demo entries back into the list.
  EXPECT_EQ(Numbers(engine_->comandasToolbarOffRoad), (std::vector<int>{101, 102, 2512, 269, 129, 193, 202, 12}));
}

TEST_F(CommandsTest, EntriesAMenuPointsAtStayValidAfterReloadUntilClose) {
  TVectorComandas& menu = engine_->comandasMenuOffRoad;
  ASSERT_TRUE(menu.Lee());
  // A plain pointer, which does not keep the entry alive. The list has to retire replaced entries
  // instead of deleting them at once.
  const TItemComanda* held = menu.At(0)->subLista->At(1);  // as a menu item keeps it
  engine_->ReloadMenus();
  engine_->ResetMenus();
  ASSERT_TRUE(menu.Lee());
  // The reload really made new entries. The comparison means something only because the old one
  // still exists; freed memory could be handed out again at the same address.
  EXPECT_NE(menu.At(0)->subLista->At(1), held);
  EXPECT_EQ(held->comanda, 273);  // still readable (checked by the address sanitizer)
  EXPECT_STREQ(held->Nombre().c_str(), "Recent destinations");
  EXPECT_GE(menu.Retirados(), 15);
  // Close is what releases the retired entries. From here on held points to nothing valid and must
  // not be read.
  engine_->Close(false);
  EXPECT_EQ(menu.Retirados(), 0);
}

TEST_F(CommandsTest, TheCatalogueAnswersNamesIconsRepeatAndCloseMenu) {
  DString name;
  EXPECT_TRUE(NomComanda(101, name));
  EXPECT_STREQ(name.c_str(), "Zoom in");
  EXPECT_TRUE(NomComanda(2512, name));
  EXPECT_STREQ(name.c_str(), "Auto-centre");
  // An unknown number answers false but still fills in a name that can be shown, made from the
  // number.
  EXPECT_FALSE(NomComanda(99999, name));
  EXPECT_STREQ(name.c_str(), "Command 99999");
  EXPECT_TRUE(Journal("NomComanda 99999: unknown command"));
  ASSERT_TRUE(engine_->CambiaIdioma(1));
  // The name is looked up at each call, so a change of language takes effect at once. Names are
  // UTF-8: the accented letter is the two bytes C3 A1.
  EXPECT_TRUE(NomComanda(2512, name));
  EXPECT_STREQ(name.c_str(), "Centrado autom\xC3\xA1tico");

  // Three kinds of answer are told apart here: 0 for command 12, a positive number for 101, and -1
  // for a known command such as 123 as well as for an unknown one.
  EXPECT_EQ(IDiconComanda(12), 0);
  EXPECT_GE(IDiconComanda(101), 1);
  EXPECT_EQ(IDiconComanda(123), -1);
  EXPECT_EQ(IDiconComanda(99999), -1);
  EXPECT_TRUE(ComandaRepetitiva(101));
  EXPECT_TRUE(ComandaRepetitiva(2435));
  EXPECT_FALSE(ComandaRepetitiva(12));
  EXPECT_FALSE(ComandaCierraMenu(101));
  EXPECT_TRUE(ComandaCierraMenu(506));
  // An unknown command closes the menu, as an ordinary one like 506 does; 101, which repeats,
  // keeps it open.
  EXPECT_TRUE(ComandaCierraMenu(99999));
  VectorS<TComandasVelmora> available;
  Set_Comandas_Disponibles_ToolBar_Ondrel_2(available);
  ASSERT_GE(available.Count(), 10);
  EXPECT_EQ(*available.At(0), 101);
  // The commands a key may take: no command first, then known commands, each once, the
  // repeating zoom commands, the recording command and the main menu's (the default of the
  // main menu key) among them.
  VectorS<TComandasVelmora> forKeys;
  Set_Comandas_Disponibles_ToolBar_Ondrel_1(forKeys);
  ASSERT_GE(forKeys.Count(), 2);
  EXPECT_EQ(*forKeys.At(0), -1);
  std::vector<int> seen;
  // Starts at 1 because the entry before it is -1, which stands for no command and is not in the
  // catalogue.
  for (int32_t i = 1; i < forKeys.Count(); i++) {
    const TComandasVelmora n = *forKeys.At(i);
    DString name;
    EXPECT_TRUE(NomComanda(n, name)) << n;
    // Counted before the number is added, so 0 means that it has not occurred earlier in the list.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), n), 0) << n;
    seen.push_back(n);
  }
  for (int n : {12, 101, 102, 290}) EXPECT_EQ(std::count(seen.begin(), seen.end(), n), 1) << n;
}

TEST_F(CommandsTest, ToolsAndContextMenusCopyTheirLists) {
  TVectorComandas tools;
  engine_->GetTools(tools, engine_->Pueblo().Track(), kToolsNinguno);
  // Nothing is recorded: no "Stop the track" (it is not being recorded).
  EXPECT_EQ(Numbers(tools), (std::vector<int>{755, 123, 151, 3227, 10, 3113}));
  EXPECT_STREQ(tools.texto.c_str(), "Morning ride to the lighthouse");
  // The data pages' tools are about the pages, not about the engine's last selection.
  engine_->GetTools(tools, nullptr, kToolsDatos);
  EXPECT_EQ(Numbers(tools), (std::vector<int>{230, 401}));
  EXPECT_STREQ(tools.texto.c_str(), "{H1420}");

  // The lists behind the context menus are read first, because the calls below copy from them.
  ASSERT_TRUE(engine_->comandasContextMapa.Lee());
  ASSERT_TRUE(engine_->comandasContextCampos.Lee());
  TVectorComandas context;
  engine_->GetContextMenuMapa(context, 0, nullptr);
  EXPECT_EQ(Numbers(context), (std::vector<int>{123, 1101, 185, 10, 3102, 151}));
  // Works on a copy, since the language key is replaced in place; context.texto still holds the
  // key afterwards.
  DString title = context.texto;  // a language key, translated where it is shown
  engine_->Sustituye_Id_Idioma(title);
  EXPECT_STREQ(title.c_str(), "Map");
  // The same target list is used for every call, so each one has to replace the earlier entries
  // and title, not add to them. The title for field 21 is the field's name.
  engine_->GetContextMenuPolivData(context, 21);
  EXPECT_EQ(Numbers(context), (std::vector<int>{230, 240, 2464, 193}));
  EXPECT_STREQ(context.texto.c_str(), "Speed");
  TElementoGPS* slipway = engine_->Pueblo().Balizas()->Hijo(0);
  engine_->Get_Context_Menu_List(0, slipway, context);
  EXPECT_EQ(Numbers(context), (std::vector<int>{123, 151, 1101, 3113}));
}

TEST_F(CommandsTest, TheStateTableAnswersByNumberAndParameter) {
  // Start values that none of the checks expects, so an output the call leaves alone shows up as a
  // failure.
  int32_t kind = -1, on = -1;
  uint8_t shown = 9, enabled = 9;
  engine_->EstadoComanda(TCommandVelmoraadv(2512), &kind, &on, &shown, &enabled);
  EXPECT_EQ(kind, 1);
  EXPECT_EQ(on, 1);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(enabled, 1);
  engine_->EstadoComanda(TCommandVelmoraadv(99999), &kind, &on, &shown, &enabled);  // a plain command
  EXPECT_EQ(kind, 0);
  EXPECT_EQ(on, 0);
  EXPECT_EQ(shown, 1);

  // A row for 292 with the parameter "0" only: kind 1, on, shown but not enabled. Another
  // parameter does not match it and falls back to the row for the number alone.
  engine_->TablaEstados().Set(292, "0", TEstadoComanda{1, 1, true, false});
  engine_->EstadoComanda(TCommandVelmoraadv(292, "0"), &kind, &on, &shown, &enabled);
  EXPECT_EQ(on, 1);
  EXPECT_EQ(enabled, 0);
  engine_->EstadoComanda(TCommandVelmoraadv(292, "other"), &kind, &on, &shown, &enabled);
  EXPECT_EQ(on, 0);  // the catalogue's row for the number

  // The detail for state queries is switched on before the query whose journal line is looked for.
  // All four outputs may be null; the journal still shows the full row, 1, 1, 1, 0.
  TEngineJournal::Global().SetDetail(TEngineJournal::kConsultasEstado);
  engine_->EstadoComanda(TCommandVelmoraadv(292, "0"), nullptr, nullptr, nullptr, nullptr);
  EXPECT_TRUE(Journal("state 292 \"0\" -> 1, 1, 1, 0"));
}

TEST_F(CommandsTest, RunningCommandsAnswersRefusalsAndUnknownNumbers) {
  DString error;
  // Changes one thing for each command: 101 answers 0, 2512 is refused, and 269 is switched on in
  // the state table.
  ASSERT_TRUE(engine_->AplicaEscenario(R"({"commands": {"101": {"answer": 0}, "2512": {"refuse": true},
      "269": {"state": {"kind": 1, "on": 1}}}})", error))
      << error.c_str();
  TCommandVelmoraadv zoom(101), centre(2512), unknown(424242, "p");
  EXPECT_TRUE(engine_->PreCommandLog(zoom));
  EXPECT_EQ(engine_->EjecutaComanda(zoom), 0);
  // The refusal comes from PreCommandLog, the question asked before a command is run. The test
  // does not run 2512 afterwards.
  EXPECT_FALSE(engine_->PreCommandLog(centre));
  // An unknown number is not refused: it may be run and answers 1, and only the journal says that
  // it is unknown.
  EXPECT_TRUE(engine_->PreCommandLog(unknown));
  EXPECT_EQ(engine_->EjecutaComanda(unknown), 1);
  EXPECT_TRUE(Journal("command 101 \"\" -> 0"));
  EXPECT_TRUE(Journal("call PreCommandLog(2512, \"\") -> false (refused)"));
  EXPECT_TRUE(Journal("command 424242: unknown command"));
  EXPECT_TRUE(Journal("command 424242 \"p\" -> 1"));
  int32_t on = 0;
  engine_->EstadoComanda(TCommandVelmoraadv(269), nullptr, &on, nullptr, nullptr);
  EXPECT_EQ(on, 1);
}

TEST_F(CommandsTest, DemoCommandsOpenTheProgramsPagesThroughTheEnginesRequests) {
  // Static, because the callbacks capture nothing and so cannot reach locals of the test in any
  // other way.
  static TElementoGPS* listed = nullptr;
  static TElementoGPS* tooled = nullptr;
  static std::string boxText;
  static std::string filter;
  engine_->SetCallbackListas([](void*, TElementoGPS* e, int32_t, int32_t, int32_t, const char*) { listed = e; return 0; },
                             nullptr);
  engine_->SetCallbackShowTools([](void*, TElementoGPS* e, EFlagsTools) { tooled = e; }, nullptr);
  engine_->SetCallbackMessageBox(
      [](void*, const char* m, const char*, int32_t, int32_t, TCallbackZarn*) {
        boxText = m;
        return 0;
      },
      nullptr);
  // The filter is copied into a std::string inside the callback, so the test does not depend on
  // the engine's record after the call.
  engine_->SetCallbackFileOpen([](void*, TOpenFileNameZarn* r) { filter = r->filtro.c_str(); return 0; }, nullptr);
  for (int n : {3101, 3102, 3103, 554}) {
    TCommandVelmoraadv c(n);
    EXPECT_EQ(engine_->EjecutaComanda(c), 1);
  }
  EXPECT_EQ(listed, engine_->Pueblo().Balizas());
  EXPECT_EQ(tooled, engine_->Pueblo().Track());
  EXPECT_EQ(boxText, "This is Kestrelhaven, the demo town of Ondrel. Do you like it?");
  EXPECT_EQ(filter, "Maps and tracks|*.svg;*.rmtx;*.json|All files|*.*");
  using P = TVelmoraEngineInterface::EPeticion;
  // The functions only note the call and answer 0, so all three requests still wait for their End
  // call. Showing the tools is no request and leaves nothing to answer.
  EXPECT_TRUE(engine_->Pendiente(P::Lists));
  EXPECT_TRUE(engine_->Pendiente(P::MessageBox));
  EXPECT_TRUE(engine_->Pendiente(P::FileOpen));
  // The answer goes back to the demo command that opened the box, which writes it to the journal.
  EXPECT_TRUE(engine_->EndMessageBox(6));
  EXPECT_TRUE(Journal("demo message box closed with 6"));
}

}  // namespace

namespace {

// Starts the engine in full for each test, because the viewer and the demo town are used from the
// first lines on.
class DemoMapCommandsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Arranca();
  }
};

// "Choose a place" offers the demo's places; the one chosen is shown on the map (the map
// leaves the position for it); a cancelled choice leaves the map as it was.
TEST_F(DemoMapCommandsTest, ThePlaceChosenIsShownOnTheMap) {
  struct Case {
    bool accepted;
    int32_t index;
    double lon, lat;  // the centre wanted; NaN: unchanged
  };
  // NaN is not equal even to itself, so the test below has to ask std::isnan and cannot compare
  // with same.
  const double same = std::nan("");
  // The last row accepts an index beyond the places offered, which must leave the map alone just
  // as a cancelled choice does.
  const Case cases[] = {{true, 0, -28.0, 46.0}, {true, 1, -28.0065, 46.0042}, {true, 2, -27.98, 46.0062},
                        {false, 1, same, same}, {true, 7, same, same}};
  // Answers 0 so that the request stays open and EndAskRadio can bring the choice.
  engine_->SetCallbackAskRadio([](void*, const char*, const char*, VectorS<DString>*, int32_t, int32_t) { return 0; },
                               nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    TVisor_VelmoraTarvo* viewer = engine_->Visor();
    ASSERT_NE(viewer, nullptr);
    // One engine serves all rows, and a chosen place switches automatic centring off, so it is
    // switched on again here. The centre is read after that and anew for each row: the cancelled
    // choice starts from the place chosen in the row before.
    viewer->SetAutoCentro(true);
    const TPuntoCoord before = viewer->GetCentro();
    TCommandVelmoraadv choose(3104);
    EXPECT_EQ(engine_->EjecutaComanda(choose), 1);
    // True in all rows: a cancelled choice or an index out of range still answers the pending
    // request.
    EXPECT_TRUE(engine_->EndAskRadio(c.accepted, c.index));
    const TPuntoCoord now = viewer->GetCentro();
    if (std::isnan(c.lon)) {
      EXPECT_TRUE(viewer->GetAutoCentro());
      EXPECT_NEAR(now.x, before.x, 1e-9);
      EXPECT_NEAR(now.y, before.y, 1e-9);
    } else {
      EXPECT_FALSE(viewer->GetAutoCentro());
      EXPECT_NEAR(now.x, c.lon, 1e-6);
      EXPECT_NEAR(now.y, c.lat, 1e-6);
    }
  }
}

}  // namespace

namespace {

// "Routing" selects the route in force (without a navigation of its own, the demo's drive) and
// asks the program to show it on the map.
TEST_F(DemoMapCommandsTest, RoutingShowsTheRouteInForceOnTheMap) {
  static int shown = 0;
  // The initialiser of a static runs only once in the process, so this assignment is what makes
  // the count right when the test is repeated.
  shown = 0;
  engine_->SetCallBackZoomToItModal([](void*, bool* failed) {
    shown++;
    // Tells the engine that the route could be shown. The pointer is tested first, in case a
    // caller passes none.
    if (failed) *failed = false;
  }, nullptr);
  TCommandVelmoraadv routing(312);
  EXPECT_EQ(engine_->EjecutaComanda(routing), 1);
  EXPECT_EQ(shown, 1);
  ASSERT_NE(engine_->Visor(), nullptr);
  EXPECT_EQ(engine_->Visor()->GetObjetoSeleccionado(), engine_->Pueblo().Ruta());
  // Needed beside the comparison above, which two null pointers would also satisfy.
  EXPECT_NE(engine_->Pueblo().Ruta(), nullptr);
}

}  // namespace

// A file chooser's filters name their files in the language in force, and the last one
// always offers every file.
TEST_F(CommandsTest, FileFiltersAreInTheLanguageInForce) {
  // A filter is a chain of name and patterns, parted by bars: "Tracks and routes|*.json" followed
  // by "All files|*.*". Only the names change with the language; the patterns are the same in both
  // rows.
  struct Case {
    int32_t language;
    const char* maps;
    const char* data;
    const char* images;
  } const cases[] = {
      {0, "Maps and tracks|*.svg;*.rmtx;*.json|All files|*.*", "Tracks and routes|*.json|All files|*.*",
       "Images|*.jpg;*.jpeg;*.png|All files|*.*"},
      {1, "Mapas y recorridos|*.svg;*.rmtx;*.json|Todos los archivos|*.*",
       "Recorridos y rutas|*.json|Todos los archivos|*.*", "Im\xC3\xA1genes|*.jpg;*.jpeg;*.png|Todos los archivos|*.*"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    ASSERT_TRUE(engine_->CambiaIdioma(c.language));
    // The first argument picks the name of the files and the second is put in as it is; the entry
    // for all files is added by the engine.
    EXPECT_STREQ(engine_->FiltroArchivos(911, "*.svg;*.rmtx;*.json").c_str(), c.maps);
    EXPECT_STREQ(engine_->FiltroArchivos(913, "*.json").c_str(), c.data);
    EXPECT_STREQ(engine_->FiltroArchivos(914, "*.jpg;*.jpeg;*.png").c_str(), c.images);
  }
  // Hebrew: the names come from its own file, not the English one.
  ASSERT_TRUE(engine_->CambiaIdioma(2));
  const std::string hebrew = engine_->FiltroArchivos(911, "*.svg").c_str();
  EXPECT_EQ(hebrew.find("Maps"), std::string::npos) << hebrew;
  // The pattern stands unchanged between two bars, so a name comes before it and a second filter
  // after it. The Hebrew words themselves are not compared.
  EXPECT_NE(hebrew.find("|*.svg|"), std::string::npos) << hebrew;
}
