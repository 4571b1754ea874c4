// Files of the user's that do not read (the settings file, the saved data and recordings): a
// damaged file is never written over. Before anything writes its name again it is kept
// aside, renamed "<name>.damaged" (".damaged-2", ".damaged-3" ... when that name is taken, so
// that an earlier damaged file is kept too), and what could be read of it is used. The
// readers register each file they kept aside during the start, and the start tells the user
// once what happened and where the old file is (TArchivosDanados::Toma).
#pragma once

#include <cstdint>
#include <vector>

#include "DString.h"
#include "NomFitx.h"

// One damaged file.
struct TArchivoDanado {
  enum class EClase { Ajustes, Datos };
  EClase clase = EClase::Datos;
  TStringNomFitx archivo;   // where it was
  TStringNomFitx apartado;  // where it is kept now (empty: it could not be kept aside)
  bool parcial = false;     // some of it was read and is used; otherwise none of it reads
  int32_t leidos = 0;       // what was read of it (settings, elements), when counted
  DString motivo;           // what is wrong with it, for the log (English, with the file's name)
  // What is wrong with it, for the user's words (the settings file tells which).
  enum : uint32_t { kNoLeido = 1, kVacio = 2, kCortado = 4, kGrande = 8, kLineas = 16 };
  uint32_t causas = 0;
};

class TArchivosDanados {
 public:
  // Renames file to a free "<name>.damaged[-n]", beside it or in folder carpeta (empty:
  // beside it). False with the reason in error, the file untouched.
  static bool Aparta(const TStringNomFitx& file, TStringNomFitx& apartado, DString& error,
                     const char* carpeta = nullptr);
  // Notes a damaged file for the start's notice (any thread).
  static void Anyade(const TArchivoDanado& danado);
  // The files noted since the last call, in the order they were noted; the list is emptied.
  static std::vector<TArchivoDanado> Toma();
  // Forgets what was noted (a new engine).
  static void Vacia();
};
