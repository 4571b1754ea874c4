// What the dialog pages ask of the engine: the time form, the settings of the dialogs, and
// the data object's saving over the elements' changed marks.
#include "EngineFixture.h"

#include "engine/drawing/DatosVelmora.h"

class DialogSupportTest : public EngineTest {};

// The minutes flag forces the minutes form below a minute, so 59 gives "0:59 min", while 60 takes
// that form even without it. From an hour up, hours lead: 3725 is 3600 + 2 * 60 + 5, hence
// "1:02:05 h". The largest int32_t must not overflow on the way.
TEST_F(DialogSupportTest, TimeFormForPeople) {
  const struct {
    int32_t seconds;
    bool minutes, units;
    const char* text;
  } rows[] = {
      {45, false, true, "45 s"},      {0, false, true, "0 s"},        {65, true, true, "1:05 min"},
      {60, false, true, "1:00 min"},  {59, true, true, "0:59 min"},   {3725, true, true, "1:02:05 h"},
      {45, false, false, "45"},       {-45, false, true, "-45 s"},
      {2147483647, true, true, "596523:14:07 h"},
  };
  for (const auto& row : rows)
    EXPECT_STREQ(engine_->FormateaTiempo(row.seconds, false, row.minutes, row.units).c_str(), row.text) << row.seconds;
}

TEST_F(DialogSupportTest, DialogSettingsStartAsTheDialogsExpect) {
  TConfig& c = engine_->Config();
  EXPECT_FALSE(c.botonesPortapapeles.GetValor());
  EXPECT_EQ(c.duracionAlerta.GetValor(), 10);
  EXPECT_TRUE(c.consejoAlInicio.GetValor());
}

TEST_F(DialogSupportTest, SavingClearsTheMarksOfTheSavedElementsOnly) {
  Arranca();
  TElementoGPS* root = engine_->GetRaizDatos();
  ASSERT_NE(root, nullptr);
  ASSERT_GE(root->NumHijos(), 2);
  TDatos_Velmora& data = engine_->Datos();
  // The list has to only borrow its elements: they belong to the tree, and the child removed from
  // the list is read again further down.
  VectorP<TElementoGPS> list(10, 10, false);
  data.GetElemParaGuardar(list);
  EXPECT_EQ(list.Count(), 0);
  root->Hijo(0)->SetModificado(true);
  root->Hijo(1)->SetModificado(true);
  data.GetElemParaGuardar(list);
  ASSERT_EQ(list.Count(), 2);
  // Only the second child stays in the list, so the first must keep its mark although it was
  // gathered too.
  list.Remove(0);
  // Starts non-empty to prove that a successful save clears the message.
  DString error("old");
  EXPECT_TRUE(data.Guarda_Elementos(list, false, error));
  EXPECT_TRUE(error.IsEmpty());
  EXPECT_TRUE(root->Hijo(0)->GetModificado());
  EXPECT_FALSE(root->Hijo(1)->GetModificado());
  // A failing save keeps every mark and says why.
  data.SetFalloGuardado("No room.");
  data.GetElemParaGuardar(list);
  EXPECT_FALSE(data.Guarda_Elementos(list, false, error));
  EXPECT_STREQ(error.c_str(), "No room.");
  EXPECT_TRUE(root->Hijo(0)->GetModificado());
}
